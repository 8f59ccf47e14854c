// Loading: reading the folder or listing, arranging in the background, publishing.
#include "model/pane/PaneState.h"

#include "platform/mounts/MountTable.h"
#include "services/folders/DirectoryLoader.h"
#include "services/folders/ListingLoader.h"
#include "services/git/Git.h"
#include "services/tags/FinderTags.h"
#include "support/Clock.h"
#include "support/concurrency/Delay.h"
#include "support/concurrency/ParallelLoop.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>

struct PaneState::LoadRequest {
    Async::Generation::Token generation;
    QString url;
    bool showHidden = false;
    std::optional<Listing> listing;
    std::chrono::steady_clock::time_point start;
    bool isNewFolder = false;
    QSet<QString> selecting;
};

namespace {

// What the background arrangement of a load computes.
struct Computed {
    QList<FileItem> arranged;
    PaneState::Shown shown;
    bool isMostlyMedia = false;
};

Computed arrangeLoaded(const QList<FileItem>& loaded, const PaneState::Arrangement& arrangement, const QDateTime& now)
{
    Computed computed;
    const auto part = [&](size_t which) {
        if (which == 0) {
            computed.arranged = arrangement.arranged(loaded);
            computed.shown = arrangement.shown(computed.arranged, now);
        } else {
            computed.isMostlyMedia = ViewPreferences::isMostlyMedia(loaded);
        }
    };
    // The media count reads every item once: for a long list a thread of its
    // own does it beside the arrangement.
    if (loaded.size() >= Arrangement::parallelThreshold) {
        ParallelLoop::perform(ThreadPools::Pool::shared, 2, part);
    } else {
        part(0);
        part(1);
    }
    return computed;
}

// Whether rows shown for `shown` still belong to a load of `url` and
// `listing`: the same folder, and the same listing or none; a search whose
// words change stays the same place.
bool isSamePlace(const QString& shownURL, const std::optional<Listing>& shown, const QString& url,
                 const std::optional<Listing>& listing)
{
    if (shownURL != url || shown.has_value() != listing.has_value())
        return false;
    if (!shown)
        return true;
    const Listing::Kind::Case kind = shown->kind.which();
    return kind == Listing::Kind::Case::search ? listing->kind.which() == kind : *shown == *listing;
}

// Whether a read that failed with `errorNumber` found no folder (rather than
// one it may not read), as a look at the path would.
bool foundNoFolder(int errorNumber)
{
    return errorNumber != EACCES && errorNumber != EPERM;
}

// The mount point holding `folder`, from the kernel's table alone (nothing
// asks the folder's file system).
QString mountHolding(const QString& folder)
{
    const std::optional<MountTable::Entry> entry = MountTable::holding(MountTable::read(), folder);
    return entry ? entry->path : QString();
}

} // namespace

void PaneState::load(const QSet<QString>& selecting, bool isNewFolder)
{
    LoadRequest request;
    request.generation = m_loadGeneration.next(); // a running load now drops its results
    request.url = m_url;
    request.showHidden = m_showHidden;
    request.listing = m_listing;
    request.start = Clock::monotonic();
    request.isNewFolder = isNewFolder;
    request.selecting = selecting;
    claimOneShotRequests(request);
    setIsLoading(true);
    m_failure.reset();
    // The rows of the place the pane left stay only a short while.
    if (isSamePlace(m_rowsOf.url, m_rowsOf.listing, m_url, m_listing)) {
        m_staleRows->cancel();
    } else {
        m_staleRows->start(staleRowsDelay, [this, token = request.generation] {
            if (token.isCurrent() && m_isLoading)
                clearStaleRows();
        });
    }
    if (!m_listing)
        m_mountPoint = mountHolding(m_url);
    // The folder's repository is looked up in the background from the start,
    // so that the git rows, the branch chip and the ignored items follow soon.
    if (!m_listing)
        Git::shared().root(m_url);

    // The folder is watched even while a listing is shown over it. Adding the
    // watch looks the folder up, which waits as long as its file system does,
    // so it is added on the pool: with the folder's read (before it, so that
    // no change after the read goes unheard), or on its own for a listing.
    m_watcher.stop();
    if (request.listing)
        m_loads.keep(watchListedFolder(request.generation, request.url));
    m_loads.keep(performLoad(std::move(request)));
}

