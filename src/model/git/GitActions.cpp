/*
 * Runs the user's git actions as coroutines. A public function copies its arguments into a task
 * and hands it to `start`, so the caller's references need not outlive the call. The task asks its
 * question first, if it has one, then passes its git work to `perform`, which holds the busy label
 * of the root while the work runs and reports a failure itself. Tasks therefore look only at the
 * returned bool and add a success toast. The state they share is the busy table and the stored
 * statuses in `Git::shared()`, both keyed by repository root.
 */
#include "model/git/GitActions.h"

#include "model/window/Dialogs.h"
#include "services/toasts/Toasts.h"
#include "support/Calendar.h"
#include "support/Clock.h"
#include "support/Formatters.h"
#include "support/NameText.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"

#include <QKeySequence>
#include <QLocale>
#include <QPointer>
#include <memory>

namespace GitActions {
namespace {

using Work = std::function<QCoro::Task<std::optional<QString>>()>;

const QString warningSymbol = QStringLiteral("exclamationmark.triangle");
const QString branchSymbol = QStringLiteral("arrow.triangle.branch");

// Placed first in every button list here, so that an answer of 0 means Cancel and the action
// buttons count from 1. The tests on `answer.button` depend on that position.
DialogButton cancelButton()
{
    return {QStringLiteral("Cancel"), ButtonKind::secondary, true};
}

// The platform's standard red of destructive questions.
Tint standardRed()
{
    // The channels are fractions of 1, so 59 and 48 out of 255 come to about 0.23 and 0.19.
    return Tint::rgb(1.0, 59.0 / 255.0, 48.0 / 255.0);
}

void toast(const QString& message, const QString& symbol)
{
    Toasts::shared().show(message, symbol);
}

// Sets the busy label of `root`, or removes it when `label` is none. Labels of other roots stay as
// they are.
void setBusyLabel(const QString& root, const std::optional<QString>& label)
{
    // The table is copied, changed and handed back whole. Nothing suspends between reading and
    // writing it, so no other task on the main thread can slip in a label that this write would
    // lose.
    QHash<QString, QString> busy = Git::shared().busy();
    if (label)
        busy.insert(root, *label);
    else
        busy.remove(root);
    Git::shared().setBusy(busy);
}

// Starts `task`, which runs to its end: the actions belong to no window (a
// question waits for the front one), and the program waits for them at quit.
void start(QCoro::Task<> task)
{
    // One owner serves every action, created on the first call. It is never deleted, so no task
    // loses its owner while statics are being destroyed.
    static TaskOwner* const actions = new TaskOwner; // kept for the life of the process
    actions->run(std::move(task));
}

// HEAD's commit, as git printed it; none without a commit (or a repository).
QCoro::Task<std::optional<QString>> readHead(QString root)
{
    // The output keeps git's closing line end. Two results can be compared as they are, but a
    // caller must trim them before building an argument from them.
    QCoro::Task<Git::Result> reading = Git::runCapturingErrors({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, root);
    const Git::Result result = co_await reading;
    if (result.status != 0)
        co_return std::nullopt;
    co_return result.output;
}

// Remotes

QCoro::Task<> fetchTask(QString root)
{
    // The busy label covers only the fetch. It is already cleared when the status is read for the
    // toast.
    QCoro::Task<bool> framing = perform(QStringLiteral("Fetching…"), root, QStringLiteral("Couldn’t fetch"),
                                        [root] { return Git::shared().fetch(root); });
    if (!co_await framing)
        co_return;
    // Read afresh, since the number of commits to pull can only be known once the fetch has moved
    // the remote's branches.
    QCoro::Task<std::expected<RepoStatus, QString>> reading = Git::readStatus(root);
    const std::expected<RepoStatus, QString> status = co_await reading;
    const int behind = status ? status->behind : 0;
    toast(behind == 0 ? QStringLiteral("Fetched: up to date")
                      : QStringLiteral("Fetched: ") + QString::number(behind) + QStringLiteral(" to pull"),
          QStringLiteral("arrow.triangle.2.circlepath"));
}

// The first, fast-forward-only pull. A refusal because the branches have
// diverged is no failure: it raises `diverged` for the question that follows.
QCoro::Task<std::optional<QString>> fastForwardPull(QString root, std::shared_ptr<bool> diverged)
{
    // Fast-forward only means that git either moves the branch straight ahead or refuses, so this
    // first try never creates a merge commit or rewrites local ones.
    QCoro::Task<std::optional<QString>> pulling = Git::shared().pull(Git::PullMode::ffOnly, root);
    std::optional<QString> failure = co_await pulling;
    if (!failure)
        co_return std::nullopt;
    // Git's refusal is recognised by its wording, and one match is enough. The shortened "diverg"
    // covers both "diverging" and "divergent". The search is case-sensitive.
    for (const char* word : {"fast-forward", "diverg", "reconcile"}) {
        if (failure->contains(QLatin1String(word))) {
            *diverged = true;
            // Returning no failure keeps `perform` from showing its error dialog. It also makes
            // `perform` return true, so the flag is the only sign that nothing was pulled.
            co_return std::nullopt;
        }
    }
    co_return failure;
}

// Pulls in up to two rounds, with a question between them when the branches have diverged, then
// compares HEAD before and after to word the toast.
QCoro::Task<> pullTask(QString root)
{
    // HEAD has to be read before any pull, because the old position is the starting point of the
    // later count.
    QCoro::Task<std::optional<QString>> readingBefore = readHead(root);
    const std::optional<QString> before = co_await readingBefore;
    // Shared between this task and the work it passes on, since `perform` returns only a bool and
    // has no room for a third outcome.
    auto diverged = std::make_shared<bool>(false);
    const QString label = QStringLiteral("Pulling…");
    const QString failure = QStringLiteral("Couldn’t pull");
    QCoro::Task<bool> framing = perform(label, root, failure, [root, diverged] { return fastForwardPull(root, diverged); });
    bool pulled = co_await framing;
    // The flag is tested before `pulled`, which is true after a divergence as well. The first
    // frame has ended by now, so the root is not marked busy while the question is open.
    if (*diverged) {
        QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
            QStringLiteral("Both sides have new commits"),
            QStringLiteral("Your branch and the remote have each moved on. Rebase puts your commits on top of theirs; "
                           "Merge joins the two with a merge commit."),
            QStringLiteral("arrow.triangle.merge"), Tint::ofToken(ColorToken::accent), std::nullopt,
            {cancelButton(), {QStringLiteral("Merge"), ButtonKind::secondary, false},
             {QStringLiteral("Rebase"), ButtonKind::primary, false}});
        const Dialogs::Answer answer = co_await asking;
        if (answer.button == 0)
            co_return;
        // The indexes follow the button list above: 0 is Cancel, 1 Merge and 2 Rebase. Reordering
        // the buttons means changing these numbers too.
        const Git::PullMode mode = answer.button == 2 ? Git::PullMode::rebase : Git::PullMode::noRebase;
        // A second, separate frame. If another action took the root while the question was open,
        // this one is refused with the "Still …" toast and `pulled` becomes false.
        QCoro::Task<bool> again = perform(label, root, failure, [root, mode] { return Git::shared().pull(mode, root); });
        pulled = co_await again;
    }
    if (!pulled)
        co_return;

    QCoro::Task<std::optional<QString>> readingAfter = readHead(root);
    const std::optional<QString> after = co_await readingAfter;
    // Two missing commits compare equal too, so a repository that still has no commit after the
    // pull ends here.
    if (before == after) {
        toast(QStringLiteral("Already up to date"), QStringLiteral("checkmark.circle"));
        co_return;
    }
    // Only one side is missing, as when the first commits arrive in an empty repository. There is
    // no range to count, so the toast gives no number.
    if (!before || !after) {
        toast(QStringLiteral("Pulled"), QStringLiteral("arrow.down.circle"));
        co_return;
    }
    // The range `before..after` holds the commits reachable from the new HEAD but not from the old
    // one.
    QCoro::Task<Git::Result> counting = Git::runCapturingErrors(
        {QStringLiteral("rev-list"), QStringLiteral("--count"), before->trimmed() + QStringLiteral("..") + after->trimmed()},
        root);
    const Git::Result count = co_await counting;
    bool isNumber = false;
    // A failed count is replaced by an empty string, which `toInt` rejects, so a git error and
    // unreadable output both take the branch without a number.
    const int commits = (count.status == 0 ? count.output : QString()).trimmed().toInt(&isNumber);
    if (!isNumber) {
        toast(QStringLiteral("Pulled"), QStringLiteral("arrow.down.circle"));
        co_return;
    }
    // A count of 1 reads "Pulled 1 commit", and 3 reads "Pulled 3 commits".
    toast(QStringLiteral("Pulled ") + QString::number(commits) + QStringLiteral(" commit")
              + (commits == 1 ? QString() : QStringLiteral("s")),
          QStringLiteral("arrow.down.circle"));
}

// Prefers the status already stored for `root` and asks git only when there is none. If neither
// gives a status, it ends without a message.
QCoro::Task<> pushTask(QString root)
{
    std::optional<RepoStatus> status;
    const auto stored = Git::shared().repos().constFind(root);
    if (stored != Git::shared().repos().cend()) {
        // Copied out of the table at once, because an iterator into it may no longer be valid
        // after a suspension.
        status = *stored;
    } else {
        QCoro::Task<std::expected<RepoStatus, QString>> reading = Git::readStatus(root);
        if (std::expected<RepoStatus, QString> read = co_await reading)
            status = std::move(*read);
    }
    if (!status)
        co_return;
    // A fixed copy for the work and the toast, so the branch named at the end is the one that was
    // pushed, even if the stored status changes meanwhile.
    const RepoStatus pushed = *status;
    QCoro::Task<bool> framing = perform(QStringLiteral("Pushing…"), root, QStringLiteral("Couldn’t push"),
                                        [pushed] { return Git::shared().push(pushed); });
    if (co_await framing)
        toast(QStringLiteral("Pushed ") + pushed.branch, QStringLiteral("arrow.up.circle"));
}

// Branches

// Spaces and tabs trimmed from both ends; line ends stay.
QString trimmedBranchName(const QString& text)
{
    // `isSpace` is also true for line ends, so each of them is excluded by hand: line feed,
    // carriage return, the Unicode line and paragraph separators, vertical tab, form feed and next
    // line.
    const auto blank = [](QChar character) {
        return character.isSpace() && character != u'\n' && character != u'\r' && character != QChar(0x2028)
            && character != QChar(0x2029) && character != QChar(0x0B) && character != QChar(0x0C)
            && character != QChar(0x85);
    };
    // `end` is one past the last character kept. For " fix/a " the loops stop at 1 and 6, which
    // leaves "fix/a".
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    // The bound `end > start` matters for text that is all blank: the first loop has already moved
    // `start` to the end, and the result is empty.
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Nothing is marked busy until the name has been accepted, since the question and the checks come
// before `perform`.
QCoro::Task<> newBranchTask(QString root)
{
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("New Branch"), QStringLiteral("Made from where you are now, with your changes coming along."),
        branchSymbol, Tint::ofToken(ColorToken::accent), DialogRequest::Field{QStringLiteral("feature/name"), QString()},
        {cancelButton(), {QStringLiteral("Create"), ButtonKind::primary, false}});
    const Dialogs::Answer answer = co_await asking;
    const QString name = trimmedBranchName(answer.text);
    // An empty name counts as a cancel and ends without a message. A name that is filled in but
    // not valid gets an explanation below.
    if (answer.button != 1 || name.isEmpty())
        co_return;
    if (!Git::isValidBranchName(name)) {
        Dialogs::tell(QStringLiteral("“") + NameText::singleLine(name) + QStringLiteral("” can’t be a branch name"),
                      QStringLiteral("Branch names can’t have spaces, “..”, or any of ~ ^ : ? * [ \\."), warningSymbol);
        co_return;
    }
    QCoro::Task<bool> framing = perform(QStringLiteral("Branching…"), root, QStringLiteral("Couldn’t make the branch"),
                                        [name, root] { return Git::shared().createBranch(name, root); });
    if (co_await framing)
        toast(QStringLiteral("On new branch ") + name, branchSymbol);
}

// `name` is taken by value because it is needed again for the toast, after the switch has
// suspended this task.
QCoro::Task<> switchBranchTask(QString name, QString root)
{
    QCoro::Task<bool> framing = perform(QStringLiteral("Switching…"), root, QStringLiteral("Couldn’t switch to ") + name,
                                        [name, root] { return Git::shared().switchBranch(name, root); });
    if (co_await framing)
        toast(QStringLiteral("On ") + name, branchSymbol);
}

// Stashes

QCoro::Task<> stashTask(QString root)
{
    // Decided from the stored status, not by asking git. A root with no stored entry is treated
    // like one without changes.
    const auto stored = Git::shared().repos().constFind(root);
    if (stored == Git::shared().repos().cend() || stored->files.isEmpty()) {
        toast(QStringLiteral("Nothing to stash"), QStringLiteral("tray"));
        co_return;
    }
    // The message is fixed before the work starts, so its time is that of the request.
    const QString message = stashMessage(Clock::now());
    QCoro::Task<bool> framing = perform(QStringLiteral("Stashing…"), root, QStringLiteral("Couldn’t stash"),
                                        [message, root] { return Git::shared().stash(message, root); });
    if (co_await framing)
        toast(QStringLiteral("Changes stashed"), QStringLiteral("tray.and.arrow.down"));
}

// `pop` is passed on to the git call and also picks the toast, which tells the user whether the
// stash is still in the list.
QCoro::Task<> applyStashTask(QString ref, bool pop, QString root)
{
    QCoro::Task<bool> framing = perform(QStringLiteral("Applying…"), root, QStringLiteral("Couldn’t apply the stash"),
                                        [ref, pop, root] { return Git::shared().applyStash(ref, pop, root); });
    if (co_await framing)
        toast(pop ? QStringLiteral("Stash applied and removed") : QStringLiteral("Stash applied"),
              QStringLiteral("tray.and.arrow.up"));
}

// Shows the stash's message in the question but deletes by its `ref`.
QCoro::Task<> dropStashTask(GitStash stash, QString root)
{
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("Delete this stash?"),
        QStringLiteral("“") + NameText::singleLine(stash.message) + QStringLiteral("” can’t be got back afterwards."), QStringLiteral("trash"),
        standardRed(), std::nullopt, {cancelButton(), {QStringLiteral("Delete"), ButtonKind::destructive, false}});
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return;
    const QString ref = stash.ref;
    QCoro::Task<bool> framing = perform(QStringLiteral("Deleting…"), root, QStringLiteral("Couldn’t delete the stash"),
                                        [ref, root] { return Git::shared().dropStash(ref, root); });
    // The result is not needed: a failure has been shown by `perform`, and a success gets no
    // toast.
    co_await framing;
}

// Looks up the list outside any busy frame, then hands over to `applyStash`, which starts a task
// of its own. This one ends without waiting for it.
QCoro::Task<> popLatestStashTask(QString root)
{
    QCoro::Task<QList<GitStash>> listing = Git::stashes(root);
    const QList<GitStash> stashes = co_await listing;
    if (stashes.isEmpty()) {
        toast(QStringLiteral("No stashes"), QStringLiteral("tray"));
        co_return;
    }
    // `true` asks for the stash to be removed once applied. The first entry is taken as the
    // newest.
    applyStash(stashes.constFirst(), true, root);
}

// Discarding

// "“notes.md”" for one file (a folder without its "/"), else "3 files".
QString discardSubject(const QList<RepoStatus::File>& files)
{
    if (files.size() != 1)
        return QString::number(files.size()) + QStringLiteral(" files");
    // A folder's closing "/" has to go first, or the last section would be empty: "src/docs/"
    // becomes "src/docs" and then “docs”.
    QString path = files.constFirst().path;
    while (path.endsWith(u'/'))
        path.chop(1);
    return QStringLiteral("“") + NameText::singleLine(path.section(u'/', -1)) + QStringLiteral("”");
}

// Adapts `discard` to what `perform` expects. The error goes back as the result, while the saved
// copies leave through `kept`.
QCoro::Task<std::optional<QString>> discardWork(QList<RepoStatus::File> files, QString root,
                                                std::shared_ptr<QList<Git::Kept>> kept)
{
    QCoro::Task<Git::Discarded> discarding = Git::shared().discard(files, root);
    const Git::Discarded result = co_await discarding;
    *kept = result.saved;
    // `kept` is filled before this return whether or not there was an error, so copies made before
    // a failure are still known to the caller.
    co_return result.error;
}

// Used for the undo step and again in the toast call, so both carry the same name.
const QString discardActionName = QStringLiteral("Discard Changes");

// Without an undo manager nothing is registered. The step holds its own copies of the list and the
// root, because it may run long after the task has ended.
void registerUndo(const QList<Git::Kept>& saved, const QString& root, UndoManager* undo)
{
    if (!undo)
        return;
    undo->registerUndo([saved, root] { Git::shared().putBack(saved, root); }, &Git::shared());
    undo->setActionName(discardActionName);
}

// `undo` is a guarded pointer because the manager can be destroyed while the question is open. It
// then reads as null, which `registerUndo` accepts.
QCoro::Task<> discardTask(QList<RepoStatus::File> files, QString root, QPointer<UndoManager> undo)
{
    const QString subject = discardSubject(files);
    // The native form follows the platform: Qt shows its Ctrl modifier as the Command symbol on
    // macOS and as "Ctrl" elsewhere.
    const QString undoKey = QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText);
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("Discard changes to ") + subject + u'?',
        QStringLiteral("Back to the last commit. Your version goes to the Trash first, so ") + undoKey
            + QStringLiteral(" brings it back."),
        QStringLiteral("arrow.uturn.backward"), standardRed(), std::nullopt,
        {cancelButton(), {QStringLiteral("Discard"), ButtonKind::destructive, false}});
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return;
    auto kept = std::make_shared<QList<Git::Kept>>();
    QCoro::Task<bool> framing = perform(QStringLiteral("Discarding…"), root, QStringLiteral("Couldn’t discard"),
                                        [files, root, kept] { return discardWork(files, root, kept); });
    // The bool is ignored on purpose of the undo step: what counts is whether copies exist. After
    // a partial failure they can still be put back, while a refusal by a busy root leaves the list
    // empty and ends the task.
    co_await framing;
    if (kept->isEmpty())
        co_return;
    registerUndo(*kept, root, undo.data());
    Toasts::shared().show(QStringLiteral("Discarded ") + subject, QStringLiteral("arrow.uturn.backward"), undo.data(),
                          discardActionName);
}

