/*
 * Runs a query on background tasks and hands its paths to a future. start() creates a Delivery and
 * a Query; its first task fills the evaluation context, picks the source of the candidates and
 * then either evaluates a ready list or starts the walk's workers. Both ways end in
 * Query::finish(), which sorts and trims the matches. The workers share the Query through a
 * shared_ptr and read its context without a lock, so the context must be complete before they
 * start. A cancel, a reached limit and the program's exit all show in stopped(), which the loops
 * poll.
 */
#include "platform/metadata/MetadataQuery.h"

#include "platform/desktop/RecentFiles.h"
#include "platform/files/Screenshots.h"
#include "platform/metadata/CompiledPredicate.h"
#include "platform/metadata/QueryWalk.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStorageInfo>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace MetadataQuery {

namespace {

using Op = MetadataPredicate::Operator;

// ---------------------------------------------------------------------------
// The results of a query.

QStringList orderedResults(std::vector<Found> found, const Request& request, const EvaluationContext& context)
{
    QStringList paths;
    if (!request.sort) {
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.path < b.path;
        });
        for (const Found& item : found)
            paths << Paths::decoded(item.path);
    } else {
        struct Keyed {
            QString path;
            qint64 number = 0;
            QString text;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(found.size());
        for (const Found& item : found) {
            Keyed entry{Paths::decoded(item.path), 0, {}};
            if (request.sort->key == MetadataKeys::lastUsedDate) {
                entry.number = context.recents ? context.recents->value(entry.path).toMSecsSinceEpoch() : 0;
            } else if (request.sort->key == MetadataKeys::contentChangeDate) {
                struct stat info {};
                // An item that vanished since it matched keeps 0 and sorts as if changed at the
                // epoch. Otherwise 12 s and 345000000 ns give 12345.
                if (::lstat(item.path.c_str(), &info) == 0)
                    entry.number = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
            } else {
                entry.text = Paths::fileName(entry.path);
            }
            keyed.push_back(std::move(entry));
        }
        // Ordering by path first and then stably by key leaves items with equal keys in ascending
        // path order, in a descending sort too.
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.path < b.path; });
        const bool ascending = request.sort->ascending;
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed& a, const Keyed& b) {
            // Only one of number and text is filled in a query and the other is equal for all
            // entries, so one comparison serves every key.
            if (a.number != b.number)
                return ascending ? a.number < b.number : a.number > b.number;
            const int order = a.text.compare(b.text);
            return ascending ? order < 0 : order > 0;
        });
        for (Keyed& entry : keyed)
            paths << std::move(entry.path);
    }
    // Needed even when the walk stopped at the limit: workers running side by side can each add
    // matches before they see the stop.
    if (request.limit >= 0 && paths.size() > request.limit)
        paths.resize(request.limit);
    return paths;
}

// The queries' tasks on the pool "MetadataQuery". At exit, running walks are
// told to stop, then waited for.
struct QueryTasks {
    CancelFlag closing;
    ThreadPools::TaskGroup tasks{ThreadPools::Pool::metadataQuery};

    ~QueryTasks()
    {
        closing.cancel();
        tasks.waitForDone();
    }
};

QueryTasks& queryTasks()
{
    static QueryTasks tasks;
    return tasks;
}

// ---------------------------------------------------------------------------
// One running query, shared by its workers.

struct Delivery {
    std::atomic<bool> delivered = false;
    QPromise<QStringList> promise;

    void deliver(QStringList result)
    {
        // The cancel callback and the last worker can both arrive here; exchange() lets only the
        // first touch the promise, and the later result is dropped.
        if (delivered.exchange(true))
            return;
        promise.addResult(std::move(result));
        promise.finish();
    }
};

// Members are initialised in declaration order, which matters here: predicate is compiled from the
// request member, as the parameter has been moved from, and walk comes last because it keeps
// references to predicate, context and request.exclusions. The hooks capture this, so a Query must
// stay at one address, which make_shared in start() gives it.
struct Query {
    Query(Request given, CancelFlag cancelFlag, std::shared_ptr<Delivery> answer)
        : request(std::move(given))
        , cancel(std::move(cancelFlag))
        , delivery(std::move(answer))
        , predicate(request.predicate)
        , stopsAtLimit(request.limit > 0 && !request.sort)
        , walk(predicate, context, request.exclusions, {[this] { return stopped(); }, [this] { noteMatch(); }})
    {
    }