QCoro::Task<> PaneState::watchListedFolder(Async::Generation::Token generation, QString url)
{
    QPointer<PaneState> self(this);
    QFuture<DirectoryWatcher::Prepared> preparing = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [url] { return DirectoryWatcher::prepare(url); });
    const DirectoryWatcher::Prepared prepared = co_await preparing;
    if (!self) {
        DirectoryWatcher::discard(prepared);
        co_return;
    }
    self->takeUpWatch(generation, url, prepared);
}

void PaneState::takeUpWatch(const Async::Generation::Token& generation, const QString& url, DirectoryWatcher::Prepared prepared)
{
    // A newer load prepares a watch of its own.
    if (!generation.isCurrent() || m_url != url) {
        DirectoryWatcher::discard(prepared);
        return;
    }
    QPointer<PaneState> self(this);
    m_watcher.watch(prepared, [self] {
        if (!self)
            return;
        const auto triple = std::chrono::duration_cast<std::chrono::milliseconds>(self->m_lastLoadTime * reloadDelayFactor);
        self->scheduleReload(std::max(minimumReloadDelay, triple));
    });
}

QCoro::Task<> PaneState::performLoad(LoadRequest request)
{
    QPointer<PaneState> self(this);
    QList<FileItem> loaded;
    // A folder is read and arranged in one trip to the pool, by the
    // arrangement as it is when the load begins: the items are arranged again
    // below only if it changed meanwhile (a sort chosen, an ignore list come).
    std::optional<Arrangement> early;
    std::optional<Computed> arrangedEarly;
    ListingLoader::LaterItems later;
    DirectoryLoader::LateEntries late;

    if (request.listing) {
        QCoro::Task<ListingLoader::Result> reading = ListingLoader::load(request.listing->kind, request.showHidden);
        ListingLoader::Result result = co_await reading;
        if (!self || !request.generation.isCurrent() || m_listing != request.listing)
            co_return;
        setListingNote(result.note);
        loaded = std::move(result.items);
        later = std::move(result.later);
    } else {
        early = arrangement();
        struct ReadAndArranged {
            DirectoryWatcher::Prepared watch;
            DirectoryLoader::Result read;
            DirectoryLoader::LateEntries late;
            std::optional<Computed> arranged;
        };
        // A folder whose file system stops answering holds its thread until
        // it answers: the read waits on the pool kept for such waits, where
        // it starves no other pane, icon or preview.
        QFuture<ReadAndArranged> reading = QtConcurrent::run(
            &ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
            [url = request.url, showHidden = request.showHidden, order = *early, now = Clock::now()] {
                ReadAndArranged done;
                done.watch = DirectoryWatcher::prepare(url);
                done.read = DirectoryLoader::read(url, showHidden, &done.late);
                if (done.read)
                    done.arranged = arrangeLoaded(*done.read, order, now);
                return done;
            });
        ReadAndArranged done = co_await reading;
        if (!self) {
            DirectoryWatcher::discard(done.watch);
            co_return;
        }
        takeUpWatch(request.generation, request.url, done.watch);
        if (!request.generation.isCurrent() || m_url != request.url)
            co_return;
        DirectoryLoader::Result& result = done.read;
        if (!result && m_fallback && m_fallback->from == request.url && foundNoFolder(result.error().code)) {
            const QString folder = std::exchange(m_fallback, std::nullopt)->to;
            replaceFolder(folder, request.selecting);
            co_return;
        }
        if (!result) {
            // The watcher stays armed. The one-shot requests of this load end
            // with it, and nothing of the previous folder stays to be filtered.
            dropOneShotRequests();
            setError(result.error().message);
            m_arrangeGeneration.supersede();
            m_resortPending = false;
            m_arranged.clear();
            setUnsortedItems({});
            show(QList<FileItem>{});
            setSelection({});
            setCursor(std::nullopt);
            m_staleRows->cancel();
            m_rowsOf = {request.url, std::nullopt};
            m_failure = result.error().code;
            setIsLoading(false);
            co_return;
        }
        loaded = std::move(*result);
        late = std::move(done.late);
        arrangedEarly = std::move(done.arranged);
    }

    const Arrangement snapshot = arrangement();
    if (arrangedEarly && snapshot == *early) {
        publish(request, std::move(loaded), snapshot, std::move(arrangedEarly->arranged), std::move(arrangedEarly->shown),
                arrangedEarly->isMostlyMedia);
        followLateEntries(request.generation, late);
        co_return;
    }
    QFuture<Computed> arranging = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [loaded, snapshot, now = Clock::now()] {
        return arrangeLoaded(loaded, snapshot, now);
    });
    Computed computed = co_await arranging;
    if (!self || !request.generation.isCurrent() || m_url != request.url || m_listing != request.listing)
        co_return;
    publish(request, std::move(loaded), snapshot, std::move(computed.arranged), std::move(computed.shown),
            computed.isMostlyMedia);
    followLateEntries(request.generation, late);
    if (later) {
        later(this, [self, token = request.generation, listing = request.listing, selecting = request.selecting](QList<FileItem> items) {
            if (self && token.isCurrent() && self->m_listing == listing)
                self->addLaterItems(std::move(items), selecting);
        });
    }
}

