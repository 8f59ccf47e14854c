/*
 * Builds queries for file names and note texts and drops internal paths from what they find. files
 * and notes go through run, which awaits the query, while noteFilesNow runs its query directly and
 * blocks the calling thread. The exclusions are handed to the query and the paths are tested again
 * with isInternal afterwards. files asks for more candidates than it returns, then ranks them on a
 * pool thread and cuts the list.
 */
#include "services/folders/Spotlight.h"

#include "platform/metadata/MetadataQuery.h"
#include "records/SearchQuery.h"
#include "services/tags/FinderTags.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QDir>
#include <QtConcurrent>

#include <algorithm>
#include <limits>

namespace Spotlight {

namespace {

QString homePath()
{
    return Paths::normalized(QDir::homePath());
}

// The closing slash confines each prefix to what lies below the folder: "/opt/x" matches "/opt/",
// but "/optional/x" does not.
QStringList internalPrefixes()
{
    return {homePath() + QStringLiteral("/Library/"), QStringLiteral("/System/"), QStringLiteral("/Library/"),
            QStringLiteral("/private/"), QStringLiteral("/usr/"), QStringLiteral("/opt/")};
}

// The names in a file's tag attribute; safe on the query threads (no cache involved).
QStringList tagNames(const QString& path)
{
    QStringList names;
    for (const FinderTag& tag : FinderTags::read(path))
        names << tag.name;
    return names;
}

MetadataQuery::Exclusions exclusions()
{
    return {true, generatedFolders(), internalPrefixes()};
}

} // namespace

const QSet<QString>& generatedFolders()
{
    // Entries must be lower case, because isInternal lowers each path component before looking it
    // up here; one with a capital letter would never match.
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral("caches"), QStringLiteral("cache"), QStringLiteral("devcaches"),
        QStringLiteral("deriveddata"), QStringLiteral("pods"), QStringLiteral("build"), QStringLiteral("dist"),
        QStringLiteral("target"), QStringLiteral("vendor"), QStringLiteral("__pycache__"), QStringLiteral("site-packages"),
        QStringLiteral("intermediates"), QStringLiteral("transforms"), QStringLiteral("carthage"), QStringLiteral("bower_components"),
    };
    return names;
}

bool isInternal(const QString& path)
{
    for (const QString& prefix : internalPrefixes())
        if (path.startsWith(prefix))
            return true;
    // Whole components are compared, the last one included: "/data/Build/a.txt" is internal
    // through "build", while "/data/builds/a.txt" is not.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        if (part.startsWith(u'.') || generatedFolders().contains(part.toLower()))
            return true;
    return false;
}

QCoro::Task<QStringList> run(MetadataPredicate predicate, std::optional<QStringList> folders, int limit,
                             std::optional<MetadataSort> sort, CancelFlag cancel)
{
    // A limit of zero or less ends here, before any query is started.
    if (cancel.isCancelled() || limit <= 0)
        co_return QStringList();
    MetadataQuery::Request request(std::move(predicate), std::move(folders), limit, std::move(sort), exclusions());
    request.tagNames = tagNames;
    // Awaited objects are named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<QStringList> query = MetadataQuery::start(std::move(request), cancel);
    QStringList found = co_await query;
    // The flag may have been set while the query was awaited, so it is tested again and whatever
    // was found is discarded.
    if (cancel.isCancelled())
        co_return QStringList();
    QStringList result;
    for (const QString& path : found) {
        if (result.size() >= limit)
            break;
        // Paths dropped here are not made up for by a second query, so the result can be shorter
        // than `limit`.
        if (!isInternal(path))
            result << path;
    }
    co_return result;
}

// `lowered` must already be lower case, since the comparison with the lowered file names is
// case-sensitive. For "rep", "/a/b/report.txt" comes before "/my-rep.txt", because a matching
// beginning outweighs depth. Between "/a/rep.txt" and "/a/b/rep.txt" the first wins with two
// components against three. Paths equal in beginning, depth and name length keep the order they
// came in.
QStringList rankedByName(QStringList paths, const QString& lowered)
{
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        const QString nameA = Paths::fileName(a).toLower();
        const QString nameB = Paths::fileName(b).toLower();
        const bool startsA = nameA.startsWith(lowered);
        const bool startsB = nameB.startsWith(lowered);
        if (startsA != startsB)
            return startsA;
        const qsizetype depthA = a.split(u'/', Qt::SkipEmptyParts).size();
        const qsizetype depthB = b.split(u'/', Qt::SkipEmptyParts).size();
        if (depthA != depthB)
            return depthA < depthB;
        return nameA.size() < nameB.size();
    });
    return paths;
}

