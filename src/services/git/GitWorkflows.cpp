// The workflows that change a repository (remotes, branches, stashes,
// conflicts and operations, commits) and the listings that go with them.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/NameText.h"

#include <QHash>
#include <QMutex>
#include <QTimeZone>

namespace {

QString gitArgument(const char* text)
{
    return QString::fromLatin1(text);
}

// Seconds since 1970 as git prints them (a fraction accepted); none when the
// text is no number.
std::optional<QDateTime> workflowDate(const QString& seconds)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Qt counts in milliseconds, so "1700000000.5" becomes 1700000000500.
    return QDateTime::fromMSecsSinceEpoch(qint64(value * 1000.0), QTimeZone::utc());
}

// A name taken from the repository's own listings (a branch, a stash) goes
// onto git's command line where it could read as an option.
bool readsAsOption(const QString& name)
{
    return name.startsWith(u'-');
}

QString refusedOptionText(const QString& name)
{
    return QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” looks like an option to git, so nothing was run.");
}

// A workflow refused before git runs.
QCoro::Task<std::optional<QString>> refusedWorkflow(QString message)
{
    // Being a coroutine, this turns a plain message into a task, so that callers which are not
    // coroutines themselves can return either this or the task from run.
    co_return message;
}

} // namespace

// Common path of the workflows that change the repository: runs git, refreshes, and gives nothing
// on success or git's tidied output on failure. Callers therefore read an empty optional as
// success.
QCoro::Task<std::optional<QString>> Git::run(QStringList arguments, QString root)
{
    QCoro::Task<Result> running = runForUser(std::move(arguments), root);
    const Result result = co_await running;
    // Refreshes after a failure too, because a pull or a stash pop that stops at a conflict has
    // already changed the working tree. This is why root is copied into the call above and not
    // moved.
    refresh(root);
    if (result.status == 0)
        co_return std::nullopt;
    co_return tidy(result.output);
}

// Remotes

QCoro::Task<std::optional<QString>> Git::fetch(QString root)
{
    // --prune also drops remote-tracking branches whose branch is gone from the remote.
    return run({gitArgument("fetch"), gitArgument("--all"), gitArgument("--prune")}, std::move(root));
}

QCoro::Task<std::optional<QString>> Git::pull(PullMode mode, QString root)
{
    // The mode is always spelled out on the command line, where it takes precedence over the
    // user's pull.rebase and pull.ff settings.
    QString joining;
    switch (mode) {
    case PullMode::ffOnly: joining = gitArgument("--ff-only"); break;
    case PullMode::rebase: joining = gitArgument("--rebase"); break;
    case PullMode::noRebase: joining = gitArgument("--no-rebase"); break;
    }
    return run({gitArgument("pull"), joining}, std::move(root));
}

// Asks git first whether the current branch has an upstream. If so, a plain push is enough; if
// not, the branch is pushed to a chosen remote, which becomes its upstream, so the next push takes
// the short way.
QCoro::Task<std::optional<QString>> Git::push(RepoStatus status)
{
    const QString root = status.root;
    QCoro::Task<Result> testing = runCapturingErrors(
        {gitArgument("rev-parse"), gitArgument("--abbrev-ref"), gitArgument("--symbolic-full-name"), gitArgument("@{u}")},
        root);
    const Result upstream = co_await testing;
    if (upstream.status == 0) {
        QCoro::Task<std::optional<QString>> pushing = run({gitArgument("push")}, root);
        co_return co_await pushing;
    }
    QCoro::Task<QStringList> listing = remotes(root);
    const QStringList names = co_await listing;
    if (names.isEmpty())
        co_return QStringLiteral("This repository has no remote to push to. Add one with git remote add.");
    // "origin" wins wherever it stands in the list; otherwise the first remote git lists is taken.
    // The list is not empty here, as constFirst requires.
    const QString remote = names.contains(gitArgument("origin")) ? gitArgument("origin") : names.constFirst();
    if (readsAsOption(remote))
        co_return refusedOptionText(remote);
    // HEAD pushes the current branch under its own name, so the name need not be looked up.
    QCoro::Task<std::optional<QString>> pushing =
        run({gitArgument("push"), gitArgument("--set-upstream"), remote, gitArgument("HEAD")}, root);
    co_return co_await pushing;
}