    Request request;
    CancelFlag cancel;
    std::shared_ptr<Delivery> delivery;
    EvaluationContext context;
    CompiledPredicate predicate;
    // Not set with a sort: the item that belongs first may be found last, so every match is
    // needed.
    bool stopsAtLimit = false;
    std::atomic<int> matchCount = 0;
    std::atomic<bool> limitReached = false;
    QueryWalk walk;

    // QueryWalk also calls this with its mutex held, so it must not call wake() or anything else
    // that takes that mutex.
    bool stopped() const
    {
        return cancel.isCancelled() || limitReached.load(std::memory_order_relaxed) || queryTasks().closing.isCancelled();
    }

    void noteMatch()
    {
        // With limit 3 the third match reads 2 from fetch_add(), and 2 + 1 reaches the limit. The
        // flag is set before wake(), so that woken workers find it.
        if (stopsAtLimit && matchCount.fetch_add(1) + 1 >= request.limit) {
            limitReached = true;
            walk.wake();
        }
    }

    // Called once, when every match is in.
    void finish(std::vector<Found> found)
    {
        if (cancel.isCancelled()) {
            delivery->deliver({});
            return;
        }
        delivery->deliver(orderedResults(std::move(found), request, context));
    }

    // Evaluates a ready list of candidates instead of walking.
    void evaluateCandidates(const QStringList& candidates, const QStringList& scopes, bool anywhere)
    {
        std::vector<Found> results;
        for (const QString& candidate : candidates) {
            if (stopped())
                break;
            const QString path = Paths::normalized(candidate);
            if (isExcluded(path, request.exclusions))
                continue;
            // Only items strictly below a scope count; the scope folder itself is dropped, just as
            // the walk evaluates the entries of a root and not the root.
            if (!anywhere && std::none_of(scopes.begin(), scopes.end(), [&](const QString& scope) {
                    return path != scope && Paths::isWithin(path, scope);
                }))
                continue;
            struct stat info {};
            const QByteArray encoded = Paths::encoded(path);
            // lstat() does not follow links, so a link to a folder is evaluated as a link and not
            // as a folder.
            if (::lstat(encoded.constData(), &info) != 0)
                continue; // vanished
            const std::string folder = Paths::encoded(Paths::parent(path)).toStdString();
            const QByteArray ownName = Paths::encoded(Paths::fileName(path));
            MetadataItem item{folder, -1, std::string_view(ownName.constData(), size_t(ownName.size())), S_ISDIR(info.st_mode), context, {}, {}, {}, {}};
            item.pathText = path;
            if (predicate.matches(item)) {
                results.push_back({encoded.toStdString(), int(path.count(u'/'))});
                noteMatch();
            }
        }
        finish(std::move(results));
    }
};

// The source a predicate draws its candidates from, when it names one.
enum class Source { walk, recents, screenshots };

// The source only narrows the candidates, as the whole predicate is still evaluated on each one.
// An AND can use the source of a direct comparison, because every match must satisfy that one too;
// the first that names a source wins. OR and NOT walk, since they can match items outside a ready
// list. With kMDItemFSName LIKE "*a*" AND kMDItemIsScreenCapture == 1, the first part names no
// source and the second gives screenshots.
Source sourceOf(const MetadataPredicate& predicate)
{
    const auto comparisonSource = [](const MetadataPredicate& p) {
        if (p.type() != MetadataPredicate::Type::comparison)
            return Source::walk;
        if (p.key() == MetadataKeys::lastUsedDate
            && (p.op() == Op::greaterOrEqual || p.op() == Op::greater || p.op() == Op::equal))
            return Source::recents;
        if (p.key() == MetadataKeys::isScreenCapture && p.op() == Op::equal) {
            const auto* number = std::get_if<qint64>(&p.value());
            if (number && *number == 1)
                return Source::screenshots;
        }
        return Source::walk;
    };
    if (predicate.type() == MetadataPredicate::Type::andPredicate) {
        for (const auto& sub : predicate.subpredicates())
            if (const Source source = comparisonSource(sub); source != Source::walk)
                return source;
        return Source::walk;
    }
    return comparisonSource(predicate);
}

// ---------------------------------------------------------------------------
// Scopes.