// Conflicts and operations

QCoro::Task<> resolveTask(RepoStatus::File file, Git::Resolution resolution, QString root)
{
    // Success is silent here, and a failure names the file by its full `path` within the
    // repository.
    QCoro::Task<bool> framing =
        perform(QStringLiteral("Resolving…"), root,
                QStringLiteral("Couldn’t resolve “") + NameText::singleLine(file.path) + QStringLiteral("”"),
                [file, resolution, root] { return Git::shared().resolve(file, resolution, root); });
    co_await framing;
}

// Takes the whole status by value, so the operation named in the question is the same one that is
// aborted after the answer.
QCoro::Task<> abortTask(RepoStatus status)
{
    // When there is no command name for the operation, the question falls back to "Abort the
    // operation?".
    const QString name = Git::operationCommand(status.operation).value_or(QStringLiteral("operation"));
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("Abort the ") + name + u'?', QStringLiteral("Everything goes back to how it was before it started."),
        QStringLiteral("xmark.octagon"), standardRed(), std::nullopt,
        {cancelButton(), {QStringLiteral("Abort"), ButtonKind::destructive, false}});
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return;
    QCoro::Task<bool> framing = perform(QStringLiteral("Aborting…"), status.root, QStringLiteral("Couldn’t abort"),
                                        [status] { return Git::shared().abortOperation(status); });
    co_await framing;
}