QCoro::Task<QStringList> Git::remotes(QString root)
{
    QCoro::Task<Result> listing = runCapturingErrors({gitArgument("remote")}, std::move(root));
    const Result result = co_await listing;
    // A failed listing gives an empty list, the same as a repository without remotes.
    const QString text = result.status == 0 ? result.output : QString();
    co_return text.split(u'\n', Qt::SkipEmptyParts);
}

// Branches

QCoro::Task<std::optional<QString>> Git::createBranch(QString name, QString root)
{
    // The name check also refuses a leading "-", so there is no separate option test as in
    // switchBranch. It must come before the run, which moves the name away.
    if (!isValidBranchName(name))
        return refusedWorkflow(QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” can’t be a branch name"));
    return run({gitArgument("switch"), gitArgument("-c"), std::move(name)}, std::move(root));
}

QCoro::Task<std::optional<QString>> Git::switchBranch(QString name, QString root)
{
    if (readsAsOption(name))
        return refusedWorkflow(refusedOptionText(name));
    return run({gitArgument("switch"), std::move(name)}, std::move(root));
}

QCoro::Task<QList<GitBranch>> Git::branches(QString root)
{
    // The order of the fields is a contract with parseBranches, which reads them by position:
    // name, current mark, upstream, date. Change both together.
    const QString format = QStringLiteral("--format=%(refname:short)") + unit + QStringLiteral("%(HEAD)") + unit
        + QStringLiteral("%(upstream:short)") + unit + QStringLiteral("%(committerdate:unix)");
    QCoro::Task<Result> listing = runCapturingErrors(
        {gitArgument("for-each-ref"), gitArgument("refs/heads"), gitArgument("--sort=-committerdate"), format},
        std::move(root));
    const Result result = co_await listing;
    co_return parseBranches(result.status == 0 ? result.output : QString());
}

// Keeps the order of the text, which branches asks git to sort by newest commit first. Lines with
// fewer than four fields or no name are skipped.
QList<GitBranch> Git::parseBranches(const QString& text)
{
    QList<GitBranch> branches;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(unit);
        if (fields.size() < 4 || fields[0].isEmpty())
            continue;
        GitBranch branch;
        branch.name = fields[0];
        // git prints "*" for the checked-out branch and a space for the others.
        branch.isCurrent = fields[1] == QLatin1String("*");
        // An empty field means that the branch has no upstream, and it stays unset instead of
        // becoming an empty name.
        if (!fields[2].isEmpty())
            branch.upstream = fields[2];
        branch.date = workflowDate(fields[3]);
        branches.append(std::move(branch));
    }
    return branches;
}

// Tests a name against git's rules for refs before any process is started, so the user gets a
// clear message. It is stricter in places: a no-break space is refused here, though git would take
// it.
bool Git::isValidBranchName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("@"))
        return false;
    if (name.startsWith(u'-') || name.startsWith(u'/'))
        return false;
    if (name.endsWith(u'/') || name.endsWith(u'.') || name.endsWith(QLatin1String(".lock")))
        return false;
    for (const char* sequence : {"..", "@{", "//"}) {
        if (name.contains(QLatin1String(sequence)))
            return false;
    }
    // Goes by whole code points, because a character outside the basic plane is two QChars, and
    // neither half has the category of the character.
    for (const char32_t scalar : name.toUcs4()) {
        if (QChar::category(scalar) == QChar::Other_Control || QChar::isSpace(scalar))
            return false;
        switch (scalar) {
        case U' ': case U'~': case U'^': case U':': case U'?': case U'*': case U'[': case U'\\':
            return false;
        default:
            break;
        }
    }
    // The leading dot is refused in each part, so "feature/.x" fails just as ".x" does. Empty
    // parts can't occur here, since "//" and a slash at either end were refused above.
    for (const QString& component : name.split(u'/', Qt::SkipEmptyParts)) {
        if (component.startsWith(u'.'))
            return false;
    }
    return true;
}