QCoro::Task<QStringList> files(QString name, int limit, CancelFlag cancel)
{
    const QString text = SearchQuery::clean(name);
    if (text.isEmpty())
        co_return QStringList();
    using P = MetadataPredicate;
    // The asterisks on both sides turn the pattern into "contains": "port" becomes "*port*" and
    // matches "Report.txt".
    const P predicate = P::comparison(MetadataKeys::fsName, P::Operator::like, u'*' + text + u'*',
                                      P::caseInsensitive | P::diacriticInsensitive);
    // Four times the limit leaves the ranking room; the product is bounded to an int.
    const int candidates = limit > std::numeric_limits<int>::max() / 4 ? std::numeric_limits<int>::max() : limit * 4;
    // For a limit of 50 this gathers up to 200 paths, so a name that begins with the text can
    // still rise to the top when the query returned it late.
    QCoro::Task<QStringList> query = run(predicate, std::nullopt, candidates, std::nullopt, cancel);
    const QStringList found = co_await query;
    if (found.isEmpty())
        co_return QStringList();
    const QString lowered = text.toLower();
    // The list and the text are captured by value, so the pool thread works on its own copies and
    // not on this coroutine's variables.
    QFuture<QStringList> ranking = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [found, lowered] { return rankedByName(found, lowered); });
    QStringList ranked = co_await ranking;
    if (ranked.size() > limit)
        ranked.resize(std::max(0, limit));
    co_return ranked;
}

namespace {

// The text is later placed between two asterisks, where one of its own would act as a wildcard
// too. A text made only of these characters comes out empty, which callers must treat as no
// search.
QString cleanedNoteText(QString text)
{
    text.remove(u'*');
    text.remove(u'"');
    return text;
}

MetadataPredicate noteTextPredicate(const QString& cleaned)
{
    using P = MetadataPredicate;
    return P::comparison(MetadataKeys::textContent, P::Operator::like, u'*' + cleaned + u'*',
                         P::caseInsensitive | P::diacriticInsensitive);
}

// Shared by notes and noteFilesNow, so both take the same files for notes; "README.MD" counts as
// well, since case is ignored.
MetadataPredicate noteNamePredicate()
{
    using P = MetadataPredicate;
    return P::orPredicate({P::comparison(MetadataKeys::fsName, P::Operator::like, QStringLiteral("*.md"), P::caseInsensitive),
                           P::comparison(MetadataKeys::fsName, P::Operator::like, QStringLiteral("*.markdown"), P::caseInsensitive)});
}

} // namespace

std::optional<MetadataQuery::TextPattern> noteText(const QString& text)
{
    const QString cleaned = cleanedNoteText(text);
    if (cleaned.isEmpty())
        return std::nullopt;
    // Taken from the very predicate that notes uses, so the two tests cannot drift apart. std::get
    // relies on noteTextPredicate giving the predicate a string value.
    const MetadataPredicate predicate = noteTextPredicate(cleaned);
    return MetadataQuery::TextPattern(predicate.op(), std::get<QString>(predicate.value()), predicate.options());
}

QStringList noteFilesNow(const QString& folder, const CancelFlag& cancel)
{
    if (cancel.isCancelled())
        return {};
    // This goes straight to MetadataQuery, because run would answer a limit of -1 with an empty
    // list.
    MetadataQuery::Request request(noteNamePredicate(), QStringList{folder}, -1, std::nullopt, exclusions());
    const QStringList found = MetadataQuery::run(std::move(request), cancel);
    if (cancel.isCancelled())
        return {};
    QStringList result;
    for (const QString& path : found) {
        if (!isInternal(path))
            result << path;
    }
    return result;
}

QCoro::Task<QStringList> notes(QString text, std::optional<QStringList> folders, int limit, CancelFlag cancel)
{
    const QString cleaned = cleanedNoteText(text);
    // Without this check the pattern would be "**", which sets no condition on the text.
    if (cleaned.isEmpty())
        co_return QStringList();
    using P = MetadataPredicate;
    const P predicate = P::andPredicate({noteTextPredicate(cleaned), noteNamePredicate()});
    QCoro::Task<QStringList> query = run(predicate, std::move(folders), limit, std::nullopt, cancel);
    QStringList found = co_await query;
    co_return found;
}

} // namespace Spotlight