// Asks nothing first, unlike `abortTask`, and confirms with a toast.
QCoro::Task<> continueTask(RepoStatus status)
{
    QCoro::Task<bool> framing = perform(QStringLiteral("Continuing…"), status.root, QStringLiteral("Couldn’t continue"),
                                        [status] { return Git::shared().continueOperation(status); });
    if (co_await framing)
        toast(QStringLiteral("Done"), QStringLiteral("checkmark.circle"));
}

} // namespace

// The parameters are values so that they live in the coroutine's frame until the work has
// finished, `work` and its captures included. The frame does not nest: work that called `perform`
// again for the same root would be refused.
QCoro::Task<bool> perform(QString label, QString root, QString failure, Work work)
{
    const auto running = Git::shared().busy().constFind(root);
    if (running != Git::shared().busy().cend()) {
        // A running "Fetching…" gives "Still fetching…".
        toast(QStringLiteral("Still ") + running->toLower(), QStringLiteral("hourglass"));
        co_return false;
    }
    // No suspension lies between the test above and this line, so two actions started one after
    // the other on the main thread cannot both pass the test.
    setBusyLabel(root, label);
    QCoro::Task<std::optional<QString>> working = work();
    const std::optional<QString> problem = co_await working;
    // Cleared before the failure is shown, so the root is free again while the user reads the
    // dialog.
    setBusyLabel(root, std::nullopt);
    if (problem) {
        Dialogs::tell(failure, *problem, warningSymbol);
        co_return false;
    }
    co_return true;
}

