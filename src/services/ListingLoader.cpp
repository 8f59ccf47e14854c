/*
 * Produces the items of special listings: searches, tags, recents, screenshots and the Trash. The
 * metadata kinds share one path: a predicate goes to `Spotlight::run`, and the paths it returns go
 * to `build`, which makes the items on a worker thread and can reorder them there. The Trash is
 * read as folders through `DirectoryLoader`, and when the home Trash cannot be read, the app's own
 * log of trashed items takes its place, with a note for the user.
 */
#include "services/ListingLoader.h"

#include "platform/Trash.h"
#include "services/DirectoryLoader.h"
#include "services/Spotlight.h"
#include "services/TrashLog.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>

namespace ListingLoader {

namespace {

using P = MetadataPredicate;

QList<FileItem> entries(const QStringList& paths)
{
    QList<FileItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths)
        items << FileItem(path);
    return items;
}

QList<FileItem> newestFirst(QList<FileItem> items)
{
    // The sort is stable, so items with the same modification time keep the order they came in.
    std::stable_sort(items.begin(), items.end(), [](const FileItem& a, const FileItem& b) { return a.modified > b.modified; });
    return items;
}

// The parameters are taken by value because the coroutine can outlive the caller's own variables.
// `arrange` runs on the worker thread as well, so it must not touch main-thread state; without one
// the items keep the order of `paths`.
QCoro::Task<QList<FileItem>> build(QStringList paths, std::function<QList<FileItem>(QList<FileItem>)> arrange = {})
{
    co_return co_await QtConcurrent::run([paths = std::move(paths), arrange = std::move(arrange)] {
        QList<FileItem> items = entries(paths);
        return arrange ? arrange(std::move(items)) : items;
    });
}

QCoro::Task<Result> loadTrash(bool showHidden)
{
    const QString homeFiles = Trash::filesFolder(Trash::homeTrash());
    auto home = co_await DirectoryLoader::load(homeFiles, showHidden);
    // ENOENT just means there is no home Trash folder, so loading goes on with no items from it.
    // Another error, such as a denied permission, switches to the log, and the Trash folders of
    // other volumes are then not read.
    if (!home && home.error().code != ENOENT) {
        QStringList logged = TrashLog::shared().trashedItems();
        co_return Result{co_await build(std::move(logged)), trashFallbackNote()};
    }
    Result result;
    if (home)
        result.items = std::move(*home);
    // Trash folders of other volumes add their items; one that cannot be read adds none.
    for (const QString& trash : Trash::volumeTrashes())
        if (auto items = co_await DirectoryLoader::load(Trash::filesFolder(trash), showHidden))
            result.items += *items;
    co_return result;
}

} // namespace

QString trashFallbackNote()
{
    return QStringLiteral("Showing what Tollin moved to the Trash. To see everything, give your user permission to read the Trash folder.");
}

MetadataPredicate recentsPredicate(const QDateTime& now)
{
    // All three conditions must hold. The content type tree also lists the types a file's type
    // derives from, so the two exclusions cover special kinds of folder and application too.
    return P::andPredicate({
        P::comparison(MetadataKeys::lastUsedDate, P::Operator::greaterOrEqual, now.addSecs(-recentsWindowSeconds)),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("public.folder"))),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("com.apple.application"))),
    });
}

QList<FileItem> rankedSearchResults(QList<FileItem> items, const QString& queryText)
{
    // A query that is empty after cleaning has nothing to rank by, so the newest items come first
    // instead.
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
        // For the query "rep", "Report.pdf" ranks 0, "My report" ranks 1 and a result whose name
        // lacks the text ranks 2.
        ranks.append({name.startsWith(match) ? 0 : name.contains(match) ? 1 : 2, i});
    }
    std::sort(ranks.begin(), ranks.end(), [](const Ranked& a, const Ranked& b) {
        // Equal ranks fall back to the original position, which keeps the incoming order even
        // though `std::sort` is not stable.
        return a.rank != b.rank ? a.rank < b.rank : a.index < b.index;
    });
    QList<FileItem> sorted;
    sorted.reserve(items.size());
    for (const Ranked& r : ranks)
        sorted << items.at(r.index);
    return sorted;
}

// `showHidden` affects the Trash alone; the metadata kinds ignore it and pass `cancel` to their
// query instead.
QCoro::Task<Result> load(Listing::Kind kind, bool showHidden, CancelFlag cancel)
{
    using Case = Listing::Kind::Case;
    switch (kind.which()) {
    case Case::search: {
        const SearchQuery query = kind.query();
        std::optional<QStringList> scopes;
        // Any scope but `mac` limits the search to the query's folder; for `mac` the scopes stay
        // unset.
        if (query.scope != SearchQuery::Scope::mac)
            scopes = QStringList{query.folder};
        const QStringList paths = co_await Spotlight::run(query.predicate(), scopes, searchLimit, std::nullopt, cancel);
        // The lambda needs its own copy of the text, since it runs later on a worker thread.
        const QString text = query.text;
        co_return Result{co_await build(paths, [text](QList<FileItem> items) { return rankedSearchResults(std::move(items), text); }), std::nullopt};
    }
    case Case::tag: {
        const P predicate = P::comparison(MetadataKeys::userTags, P::Operator::equal, kind.tagName());
        const QStringList paths = co_await Spotlight::run(predicate, std::nullopt, tagLimit, std::nullopt, cancel);
        co_return Result{co_await build(paths), std::nullopt};
    }
    case Case::recents: {
        // The order comes from the query's sort on the last-used date, so `build` gets no
        // `arrange` that would change it.
        const QStringList paths = co_await Spotlight::run(recentsPredicate(QDateTime::currentDateTimeUtc()), std::nullopt, recentsLimit,
                                                          MetadataSort{MetadataKeys::lastUsedDate, false}, cancel);
        co_return Result{co_await build(paths), std::nullopt};
    }
    case Case::screenshots: {
        const P predicate = P::comparison(MetadataKeys::isScreenCapture, P::Operator::equal, qint64(1));
        const QStringList paths = co_await Spotlight::run(predicate, std::nullopt, screenshotsLimit, std::nullopt, cancel);
        co_return Result{co_await build(paths, newestFirst), std::nullopt};
    }
    case Case::trash:
        co_return co_await loadTrash(showHidden);
    case Case::thisMac:
        // This kind has no items to load here, and the result is empty rather than an error.
        co_return Result{};
    }
    co_return Result{};
}

} // namespace ListingLoader