void PaneState::followLateEntries(const Async::Generation::Token& generation, const DirectoryLoader::LateEntries& late)
{
    // Entries listed before their lookups answered take their values when
    // the answers come, while no newer load has begun.
    for (const DirectoryLoader::LateEntry& entry : late) {
        Async::deliver(entry.answer, this, generation, [this, url = entry.url](const std::optional<FileItem>& item) {
            answerLateEntry(url, item);
        });
    }
}

void PaneState::answerLateEntry(const QString& url, const std::optional<FileItem>& item)
{
    QList<FileItem> all = m_unsortedItems;
    const auto found = std::find_if(all.begin(), all.end(), [&](const FileItem& shown) { return shown.url == url; });
    if (found == all.end())
        return;
    if (item)
        *found = *item;
    else
        all.erase(found);
    setUnsortedItems(all);
    applySort();
}

void PaneState::addLaterItems(QList<FileItem> items, const QSet<QString>& selecting)
{
    // Items the load was asked to select that only now arrive are selected too.
    QSet<QString> selected = selection();
    for (const FileItem& item : std::as_const(items))
        if (selecting.contains(item.url))
            selected.insert(item.url);
    QList<FileItem> all = m_unsortedItems;
    all += std::move(items);
    setUnsortedItems(all);
    applySort();
    if (selected != selection())
        setSelection(selected);
}

void PaneState::publish(const LoadRequest& request, QList<FileItem> loaded, Arrangement snapshot,
                        QList<FileItem> arrangedItems, Shown shown, bool isMostlyMedia)
{
    m_staleRows->cancel();
    m_rowsOf = {request.url, request.listing};
    if (!request.listing)
        m_fallback.reset();
    setError(std::nullopt);
    m_arrangeGeneration.supersede(); // a running re-arrangement is dropped
    m_resortPending = false;
    FinderTags::shared().forget(request.url);
    if (!request.listing)
        Git::shared().refresh(request.url);

    const bool transferring = std::any_of(loaded.cbegin(), loaded.cend(), [](const FileItem& item) {
        return item.cloud == FileItem::CloudState::downloading || item.cloud == FileItem::CloudState::uploading;
    });

    setUnsortedItems(loaded);
    m_arranged = std::move(arrangedItems);
    publishShown(std::move(shown));
    m_lastLoadTime = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::monotonic() - request.start);

    // Settings that changed while the load ran (or property values that come
    // from the new items) arrange once more.
    if (arrangement() != snapshot)
        applySort();

    if (request.isNewFolder && m_viewMode != ViewMode::columns && !request.listing)
        setViewMode(ViewPreferences::shared().mode(request.url, isMostlyMedia));

    // Any newer load has taken over or dropped the one-shot requests, so these are this load's own.
    const bool selectFirst = m_oneShot.generation == request.generation && m_selectFirstOnLoad;
    m_oneShot = {};
    m_selectFirstOnLoad = false;
    if (selectFirst && !m_items.isEmpty()) {
        setSelection({m_items.first().url});
        m_selectionModel.setPendingSelection({});
    } else if (!pendingSelection().isEmpty()) {
        QSet<QString> listed;
        for (const QString& url : pendingSelection())
            if (m_positions.contains(url))
                listed.insert(url);
        setSelection(listed);
        m_selectionModel.setPendingSelection({});
    } else {
        QSet<QString> listed;
        for (const QString& url : request.selecting)
            if (m_positions.contains(url))
                listed.insert(url);
        setSelection(listed);
    }

    if (!cursor() || !selection().contains(*cursor()))
        setCursor(m_selectionModel.firstSelected());
    setAnchor(cursor());

    if (m_pendingRename && m_positions.contains(*m_pendingRename))
        setRenaming(m_pendingRename);
    setPendingRename(std::nullopt);
    if (m_renaming && !m_positions.contains(*m_renaming))
        setRenaming(std::nullopt);

    if (transferring || (m_cloudWatchUntil && *m_cloudWatchUntil > Clock::now()))
        scheduleReload(std::chrono::duration_cast<std::chrono::milliseconds>(cloudPollInterval));

    setIsLoading(false);
}