void fetch(const QString& root)
{
    start(fetchTask(root));
}

void pull(const QString& root)
{
    start(pullTask(root));
}

void push(const QString& root)
{
    start(pushTask(root));
}

void newBranch(const QString& root)
{
    start(newBranchTask(root));
}

void switchBranch(const QString& name, const QString& root)
{
    start(switchBranchTask(name, root));
}

void stash(const QString& root)
{
    start(stashTask(root));
}

// Only the `ref` travels on. The rest of the stash is not needed after this call.
void applyStash(const GitStash& stash, bool pop, const QString& root)
{
    start(applyStashTask(stash.ref, pop, root));
}

void dropStash(const GitStash& stash, const QString& root)
{
    start(dropStashTask(stash, root));
}

void popLatestStash(const QString& root)
{
    start(popLatestStashTask(root));
}

// Filters before anything is asked, so the question counts just the files that will be touched:
// four files with one conflicted among them read "3 files".
void discard(const QList<RepoStatus::File>& files, const QString& root, UndoManager* undo)
{
    QList<RepoStatus::File> kept;
    for (const RepoStatus::File& file : files) {
        if (file.change != RepoStatus::Change::renamed && file.change != RepoStatus::Change::conflicted)
            kept.append(file);
    }
    // With nothing left after the filter, no question appears.
    if (kept.isEmpty())
        return;
    start(discardTask(kept, root, QPointer<UndoManager>(undo)));
}

void resolve(const RepoStatus::File& file, Git::Resolution resolution, const QString& root)
{
    start(resolveTask(file, resolution, root));
}

void abort(const RepoStatus& status)
{
    start(abortTask(status));
}

void continueOperation(const RepoStatus& status)
{
    start(continueTask(status));
}

// Takes the time as an argument instead of reading the clock, so the same moment, locale and time
// zone give the same text.
QString stashMessage(const QDateTime& now)
{
    const QLocale locale;
    // Moved into the calendar's time zone first, because the formatter prints the date and time as
    // the value holds them.
    const QDateTime local = now.toTimeZone(Calendar::current().timeZone);
    return QStringLiteral("Tollin, ") + locale.toString(local, Formatters::abbreviatedDateTimeFormat(locale));
}

} // namespace GitActions
