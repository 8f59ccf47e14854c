// Reading a repository's porcelain status into a RepoStatus.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/NameOrder.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace {

// The absolute path of an entry git printed relative to `root`, without a trailing "/".
QString statusEntryPath(const QString& root, QStringView path)
{
    // A folder that git reports as a whole ends in "/". Without the chop, "build/" under "/r"
    // would be stored as "/r/build/", and the folder walk in parse would then yield "/r/build" as
    // a parent of itself.
    QString absolute = root + u'/' + path.toString();
    if (absolute.endsWith(u'/'))
        absolute.chop(1);
    return absolute;
}

bool isRenameOrCopy(QChar code)
{
    return code == u'R' || code == u'C';
}

// x is the index's letter and y the working tree's, and the order of the tests settles mixed
// pairs. "AA" and "DD" must be taken as conflicts before the tests for "A" and "D" see them, while
// "AD" counts as added. What is left, such as " M" or "MM", is modified.
RepoStatus::Change classifyStatusEntry(QChar x, QChar y)
{
    using Change = RepoStatus::Change;
    if (x == u'?' && y == u'?')
        return Change::untracked;
    if (x == u'U' || y == u'U' || (x == u'A' && y == u'A') || (x == u'D' && y == u'D'))
        return Change::conflicted;
    if (x == u'A')
        return Change::added;
    if (isRenameOrCopy(x))
        return Change::renamed;
    if (x == u'D' || y == u'D')
        return Change::deleted;
    return Change::modified;
}

// The integer after the words of `pattern` in `line`, if they occur.
std::optional<int> headerCount(QStringView line, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // Captures the whole match, so "[ahead 12, behind 3]" gives "ahead 12" and then "12". A
    // pattern passed here must end in the number, with a space before it.
    const QString matched = match.captured(0);
    return matched.split(u' ').constLast().toInt(); // 0 when it does not fit
}

// Builds one collation key per path, paired with the file's index, so that comparisons don't work
// out keys again and the sort moves small pairs instead of files. Equal keys keep git's order.
void sortStatusFiles(QList<RepoStatus::File>& files)
{
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        keys.emplace_back(NameOrder::sortKey(files[i].path), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<RepoStatus::File> sorted;
    sorted.reserve(files.size());
    // Each index occurs once in the keys, so no file is moved from twice.
    for (const auto& key : keys)
        sorted.append(std::move(files[key.second]));
    files = std::move(sorted);
}

} // namespace

QCoro::Task<std::expected<RepoStatus, QString>> Git::readStatus(QString root, CancelFlag cancel)
{
    const std::optional<QString> git = executable();
    if (!git)
        co_return std::unexpected(QStringLiteral("git isn't installed"));
    // The process, the parsing and the look at the disk all run on a pool thread while the
    // coroutine is suspended, so the lambda holds its own copies of what it needs.
    QFuture<std::expected<RepoStatus, QString>> reading = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::gitRuns), [git, root, cancel]() -> std::expected<RepoStatus, QString> {
            const QStringList arguments{QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
                                        QStringLiteral("-b"), QStringLiteral("--ignored")};
            const Result result = GitProcess::run(git, arguments, root, GitProcess::RunKind::reading, nullptr, &cancel);
            // A cancelled run yields an empty error text, which lets a caller tell it from a
            // failure worth showing.
            if (result.status != 0)
                return std::unexpected(cancel.isCancelled() ? QString() : reason(result.output));
            RepoStatus status = parse(result.output, root);
            status.operation = operation(root);
            return status;
        });
    std::expected<RepoStatus, QString> status = co_await reading;
    co_return status;
}

RepoStatus Git::parse(const QString& text, const QString& root)
{
    RepoStatus status;
    status.root = root;
    status.ignored.root = root;

    // With -z git ends records with NUL and leaves paths unquoted, so spaces and line breaks in a
    // name need no decoding.
    const QList<QStringView> records = QStringView(text).split(u'\0', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringView record = records[i];
        if (record.startsWith(u"## ")) {
            parseBranch(record.sliced(3), status);
            continue;
        }
        // A record is two status letters, a space and a path, so one of three characters or fewer
        // has no path.
        if (record.size() <= 3)
            continue;
        const QChar x = record[0];
        const QChar y = record[1];
        const QStringView path = record.sliced(3);
        // A rename or copy, in the index or in the working tree, is followed
        // by a record of its former path.
        if (isRenameOrCopy(x) || isRenameOrCopy(y))
            ++i;

        const QString absolute = statusEntryPath(root, path);
        if (x == u'!' && y == u'!') {
            status.ignored.paths.insert(absolute);
            continue;
        }

        RepoStatus::File file;
        // The file keeps its path relative to the root, as resolve later hands it to git; the sets
        // are filled with absolute paths.
        file.path = path.toString();
        file.change = classifyStatusEntry(x, y);
        file.isStaged = x != u' ' && x != u'?';
        file.hasUnstaged = y != u' ';
        status.changedPaths.insert(absolute, file.change);
        status.files.append(std::move(file));

        // Marks each parent folder up to and including the root: "/r/a/b.txt" under "/r" adds
        // "/r/a" and "/r". A folder already in the set had its parents added with it, so the walk
        // can stop there.
        QString folder = absolute;
        for (;;) {
            const qsizetype slash = folder.lastIndexOf(u'/');
            if (slash < 0)
                break;
            folder.truncate(slash);
            if (folder.size() < root.size() || status.foldersWithChanges.contains(folder))
                break;
            status.foldersWithChanges.insert(folder);
        }
    }
    sortStatusFiles(status.files);
    return status;
}

void Git::parseBranch(QStringView line, RepoStatus& status)
{
    static const QRegularExpression aheadPattern(QStringLiteral("ahead (\\d+)"));
    static const QRegularExpression behindPattern(QStringLiteral("behind (\\d+)"));

    // "main...origin/main [ahead 1]" becomes "main", and "HEAD (no branch)" becomes "HEAD".
    // Cutting at "..." or a space is sound because git allows neither in a branch name.
    QString name = line.toString();
    name.remove(QStringLiteral("No commits yet on "));
    const qsizetype dots = name.indexOf(QStringLiteral("..."));
    if (dots >= 0)
        name.truncate(dots);
    const qsizetype space = name.indexOf(u' ');
    if (space >= 0)
        name.truncate(space);
    status.branch = name;

    // git leaves out a count of zero, so without a match the field keeps its initial value.
    if (const std::optional<int> ahead = headerCount(line, aheadPattern))
        status.ahead = *ahead;
    if (const std::optional<int> behind = headerCount(line, behindPattern))
        status.behind = *behind;
}

// Tells a halted operation by the files git keeps while it lasts. The rebase folders are tested
// first, so a repository that also has a CHERRY_PICK_HEAD counts as rebasing. operationCommand
// compares these exact texts; change them together.
std::optional<QString> Git::operation(const QString& root)
{
    const QString gitFolder = root + QStringLiteral("/.git/");
    const auto present = [&gitFolder](const char* name) { return QFileInfo::exists(gitFolder + QLatin1String(name)); };
    if (present("rebase-merge") || present("rebase-apply"))
        return QStringLiteral("Rebasing");
    if (present("MERGE_HEAD"))
        return QStringLiteral("Merging");
    if (present("CHERRY_PICK_HEAD"))
        return QStringLiteral("Cherry-picking");
    return std::nullopt;
}