// Stashes

QCoro::Task<std::optional<QString>> Git::stash(std::optional<QString> message, QString root)
{
    // Without --include-untracked new files would stay behind in the working tree.
    QStringList arguments{gitArgument("stash"), gitArgument("push"), gitArgument("--include-untracked")};
    // The text is an argument of its own after -m, so one that begins with "-" is still taken as
    // the message. Without a message git writes its own subject.
    if (message)
        arguments << gitArgument("-m") << *message;
    return run(std::move(arguments), std::move(root));
}

QCoro::Task<std::optional<QString>> Git::applyStash(QString ref, bool pop, QString root)
{
    if (readsAsOption(ref))
        return refusedWorkflow(refusedOptionText(ref));
    // pop drops the entry once it has been applied cleanly, and apply keeps it. After a conflict
    // git keeps the entry in both cases.
    return run({gitArgument("stash"), pop ? gitArgument("pop") : gitArgument("apply"), std::move(ref)}, std::move(root));
}

// Refs are positions, not lasting names: once "stash@{0}" is dropped, the former "stash@{1}" takes
// its name. List the stashes again before using another ref from an older listing.
QCoro::Task<std::optional<QString>> Git::dropStash(QString ref, QString root)
{
    if (readsAsOption(ref))
        return refusedWorkflow(refusedOptionText(ref));
    return run({gitArgument("stash"), gitArgument("drop"), std::move(ref)}, std::move(root));
}

QCoro::Task<QList<GitStash>> Git::stashes(QString root)
{
    // parseStashes reads these by position: ref, subject, committer date in seconds.
    const QString format = QStringLiteral("--format=%gd") + unit + QStringLiteral("%s") + unit + QStringLiteral("%ct");
    QCoro::Task<Result> listing = runCapturingErrors({gitArgument("stash"), gitArgument("list"), format}, std::move(root));
    const Result result = co_await listing;
    co_return parseStashes(result.status == 0 ? result.output : QString());
}

QList<GitStash> Git::parseStashes(const QString& text)
{
    QList<GitStash> stashes;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(unit);
        if (fields.size() < 3)
            continue;
        // An entry whose date can't be read is kept without one, unlike in parseLog, which skips
        // such a commit.
        stashes.append(GitStash{fields[0], fields[1], workflowDate(fields[2])});
    }
    return stashes;
}

// Conflicts and operations

QCoro::Task<std::optional<QString>> Git::resolve(RepoStatus::File file, Resolution resolution, QString root)
{
    // Taking a side first overwrites the file with that side's version; a file the user has
    // settled by hand goes straight to the add.
    if (resolution != Resolution::resolved) {
        const QString side = resolution == Resolution::mine ? gitArgument("--ours") : gitArgument("--theirs");
        QCoro::Task<std::optional<QString>> checkingOut =
            run({gitArgument("checkout"), side, gitArgument("--"), file.path}, root);
        const std::optional<QString> failure = co_await checkingOut;
        // Stop here, because adding the file after a failed checkout would mark it as resolved
        // with the conflict still in it.
        if (failure)
            co_return failure;
    }
    // Adding the file is what tells git that the conflict is settled. The "--" keeps a path that
    // begins with "-" from being read as an option.
    QCoro::Task<std::optional<QString>> adding = run({gitArgument("add"), gitArgument("--"), file.path}, root);
    co_return co_await adding;
}

// Turns the text that operation gives for display back into git's subcommand. An unknown or absent
// operation has no command, and the two callers then do nothing and report no problem.
std::optional<QString> Git::operationCommand(const std::optional<QString>& operation)
{
    if (!operation)
        return std::nullopt;
    if (*operation == QLatin1String("Merging"))
        return gitArgument("merge");
    if (*operation == QLatin1String("Rebasing"))
        return gitArgument("rebase");
    if (*operation == QLatin1String("Cherry-picking"))
        return gitArgument("cherry-pick");
    return std::nullopt;
}

