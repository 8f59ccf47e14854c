#include "services/folders/ListingLoader.h"

#include "platform/files/Trash.h"
#include "services/folders/DirectoryLoader.h"
#include "services/folders/Spotlight.h"
#include "services/folders/TrashLog.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cerrno>
#include <sys/stat.h>

namespace ListingLoader {

namespace {

using P = MetadataPredicate;

// One entry per path, in order; items that vanished since they were found drop out.
QList<FileItem> entries(const QStringList& paths)
{
    QList<FileItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths) {
        struct stat info {};
        if (::lstat(Paths::encoded(path).constData(), &info) == 0)
            items << FileItem(path);
    }
    return items;
}

QList<FileItem> newestFirst(QList<FileItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const FileItem& a, const FileItem& b) { return a.modified > b.modified; });
    return items;
}

// Builds the entries on the shared pool, off the main thread. Every awaited
// object in this file is named: g++ 12 destroys temporaries of a co_await
// expression twice.
QCoro::Task<QList<FileItem>> build(QStringList paths, std::function<QList<FileItem>(QList<FileItem>)> arrange = {})
{
    QFuture<QList<FileItem>> future = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [paths = std::move(paths), arrange = std::move(arrange)] {
        QList<FileItem> items = entries(paths);
        return arrange ? arrange(std::move(items)) : items;
    });
    QList<FileItem> items = co_await future;
    co_return items;
}

QFuture<DirectoryLoader::Result> readFolder(const QString& folder, bool showHidden)
{
    return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [folder, showHidden] { return DirectoryLoader::read(folder, showHidden); });
}

// The items of the trash folders found on one volume, each with what tells
// the folder apart (a volume mounted twice shows its trash once).
using VolumeTrashItems = QList<std::pair<FileSystem::ItemID, QList<FileItem>>>;

VolumeTrashItems readVolumeTrashes(const QString& mount, std::optional<dev_t> homeVolume, bool showHidden)
{
    VolumeTrashItems found;
    for (const Trash::VolumeTrash& trash : Trash::trashesOn(mount, homeVolume)) {
        DirectoryLoader::Result items = DirectoryLoader::read(Trash::filesFolder(trash.path), showHidden);
        found.append({trash.id, items ? std::move(*items) : QList<FileItem>()});
    }
    return found;
}

// The reads of the volumes' trash folders, each on a thread of its own; the
// first answers are waited for together, for a short while.
class VolumeTrashReads {
public:
    explicit VolumeTrashReads(qsizetype count) : m_answers(count) {}

    void answer(qsizetype index, VolumeTrashItems items)
    {
        const std::lock_guard lock(m_lock);
        m_answers[index] = std::move(items);
        ++m_answered;
        m_changed.notify_all();
    }

    // Waits until every volume has answered or `grace` has passed, then gives
    // the answers in so far (by index), the others absent.
    QList<std::optional<VolumeTrashItems>> settle(std::chrono::milliseconds grace)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, grace, [this] { return m_answered == m_answers.size(); });
        return m_answers;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QList<std::optional<VolumeTrashItems>> m_answers;
    qsizetype m_answered = 0;
};

using TrashFolderIDs = QSet<std::pair<dev_t, ino_t>>;

// The items of trash folders not listed yet.
QList<FileItem> unseenItems(const VolumeTrashItems& found, TrashFolderIDs& seen)
{
    QList<FileItem> items;
    for (const auto& [id, trashed] : found) {
        if (seen.contains({id.device, id.inode}))
            continue;
        seen.insert({id.device, id.inode});
        items += trashed;
    }
    return items;
}

QCoro::Task<Result> loadTrash(bool showHidden)
{
    const QString homeFiles = Trash::filesFolder(Trash::homeTrash());
    QFuture<DirectoryLoader::Result> reading = readFolder(homeFiles, showHidden);
    DirectoryLoader::Result home = co_await reading;
    Result result;
    if (!home && home.error().code != ENOENT) {
        QFuture<QStringList> testing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                         [entries = TrashLog::shared().entries()] {
                                                             return TrashLog::existingItems(entries);
                                                         });
        const QStringList logged = co_await testing;
        QCoro::Task<QList<FileItem>> building = build(logged);
        result.items = co_await building;
        result.note = trashFallbackNote();
        co_return result;
    }
    if (home)
        result.items = std::move(*home);

    // Trash folders of other volumes add their items, a volume at a time: one
    // that cannot be read adds none, and a share that does not answer holds up
    // only its own items, which join the list when it answers.
    QFuture<std::pair<QStringList, std::optional<dev_t>>> finding = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [] {
        return std::pair(Trash::trashMounts(), Trash::homeTrashVolume());
    });
    const std::pair<QStringList, std::optional<dev_t>> found = co_await finding;
    const QStringList& mounts = found.first;
    const std::optional<dev_t> homeVolume = found.second;
    auto reads = std::make_shared<VolumeTrashReads>(mounts.size());
    QList<QFuture<VolumeTrashItems>> volumes;
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        volumes << QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [reads, i, mount = mounts.at(i), homeVolume, showHidden] {
            VolumeTrashItems found = readVolumeTrashes(mount, homeVolume, showHidden);
            reads->answer(i, found);
            return found;
        });
    }
    QFuture<QList<std::optional<VolumeTrashItems>>> settling = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [reads] {
        return reads->settle(volumeTrashGrace);
    });
    const QList<std::optional<VolumeTrashItems>> answered = co_await settling;

    auto seen = std::make_shared<TrashFolderIDs>();
    QList<QFuture<VolumeTrashItems>> waiting;
    for (qsizetype i = 0; i < answered.size(); ++i) {
        if (answered.at(i))
            result.items += unseenItems(*answered.at(i), *seen);
        else
            waiting << volumes.at(i);
    }
    if (!waiting.isEmpty()) {
        result.later = [waiting, seen](QObject* receiver, std::function<void(QList<FileItem>)> add) {
            for (const QFuture<VolumeTrashItems>& volume : waiting)
                Async::deliver(volume, receiver, [seen, add](const VolumeTrashItems& found) {
                    if (QList<FileItem> items = unseenItems(found, *seen); !items.isEmpty())
                        add(std::move(items));
                });
        };
    }
    co_return result;
}

} // namespace