// Scope folders: links resolved, normalised, nested ones dropped.
QStringList resolvedScopes(const QStringList& folders)
{
    QStringList resolved;
    for (const QString& folder : folders) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        resolved << Paths::normalized(real.isEmpty() ? folder : real);
    }
    // An outer folder's path is shorter than those below it, so it is already in outer when they
    // are tested: /a/b/c, /d and /a leave /a and /d.
    std::sort(resolved.begin(), resolved.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); });
    QStringList outer;
    for (const QString& scope : resolved)
        if (std::none_of(outer.begin(), outer.end(), [&](const QString& o) { return Paths::isWithin(scope, o); }))
            outer << scope;
    return outer;
}

std::mutex& scopesOverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QStringList>& scopesOverride()
{
    static std::optional<QStringList> scopes;
    return scopes;
}

} // namespace

// An empty optional removes the override, and localComputerScopes() then reads the mounted volumes
// again; an empty list instead means no folders at all.
void setLocalComputerScopes(std::optional<QStringList> scopes)
{
    std::lock_guard lock(scopesOverrideMutex());
    scopesOverride() = std::move(scopes);
}

QStringList localComputerScopes()
{
    {
        std::lock_guard lock(scopesOverrideMutex());
        if (scopesOverride())
            return resolvedScopes(*scopesOverride());
    }
    QStringList scopes{Paths::normalized(QDir::homePath())};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = Paths::normalized(volume.rootPath());
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
            scopes << root;
    }
    return resolvedScopes(scopes);
}

bool isExcluded(const QString& path, const Exclusions& exclusions)
{
    for (const QString& prefix : exclusions.prefixes)
        if (path.startsWith(prefix))
            return true;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (exclusions.hiddenNames && part.startsWith(u'.'))
            return true;
        if (!exclusions.names.isEmpty() && exclusions.names.contains(part.toLower()))
            return true;
    }
    return false;
}

QFuture<QStringList> start(Request request, CancelFlag cancel)
{
    auto delivery = std::make_shared<Delivery>();
    delivery->promise.start();
    QFuture<QStringList> future = delivery->promise.future();
    if (cancel.isCancelled() || request.limit == 0) {
        delivery->deliver({});
        return future;
    }

    auto query = std::make_shared<Query>(std::move(request), cancel, delivery);

    // A cancel finishes the future at once and wakes the workers, which then stop.
    std::weak_ptr<Query> weakQuery = query;
    // The weak pointer lets the query go once its tasks are done, even if the flag and this
    // callback live on.
    cancel.onCancel([delivery, weakQuery] {
        delivery->deliver({});
        if (auto running = weakQuery.lock())
            running->walk.wake();
    });

    const Source source = sourceOf(query->request.predicate);
    queryTasks().tasks.start([query, source] {
        // The recents source takes its candidates from this list further down, so it must be read
        // here; a sort by last use needs it even when the predicate does not.
        if (query->predicate.wantsRecents() || source == Source::recents
            || (query->request.sort && query->request.sort->key == MetadataKeys::lastUsedDate))
            query->context.recents = RecentFiles::read();
        query->context.tagNames = query->request.tagNames;
        const QStringList screenshotFolders = Screenshots::folders();
        query->context.screenshotFolders = QSet<QString>(screenshotFolders.begin(), screenshotFolders.end());

        const bool anywhere = !query->request.scopes.has_value();
        const QStringList scopes = anywhere ? QStringList() : resolvedScopes(*query->request.scopes);
        if (source != Source::walk) {
            const QStringList candidates = source == Source::recents ? query->context.recents->keys() : Screenshots::all();
            query->evaluateCandidates(candidates, scopes, anywhere);
            return;
        }
        const QStringList roots = anywhere ? localComputerScopes() : scopes;
        for (const QString& root : roots)
            query->walk.addRoot(root);
        const int workers = QueryWalk::idealWorkerCount();
        // The count must equal the number of walkOnce calls, or work() would report the last
        // worker too early or never, and then the future would stay unfinished. With 4 workers,
        // three tasks are started and the present task is the fourth.
        query->walk.setWorkerCount(workers);
        const auto walkOnce = [query] {
            if (query->walk.work())
                query->finish(std::move(query->walk.found()));
        };
        for (int i = 1; i < workers; ++i)
            queryTasks().tasks.start(walkOnce);
        walkOnce();
    });
    return future;
}

QStringList run(Request request, CancelFlag cancel)
{
    QFuture<QStringList> future = start(std::move(request), cancel);
    future.waitForFinished();
    return future.resultCount() > 0 ? future.result() : QStringList();
}

} // namespace MetadataQuery