// Works from the operation recorded when the status was read and does not look at the disk again.
QCoro::Task<std::optional<QString>> Git::abortOperation(RepoStatus status)
{
    const std::optional<QString> command = operationCommand(status.operation);
    if (!command)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> aborting = run({*command, gitArgument("--abort")}, status.root);
    co_return co_await aborting;
}

QCoro::Task<std::optional<QString>> Git::continueOperation(RepoStatus status)
{
    const std::optional<QString> command = operationCommand(status.operation);
    if (!command)
        co_return std::nullopt;
    // A merge is concluded with git's prepared message; the editor accepts it.
    const QStringList arguments = *command == QLatin1String("merge")
        ? QStringList{gitArgument("commit"), gitArgument("--no-edit")}
        : QStringList{*command, gitArgument("--continue")};
    QCoro::Task<std::optional<QString>> continuing = run(arguments, status.root);
    std::optional<QString> problem = co_await continuing;
    // A rebase that stops at its next conflict exits with an error, so the signal is sent only
    // when git has run through to the end.
    if (!problem)
        emit committed(status.root);
    co_return problem;
}

// History and commits

namespace {

// The length git abbreviates commit ids to in each repository, asked once:
// git finds it from the number of objects, and asking for each commit of a
// listing would have git look through every loose object.
QMutex abbreviationsLock;
// Keyed by the root as the caller spells it, and read or written only under abbreviationsLock.
QHash<QString, int> abbreviations;

// Returns a copy of the number, since a reference into the hash could dangle once the lock is
// released and another thread inserts.
std::optional<int> knownAbbreviation(const QString& root)
{
    const QMutexLocker locked(&abbreviationsLock);
    const auto found = abbreviations.constFind(root);
    return found == abbreviations.cend() ? std::nullopt : std::optional(*found);
}

} // namespace

QCoro::Task<std::expected<QList<GitCommit>, QString>> Git::log(QString root, std::optional<QString> path, int limit,
                                                                CancelFlag cancel)
{
    // parseLog reads the fields by position: hash, author, date, subject. With -z commits are
    // parted by NUL.
    QStringList arguments{gitArgument("log"), gitArgument("-z"), gitArgument("-n"), QString::number(limit),
                          QStringLiteral("--format=%H") + unit + QStringLiteral("%an") + unit + QStringLiteral("%ct")
                              + unit + QStringLiteral("%s")};
    // --follow carries the history on across renames, and git accepts it with just one path.
    if (path)
        arguments << gitArgument("--follow") << gitArgument("--") << *path;
    QCoro::Task<Result> listing =
        GitProcess::runOnPool(std::move(arguments), root, GitProcess::RunKind::reading, nullptr, cancel);
    std::optional<int> abbreviation = knownAbbreviation(root);
    if (!abbreviation) {
        // Runs beside the listing.
        QCoro::Task<Result> asking =
            GitProcess::runOnPool({gitArgument("rev-parse"), gitArgument("--short"), gitArgument("HEAD")}, root,
                                  GitProcess::RunKind::reading, nullptr, cancel);
        const Result answer = co_await asking;
        const qsizetype length = answer.output.trimmed().size();
        // "1a2b3c4" with its line break trimmed gives 7. A failed or out-of-range answer is not
        // stored: this listing then uses minimumAbbreviation and the next call asks again.
        if (answer.status == 0 && length >= minimumAbbreviation && length <= 64) {
            abbreviation = int(length);
            // Locked after the await, so the mutex is not held while the coroutine is suspended.
            // Two listings may both have asked; the later one simply overwrites the entry.
            const QMutexLocker locked(&abbreviationsLock);
            abbreviations.insert(root, *abbreviation);
        }
    }
    const Result result = co_await listing;
    if (result.status == 0)
        co_return parseLog(result.output, abbreviation.value_or(minimumAbbreviation));
    // Cancelling makes the run fail as well, so this is tested before the failure is taken for an
    // error. The caller gets an empty list.
    if (cancel.isCancelled())
        co_return QList<GitCommit>();
    // git refuses to list a branch without commits; HEAD then names no commit
    // ("rev-parse" answers 1, and 128 when it could not read the repository).
    QCoro::Task<Result> verifying = GitProcess::runOnPool(
        {gitArgument("rev-parse"), gitArgument("-q"), gitArgument("--verify"), gitArgument("HEAD")}, root,
        GitProcess::RunKind::reading, nullptr, cancel);
    const Result head = co_await verifying;
    if (head.status == 1 || cancel.isCancelled())
        co_return QList<GitCommit>();
    // The reason comes from the failed log run, not from the check of HEAD, which was asked to be
    // quiet.
    co_return std::unexpected(reason(result.output));
}