QString trashFallbackNote()
{
    return QStringLiteral("Showing what Tollin moved to the Trash. To see everything, give your user permission to read the Trash folder.");
}

MetadataPredicate recentsPredicate(const QDateTime& now)
{
    return P::andPredicate({
        P::comparison(MetadataKeys::lastUsedDate, P::Operator::greaterOrEqual, now.addSecs(-recentsWindowSeconds)),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("public.folder"))),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("com.apple.application"))),
    });
}

QList<FileItem> rankedSearchResults(QList<FileItem> items, const QString& queryText)
{
    const QString match = SearchQuery::clean(queryText).toLower();
    if (match.isEmpty())
        return newestFirst(std::move(items));
    struct Ranked {
        int rank;
        qsizetype index;
    };
    QList<Ranked> ranks;
    ranks.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString name = items.at(i).name.toLower();
        ranks.append({name.startsWith(match) ? 0 : name.contains(match) ? 1 : 2, i});
    }
    std::sort(ranks.begin(), ranks.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.index < b.index;
    });
    QList<FileItem> sorted;
    sorted.reserve(items.size());
    for (const Ranked& r : ranks)
        sorted << items.at(r.index);
    return sorted;
}

QCoro::Task<Result> load(Listing::Kind kind, bool showHidden, CancelFlag cancel)
{
    using Case = Listing::Kind::Case;
    switch (kind.which()) {
    case Case::search: {
        const SearchQuery query = kind.query();
        std::optional<QStringList> scopes;
        if (query.scope != SearchQuery::Scope::mac)
            scopes = QStringList{query.folder};
        QCoro::Task<QStringList> searching = Spotlight::run(query.predicate(), scopes, searchLimit, std::nullopt, cancel);
        const QStringList paths = co_await searching;
        const QString text = query.text;
        QCoro::Task<QList<FileItem>> building = build(paths, [text](QList<FileItem> items) { return rankedSearchResults(std::move(items), text); });
        Result result;
        result.items = co_await building;
        co_return result;
    }
    case Case::tag: {
        const P predicate = P::comparison(MetadataKeys::userTags, P::Operator::equal, kind.tagName());
        QCoro::Task<QStringList> searching = Spotlight::run(predicate, std::nullopt, tagLimit, std::nullopt, cancel);
        const QStringList paths = co_await searching;
        QCoro::Task<QList<FileItem>> building = build(paths);
        Result result;
        result.items = co_await building;
        co_return result;
    }
    case Case::recents: {
        QCoro::Task<QStringList> searching = Spotlight::run(recentsPredicate(QDateTime::currentDateTimeUtc()), std::nullopt,
                                                            recentsLimit, MetadataSort{MetadataKeys::lastUsedDate, false}, cancel);
        const QStringList paths = co_await searching;
        QCoro::Task<QList<FileItem>> building = build(paths);
        Result result;
        result.items = co_await building;
        co_return result;
    }
    case Case::screenshots: {
        const P predicate = P::comparison(MetadataKeys::isScreenCapture, P::Operator::equal, qint64(1));
        QCoro::Task<QStringList> searching = Spotlight::run(predicate, std::nullopt, screenshotsLimit, std::nullopt, cancel);
        const QStringList paths = co_await searching;
        QCoro::Task<QList<FileItem>> building = build(paths, newestFirst);
        Result result;
        result.items = co_await building;
        co_return result;
    }
    case Case::trash: {
        QCoro::Task<Result> loading = loadTrash(showHidden);
        Result result = co_await loading;
        co_return result;
    }
    case Case::thisMac:
        co_return Result{};
    }
    co_return Result{};
}

} // namespace ListingLoader