void PaneState::clearStaleRows()
{
    // What the new place asked for (a reveal's selection, a rename) stays for its publication.
    m_rowsOf = {m_url, m_listing};
    m_arrangeGeneration.supersede();
    m_resortPending = false;
    m_arranged.clear();
    setError(std::nullopt);
    setUnsortedItems({});
    show(QList<FileItem>{});
    setSelection({});
    setCursor(std::nullopt);
    setAnchor(std::nullopt);
    setRenaming(std::nullopt);
}

void PaneState::fallBackTo(const QString& folder)
{
    // The read may have answered already (one that fails at once does); a
    // pane whose read waits for a hold to end has not begun one.
    if (!m_isLoading && m_loadGeneration.count() > 0) {
        if (!m_listing && m_failure && foundNoFolder(*m_failure))
            replaceFolder(folder);
        return;
    }
    m_fallback = Fallback{m_url, normalizedURL(folder)};
}

void PaneState::followVolumes()
{
    // The Trash lists the trash folders of every mounted volume: the items
    // of a volume that went away leave the list and the selection.
    if (m_listing) {
        if (m_listing->kind.which() == Listing::Kind::Case::trash)
            scheduleReload(minimumReloadDelay);
        return;
    }
    // A folder whose volume went shows what lies under it now, or its read's error.
    if (mountHolding(m_url) != m_mountPoint)
        load(selection(), false);
}

void PaneState::claimOneShotRequests(const LoadRequest& request)
{
    const bool requested = m_selectFirstOnLoad || !pendingSelection().isEmpty() || m_pendingRename;
    if (!requested) {
        m_oneShot = {};
        return;
    }
    // Requests made since the last load belong to this one; a running load's
    // requests carry over to a reload of the same folder or listing only.
    const bool unclaimed = m_oneShot.generation == Async::Generation::Token();
    if (unclaimed || (m_oneShot.url == request.url && m_oneShot.listing == request.listing)) {
        m_oneShot = {request.generation, request.url, request.listing};
        return;
    }
    dropOneShotRequests();
}

void PaneState::dropOneShotRequests()
{
    m_oneShot = {};
    m_selectFirstOnLoad = false;
    m_selectionModel.setPendingSelection({});
    setPendingRename(std::nullopt);
}

void PaneState::publishShown(Shown shown)
{
    // Positions first, so that observers of `items` look rows up in the new list.
    m_positions = std::move(shown.positions);
    setItems(shown.items);
    setHeadings(shown.headings);
}

void PaneState::show(const QList<FileItem>& items)
{
    Shown result;
    result.items = items;
    result.positions = Arrangement::positions(items);
    if (m_groupByDate)
        result.headings = Arrangement::headings(items, Clock::now());
    publishShown(std::move(result));
}

void PaneState::scheduleReload(std::chrono::milliseconds after)
{
    QPointer<PaneState> self(this);
    m_reloadDebounce->start(after, [self] {
        if (self)
            self->load(self->selection(), false);
    });
}

void PaneState::followCloudChanges()
{
    m_cloudWatchUntil = Clock::now().addSecs(cloudWatchDuration.count());
    load(selection(), false);
}