// The pieces are views into text, so the fields are copied into each commit. A record with too few
// fields or an unreadable date is left out, because a commit here must have a date.
QList<GitCommit> Git::parseLog(const QString& text, int abbreviation)
{
    QList<GitCommit> commits;
    for (QStringView piece : QStringView(text).split(u'\0', Qt::SkipEmptyParts)) {
        const QList<QStringView> fields = piece.split(unit);
        if (fields.size() < 4)
            continue;
        const std::optional<QDateTime> date = workflowDate(fields[2].toString());
        if (!date)
            continue;
        const QString hash = fields[0].toString();
        commits.append(GitCommit{hash, hash.left(abbreviation), fields[1].toString(), *date, fields[3].toString()});
    }
    return commits;
}

// Gives the patch alone, as the empty --format= leaves out the commit's header. --end-of-options
// has git take the hash as a revision even if it begins with "-". A cancelled run gives an empty
// patch, not an error.
QCoro::Task<std::expected<QString, QString>> Git::show(QString hash, QString root, std::optional<QString> path,
                                                       int hunkLines, CancelFlag cancel)
{
    // A patch shown to the user runs none of the repository's own diff programs.
    QStringList arguments{gitArgument("show"), gitArgument("--format="), gitArgument("--patch"), gitArgument("-M"),
                          gitArgument("--no-color"), gitArgument("--no-ext-diff"), gitArgument("--no-textconv"),
                          gitArgument("--end-of-options"), hash};
    if (path)
        arguments << gitArgument("--") << *path;
    // Zero or a negative hunkLines means that no line limit is passed.
    QCoro::Task<Result> showing =
        GitProcess::runOnPool(std::move(arguments), std::move(root), GitProcess::RunKind::reading,
                              hunkLines > 0 ? GitProcess::hunkLineLimit(hunkLines) : nullptr, cancel);
    const Result result = co_await showing;
    if (result.status == 0)
        co_return result.output;
    if (cancel.isCancelled())
        co_return QString();
    co_return std::unexpected(reason(result.output));
}

QCoro::Task<std::optional<QString>> Git::commit(QString message, bool amend, QString root)
{
    QStringList arguments{gitArgument("commit"), gitArgument("-m"), std::move(message)};
    if (amend)
        arguments << gitArgument("--amend");
    QCoro::Task<std::optional<QString>> committing = run(std::move(arguments), root);
    std::optional<QString> problem = co_await committing;
    // Sent after run has already asked for the refresh, and not at all when git refused the
    // commit. An amended commit is announced in the same way.
    if (!problem)
        emit committed(root);
    co_return problem;
}

QCoro::Task<std::optional<QString>> Git::lastCommitMessage(QString root)
{
    QCoro::Task<Result> reading =
        runCapturingErrors({gitArgument("log"), gitArgument("-1"), gitArgument("--format=%B")}, std::move(root));
    const Result result = co_await reading;
    if (result.status != 0)
        co_return std::nullopt;
    // %B is the whole message, subject and body; trimming takes off the line break git adds.
    // Nothing is returned when the log fails, as it does on a branch without commits.
    co_return result.output.trimmed();
}
