/*
 * Keeps one repository's review panel in step with git. Setters and git's signals lead to
 * followKeys, which compares strings built from the current state with those last loaded and
 * restarts the loads that differ. A load is a coroutine holding a QPointer to the panel and a
 * generation token, and it drops its answer when the panel is gone or a newer load has begun. The
 * periodic status check gives way to running loads. Staging and commits run as tasks, and the
 * status git then publishes passes through the same keys.
 */
#include "model/review/ReviewPanel.h"

#include "model/git/GitActions.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileLauncher.h"
#include "services/toasts/Toasts.h"
#include "support/ObservedField.h"
#include "support/UndoManager.h"
#include "support/concurrency/Delay.h"

#include <algorithm>

namespace {

QString reviewFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Stops the git run of the load `flag` belongs to and gives the flag of the
// load that replaces it.
CancelFlag replaceLoad(CancelFlag& flag)
{
    // Cancelling comes first: once the member holds a fresh flag, nothing here can reach the run
    // that was given the old one.
    flag.cancel();
    flag = CancelFlag();
    return flag;
}

} // namespace

QString ReviewPanel::rawValue(Mode mode)
{
    return mode == Mode::history ? QStringLiteral("History") : QStringLiteral("Changes");
}

// Reverses rawValue. The comparison is exact, so "history" in lower case gives nullopt.
std::optional<ReviewPanel::Mode> ReviewPanel::mode(const QString& raw)
{
    if (raw == QLatin1String("Changes"))
        return Mode::changes;
    if (raw == QLatin1String("History"))
        return Mode::history;
    return std::nullopt;
}

ReviewPanel::ReviewPanel(WindowState& window, QString root, QObject* parent)
    : QObject(parent), m_window(&window), m_root(std::move(root)), m_refreshDelay(Delay::make())
{
    // The git service is shared between repositories, so its signals name a root and those for
    // other roots are ignored.
    connect(&Git::shared(), &Git::reposChanged, this, [this](const QString& changed) {
        if (changed != m_root)
            return;
        m_checking = false; // a read that publishes has ended its git run
        emit statusChanged();
        // The new status may bring another file, branch or ahead and behind count, which are parts
        // of the diff and history keys.
        followKeys();
    });
    connect(&Git::shared(), &Git::busyChanged, this, &ReviewPanel::busyChanged);
    connect(&Git::shared(), &Git::statusRead, this, [this](const QString& read) {
        if (read != m_root)
            return;
        m_checking = false;
        // The wait counts from the end of a read, not from its start: a read that takes 5 seconds
        // is still followed by 2 seconds of rest.
        m_refreshDelay->start(refreshInterval, [this] { checkStatus(); });
    });
    // The error of a failed commit stays until the next commit is made,
    // also one that ends a merge, rebase or cherry-pick.
    connect(&Git::shared(), &Git::committed, this, [this](const QString& root) {
        if (root != m_root || !m_commitError)
            return;
        m_commitError.reset();
        emit commitStateChanged();
    });
    connect(&window, &WindowState::reviewStartChanged, this, &ReviewPanel::applyStart);

    // Every change of what a load depends on goes through the keys.
    for (auto changed : {&ReviewPanel::modeChanged, &ReviewPanel::selectedChanged, &ReviewPanel::historyPathChanged,
                         &ReviewPanel::historyVersionChanged, &ReviewPanel::commitsChanged,
                         &ReviewPanel::selectedCommitChanged})
        connect(this, changed, this, &ReviewPanel::followKeys);

    // Comes after the connections, so a mode or path taken from the start request already reaches
    // followKeys.
    applyStart();
    // A read already running (another view asked) is the first one.
    if (!Git::shared().isReading(m_root))
        Git::shared().refresh(m_root);
    // The stored keys start unset, and an unset optional differs from any string, so a load that
    // the start request did not trigger gets its first run here.
    followKeys();
}

ReviewPanel::~ReviewPanel()
{
    // Nothing is shown of the loads any more.
    m_diffCancel.cancel();
    m_historyCancel.cancel();
    m_patchCancel.cancel();
    // The flag belongs to a check this panel started. A read that another view asked for was not
    // given it and goes on.
    if (m_checking)
        m_checkCancel.cancel();
}

WindowState* ReviewPanel::window() const
{
    return m_window;
}

// View state

void ReviewPanel::setMode(Mode mode)
{
    assignAndNotify(m_mode, mode, this, &ReviewPanel::modeChanged);
}

void ReviewPanel::setSelected(const std::optional<QString>& path)
{
    assignAndNotify(m_selected, path, this, &ReviewPanel::selectedChanged);
}

void ReviewPanel::setDiff(const QString& diff)
{
    assignAndNotify(m_diff, diff, this, &ReviewPanel::diffChanged);
}

void ReviewPanel::setMessage(const QString& message)
{
    assignAndNotify(m_message, message, this, &ReviewPanel::messageChanged);
}

void ReviewPanel::setAmend(bool amend)
{
    // Worked out before the assignment, because m_amend is about to take the new value. Typed text
    // is kept, and setting amend again while it is on reads nothing.
    const bool prefill = amend && !m_amend && !hasMessage();
    if (!assignAndNotify(m_amend, amend, this, &ReviewPanel::amendChanged))
        return;
    if (prefill)
        m_tasks.keep(amendPrefill(QPointer<ReviewPanel>(this), m_root));
}

// Static, with its arguments held by value, because it may resume after the panel has been
// destroyed; the QPointer is then null and the answer is dropped.
QCoro::Task<> ReviewPanel::amendPrefill(QPointer<ReviewPanel> panel, QString root)
{
    QCoro::Task<std::optional<QString>> reading = Git::lastCommitMessage(root);
    const std::optional<QString> last = co_await reading;
    // Written whatever the field holds by now.
    if (panel)
        panel->setMessage(last.value_or(QString()));
}

void ReviewPanel::setBranchesOpen(bool open)
{
    assignAndNotify(m_branchesOpen, open, this, &ReviewPanel::branchesOpenChanged);
}

void ReviewPanel::setMoreOpen(bool open)
{
    assignAndNotify(m_moreOpen, open, this, &ReviewPanel::moreOpenChanged);
}

void ReviewPanel::setMessageFocused(bool focused)
{
    assignAndNotify(m_isMessageFocused, focused, this, &ReviewPanel::messageFocusChanged);
}

void ReviewPanel::setHistoryPath(const std::optional<QString>& path)
{
    assignAndNotify(m_historyPath, path, this, &ReviewPanel::historyPathChanged);
}

void ReviewPanel::setCommits(const QList<GitCommit>& commits)
{
    assignAndNotify(m_commits, commits, this, &ReviewPanel::commitsChanged);
}

void ReviewPanel::setSelectedCommit(const std::optional<QString>& hash)
{
    assignAndNotify(m_selectedCommit, hash, this, &ReviewPanel::selectedCommitChanged);
}

void ReviewPanel::setCommitDiff(const QString& diff)
{
    assignAndNotify(m_commitDiff, diff, this, &ReviewPanel::commitDiffChanged);
}

void ReviewPanel::setHistoryError(const std::optional<QString>& error)
{
    assignAndNotify(m_historyError, error, this, &ReviewPanel::historyErrorChanged);
}

void ReviewPanel::setPatchError(const std::optional<QString>& error)
{
    assignAndNotify(m_patchError, error, this, &ReviewPanel::patchErrorChanged);
}

void ReviewPanel::setDiffError(const std::optional<QString>& error)
{
    assignAndNotify(m_diffError, error, this, &ReviewPanel::diffErrorChanged);
}

// Derived values

std::optional<QString> ReviewPanel::statusError() const
{
    return Git::shared().statusFailure(m_root);
}

std::optional<RepoStatus> ReviewPanel::status() const
{
    // A repository git can't read now shows why, not what it held before.
    if (statusError())
        return std::nullopt;
    const auto found = Git::shared().repos().constFind(m_root);
    if (found == Git::shared().repos().cend())
        return std::nullopt;
    return *found;
}

std::optional<RepoStatus::File> ReviewPanel::selectedFile() const
{
    const std::optional<RepoStatus> current = status();
    if (!current || current->files.isEmpty())
        return std::nullopt;
    if (m_selected) {
        for (const RepoStatus::File& file : current->files)
            if (file.path == *m_selected)
                return file;
    }
    // The fallback leaves m_selected as it is. With a, b and c listed and c selected, c leaving
    // the list makes a the shown file, and c is shown again if it returns.
    return current->files.constFirst();
}

std::optional<GitCommit> ReviewPanel::shownCommit() const
{
    if (m_commits.isEmpty())
        return std::nullopt;
    if (m_selectedCommit) {
        for (const GitCommit& commit : m_commits)
            if (commit.hash == *m_selectedCommit)
                return commit;
    }
    return m_commits.constFirst();
}

std::optional<QString> ReviewPanel::busy() const
{
    const auto found = Git::shared().busy().constFind(m_root);
    if (found == Git::shared().busy().cend())
        return std::nullopt;
    return *found;
}

int ReviewPanel::stagedCount() const
{
    const std::optional<RepoStatus> current = status();
    if (!current)
        return 0;
    return int(std::count_if(current->files.cbegin(), current->files.cend(),
                             [](const RepoStatus::File& file) { return file.isStaged; }));
}

bool ReviewPanel::hasMessage() const
{
    return !m_message.trimmed().isEmpty();
}

QString ReviewPanel::urlOf(const QString& path) const
{
    // A directory entry may end in a slash, which is cut: root "/repo" and "build/" give
    // "/repo/build". A root of "/" gets no second slash, so "etc/hosts" gives "/etc/hosts".
    QString relative = path;
    if (relative.endsWith(u'/'))
        relative.chop(1);
    return m_root == QLatin1String("/") ? m_root + relative : m_root + u'/' + relative;
}

// Keys of the loads

QString ReviewPanel::diffKey() const
{
    // Staging a modified file in full turns its flags from "falsetrue" to "truefalse", so the key
    // changes and the diff is read again. With no file the key is "||0", which still differs from
    // an unset one.
    const std::optional<RepoStatus::File> file = selectedFile();
    const std::optional<RepoStatus> current = status();
    QStringList parts;
    parts.append(file ? file->path : QString());
    parts.append(file ? RepoStatus::text(file->change) + reviewFlag(file->isStaged) + reviewFlag(file->hasUnstaged)
                      : QString());
    parts.append(QString::number(current ? current->files.size() : 0));
    return parts.join(u'|');
}

QString ReviewPanel::historyKey() const
{
    // On the history page of main, one commit ahead and with no path, the key is
    // "History||main|1|0|0". An amend can leave the branch and both counts unchanged, so the
    // version at the end is what forces a new read.
    const std::optional<RepoStatus> current = status();
    return QStringList{rawValue(m_mode), m_historyPath.value_or(QString()), current ? current->branch : QString(),
                       QString::number(current ? current->ahead : 0), QString::number(current ? current->behind : 0),
                       QString::number(m_historyVersion)}
        .join(u'|');
}

QString ReviewPanel::patchKey() const
{
    // The path counts as well as the hash, because git is asked for the patch with both: the same
    // commit under another path is another load.
    const std::optional<GitCommit> commit = shownCommit();
    return QStringList{rawValue(m_mode), commit ? commit->hash : QString(), m_historyPath.value_or(QString())}.join(u'|');
}

// Loads

void ReviewPanel::checkStatus()
{
    // A load the user is waiting for keeps git to itself: the status is asked
    // for a turn after it ends.
    if (isLoading()) {
        m_refreshWaits = true;
        return;
    }
    m_refreshWaits = false;
    // A read running already ends with the next turn.
    if (Git::shared().isReading(m_root))
        return;
    // Set before the refresh is asked for, so a signal sent during the call clears it and is not
    // overwritten afterwards.
    m_checking = true;
    Git::shared().refresh(m_root, replaceLoad(m_checkCancel));
}

void ReviewPanel::yieldStatusCheck()
{
    // The check is stopped and runs again a turn after the loads' end.
    if (!m_checking)
        return;
    m_checkCancel.cancel();
    m_checking = false;
    // Hands the stopped check to loadEnded, which starts the delay again once no load is running.
    m_refreshWaits = true;
}

bool ReviewPanel::isLoading() const
{
    return m_diffLoading || m_historyLoading || m_patchLoading;
}

void ReviewPanel::loadEnded(bool& loading)
{
    // This is a reference to one of the three loading members and is cleared first, because
    // isLoading reads it again below. With a diff and a history running, the first to end leaves
    // the check waiting and the second schedules it.
    loading = false;
    // The check that waited comes a turn after the loads' end.
    if (m_refreshWaits && !isLoading()) {
        m_refreshWaits = false;
        m_refreshDelay->start(refreshInterval, [this] { checkStatus(); });
    }
}

void ReviewPanel::followKeys()
{
    if (const QString key = diffKey(); key != m_diffKey) {
        // The key is stored before the load starts, so a nested call caused by one of the load's
        // signals finds it unchanged and does not start the load again.
        m_diffKey = key;
        loadDiff();
    }
    if (const QString key = historyKey(); key != m_historyKey) {
        m_historyKey = key;
        loadHistory();
    }
    // The shown commit may change with the history being read: its patch
    // waits for the list.
    if (m_historyLoading) {
        // Moving the generation on makes a patch answer still under way stale. That coroutine then
        // returns without calling loadEnded, so the loading flag has to be lowered here.
        m_patchLoads.next();
        m_patchCancel.cancel();
        m_patchLoading = false;
        // With the key unset, the patch is loaded after the list arrives even if the shown commit
        // stayed the same.
        m_patchKey.reset();
    } else if (const QString key = patchKey(); key != m_patchKey) {
        m_patchKey = key;
        loadPatch();
    }
}

void ReviewPanel::loadDiff()
{
    // Taken before the check for a file, so that an older diff still being read cannot fill the
    // panel after it was emptied.
    const Async::Generation::Token token = m_diffLoads.next();
    const std::optional<RepoStatus::File> file = selectedFile();
    m_diffLoading = file.has_value();
    if (!file) {
        m_diffCancel.cancel();
        setDiffError(std::nullopt);
        setDiff(QString());
        return;
    }
    yieldStatusCheck();
    m_tasks.keep(diffLoad(QPointer<ReviewPanel>(this), *file, m_root, token, replaceLoad(m_diffCancel)));
}

QCoro::Task<> ReviewPanel::diffLoad(QPointer<ReviewPanel> panel, RepoStatus::File file, QString root,
                                    Async::Generation::Token token, CancelFlag cancel)
{
    QCoro::Task<std::expected<QString, QString>> loading =
        Git::diff(std::move(file), std::move(root), diffLineLimit, std::move(cancel));
    const std::expected<QString, QString> text = co_await loading;
    // A stale token means a newer call has taken over m_diffLoading, so this one must leave
    // without lowering it.
    if (!panel || !token.isCurrent())
        co_return;
    panel->setDiffError(text ? std::nullopt : std::optional(text.error()));
    // A slot on the error signal may have destroyed the panel, so the pointer is tested again
    // before it is used.
    if (!panel)
        co_return;
    panel->setDiff(text.value_or(QString()));
    panel->loadEnded(panel->m_diffLoading);
}

void ReviewPanel::loadHistory()
{
    const Async::Generation::Token token = m_historyLoads.next();
    m_historyLoading = m_mode == Mode::history;
    if (!m_historyLoading) {
        // The commits read so far stay in place on the changes page. The mode is part of the key,
        // so going back to the history reads them again.
        m_historyCancel.cancel();
        return;
    }
    yieldStatusCheck();
    m_tasks.keep(historyLoad(QPointer<ReviewPanel>(this), m_root, m_historyPath, token, replaceLoad(m_historyCancel)));
}

QCoro::Task<> ReviewPanel::historyLoad(QPointer<ReviewPanel> panel, QString root, std::optional<QString> path,
                                       Async::Generation::Token token, CancelFlag cancel)
{
    QCoro::Task<std::expected<QList<GitCommit>, QString>> loading =
        Git::log(std::move(root), std::move(path), historyLimit, std::move(cancel));
    const std::expected<QList<GitCommit>, QString> history = co_await loading;
    if (!panel || !token.isCurrent())
        co_return;
    // A failed read counts as an empty list, so the old commits and the choice are cleared along
    // with the error being set.
    const QList<GitCommit> commits = history.value_or(QList<GitCommit>());
    panel->setHistoryError(history ? std::nullopt : std::optional(history.error()));
    if (!panel)
        co_return;
    // A chosen commit survives a reload while the new list still holds it; otherwise the first
    // commit takes its place, or none if the list is empty.
    const std::optional<QString> chosen = panel->m_selectedCommit;
    const bool listed = chosen && std::any_of(commits.cbegin(), commits.cend(),
                                              [&](const GitCommit& commit) { return commit.hash == *chosen; });
    // The choice moves before the list is published, so the patch load starts once.
    if (!listed)
        panel->m_selectedCommit = commits.isEmpty() ? std::nullopt : std::optional(commits.constFirst().hash);
    // Lowered before the list is published: commitsChanged runs followKeys, which would cancel the
    // patch load instead of starting it while this flag is up.
    panel->m_historyLoading = false;
    panel->setCommits(commits);
    // The choice was written straight to the member, past its setter, so its signal is sent here,
    // once the list that holds the commit is in place.
    if (!listed)
        emit panel->selectedCommitChanged();
    if (panel) {
        // If the signals above have already started the patch load, its key matches and this call
        // starts nothing.
        panel->followKeys(); // the patch that waited for the list
        panel->loadEnded(panel->m_historyLoading);
    }
}

void ReviewPanel::loadPatch()
{
    const Async::Generation::Token token = m_patchLoads.next();
    const std::optional<GitCommit> commit = shownCommit();
    m_patchLoading = m_mode == Mode::history && commit;
    if (!m_patchLoading) {
        m_patchCancel.cancel();
        // Leaving the history page or having no commit empties the patch, so no text remains
        // without a commit it belongs to.
        setPatchError(std::nullopt);
        setCommitDiff(QString());
        return;
    }
    yieldStatusCheck();
    m_tasks.keep(patchLoad(QPointer<ReviewPanel>(this), commit->hash, m_root, m_historyPath, token, replaceLoad(m_patchCancel)));
}

QCoro::Task<> ReviewPanel::patchLoad(QPointer<ReviewPanel> panel, QString hash, QString root,
                                     std::optional<QString> path, Async::Generation::Token token, CancelFlag cancel)
{
    QCoro::Task<std::expected<QString, QString>> loading =
        Git::show(std::move(hash), std::move(root), std::move(path), diffLineLimit, std::move(cancel));
    const std::expected<QString, QString> text = co_await loading;
    // The same rule as in diffLoad: a stale answer leaves the texts and the loading flag to the
    // newer load.
    if (!panel || !token.isCurrent())
        co_return;
    panel->setPatchError(text ? std::nullopt : std::optional(text.error()));
    if (!panel)
        co_return;
    panel->setCommitDiff(text.value_or(QString()));
    panel->loadEnded(panel->m_patchLoading);
}

// Actions

void ReviewPanel::close()
{
    if (!m_window)
        return;
    m_window->setReviewing(std::nullopt);
    // The request is a counter, so asking twice in a row still gives a new value each time.
    m_window->setListFocusRequest(m_window->listFocusRequest() + 1);
}

void ReviewPanel::applyStart()
{
    if (!m_window)
        return;
    const ReviewStart start = m_window->reviewStart();
    switch (start.which) {
    case ReviewStart::Case::changes:
        // This also ends the recursion: the reset at the bottom changes the window's start value,
        // which calls this method again, and that call returns here.
        return;
    case ReviewStart::Case::branches:
        setBranchesOpen(true);
        break;
    case ReviewStart::Case::history:
        // Each setter runs followKeys by itself, so a load started by the mode is replaced when
        // the path then changes the key.
        setMode(Mode::history);
        setHistoryPath(start.path);
        break;
    }
    m_window->setReviewStart(ReviewStart::changes());
}

bool ReviewPanel::step(int step)
{
    // While the message is being typed, the arrow keys are left to the text field.
    if (m_isMessageFocused)
        return false;
    if (m_mode == Mode::history) {
        if (m_commits.isEmpty())
            return false;
        // The move starts from the commit on show, not from m_selectedCommit, which may be unset
        // or no longer listed.
        const std::optional<GitCommit> shown = shownCommit();
        qsizetype i = 0;
        for (qsizetype k = 0; k < m_commits.size(); ++k)
            if (shown && m_commits[k].hash == shown->hash) {
                i = k;
                break;
            }
        // With 3 commits and the last one shown, a step of 1 gives 3, which is clamped to 2. The
        // empty list had to be turned away above, since the upper bound would be -1.
        const qsizetype j = std::clamp<qsizetype>(i + step, 0, m_commits.size() - 1);
        setSelectedCommit(m_commits[j].hash);
        return true;
    }
    const std::optional<RepoStatus> current = status();
    if (!current || current->files.isEmpty())
        return false;
    // With nothing selected the first file is the one shown, so a step of 1 selects the second.
    const std::optional<RepoStatus::File> shown = selectedFile();
    qsizetype i = 0;
    for (qsizetype k = 0; k < current->files.size(); ++k)
        if (shown && current->files[k].path == shown->path) {
            i = k;
            break;
        }
    // At either end the choice stays where it is and the method still returns true, so the key
    // counts as handled.
    const qsizetype j = std::clamp<qsizetype>(i + step, 0, current->files.size() - 1);
    setSelected(current->files[j].path);
    return true;
}

bool ReviewPanel::handleKey(Key key)
{
    // Space, A, delete and return act on the changed files or the commit box, so they are left
    // alone on the history page and while the message has the focus. Escape closes the panel in
    // either case.
    const bool onChanges = m_mode == Mode::changes && !m_isMessageFocused;
    switch (key) {
    case Key::escape:
        close();
        return true;
    case Key::space: {
        const std::optional<RepoStatus::File> file = selectedFile();
        if (!onChanges || !file)
            return false;
        // A partly staged file is not fully staged, so space stages the rest of it, and a second
        // press unstages it.
        setStaged(!isFullyStaged(*file), *file);
        return true;
    }
    case Key::a:
        if (!onChanges)
            return false;
        stageAll();
        return true;
    case Key::deleteBackward: {
        const std::optional<RepoStatus::File> file = selectedFile();
        if (!onChanges || !file)
            return false;
        discard(*file);
        return true;
    }
    case Key::returnKey:
        if (!onChanges)
            return false;
        setMessageFocused(true);
        return true;
    case Key::up:
        return step(-1);
    case Key::down:
        return step(1);
    }
    return false;
}

void ReviewPanel::setStaged(bool stage, const RepoStatus::File& file)
{
    m_tasks.run(Git::shared().setStaged(stage, file, m_root));
}

namespace {

// Stages or unstages the files one after another, skipping those already so.
QCoro::Task<> walkStaging(QList<RepoStatus::File> files, bool stage, QString root)
{
    // The list is the coroutine's own copy, so a status published between two files does not
    // disturb the loop.
    for (const RepoStatus::File& file : files) {
        // A partly staged file is done in neither direction: staging adds the rest of it and
        // unstaging removes the staged part.
        const bool done = stage ? ReviewPanel::isFullyStaged(file) : !file.isStaged;
        if (done)
            continue;
        QCoro::Task<> staging = Git::shared().setStaged(stage, file, root);
        // Waiting for each file keeps the git runs apart; git locks the index while writing it, so
        // two at once could collide.
        co_await staging;
    }
}

} // namespace

void ReviewPanel::stageAll()
{
    const std::optional<RepoStatus> current = status();
    // Without a readable status the list is empty and the task ends without running git.
    m_tasks.run(walkStaging(current ? current->files : QList<RepoStatus::File>(), true, m_root));
}

QString ReviewPanel::stageButtonTitle() const
{
    const std::optional<RepoStatus> current = status();
    // stagedCount includes partly staged files, so 3 files that are all staged, one of them only
    // in part, already give "Unstage All".
    const bool everyStaged = current && !current->files.isEmpty() && stagedCount() == current->files.size();
    return everyStaged ? QStringLiteral("Unstage All") : QStringLiteral("Stage All");
}

bool ReviewPanel::canToggleStageAll() const
{
    const std::optional<RepoStatus> current = status();
    return current && !current->files.isEmpty();
}

void ReviewPanel::toggleStageAll()
{
    const std::optional<RepoStatus> current = status();
    if (!current || current->files.isEmpty())
        return;
    // This must stay the same test as in stageButtonTitle, or the click would not do what the
    // button says. With 2 of 3 files staged it gives true, and walkStaging skips those already
    // staged in full.
    const bool stage = stagedCount() != current->files.size();
    m_tasks.run(walkStaging(current->files, stage, m_root));
}

QString ReviewPanel::commitButtonTitle() const
{
    if (m_amend)
        return QStringLiteral("Amend");
    const int staged = stagedCount();
    return staged > 0 ? QStringLiteral("Commit ") + QString::number(staged) : QStringLiteral("Commit");
}

bool ReviewPanel::canCommit() const
{
    // An amend needs no staged file, because it may change the message alone.
    return hasMessage() && !m_isCommitting && (m_amend || stagedCount() > 0);
}

void ReviewPanel::commit()
{
    if (m_isCommitting)
        return;
    // Raised before the task starts and lowered in finishCommit, so a second call in the meantime
    // does nothing. The task gets its own copy of the message and the amend flag, and later typing
    // does not reach it.
    m_isCommitting = true;
    emit commitStateChanged();
    m_tasks.run(commitTask(QPointer<ReviewPanel>(this), m_message, m_amend, m_root));
}

QCoro::Task<> ReviewPanel::commitTask(QPointer<ReviewPanel> panel, QString message, bool amend, QString root)
{
    QCoro::Task<std::optional<QString>> committing = Git::shared().commit(message, amend, root);
    const std::optional<QString> error = co_await committing;
    // The commit can outlast the panel. There is then no commit box to update, so a success is
    // announced from here instead of from finishCommit.
    if (panel)
        panel->finishCommit(error, amend);
    else if (!error)
        Toasts::shared().show(amend ? QStringLiteral("Amended the last commit") : QStringLiteral("Committed"),
                              QStringLiteral("checkmark.circle"));
}

void ReviewPanel::finishCommit(std::optional<QString> error, bool amended)
{
    m_commitError = std::move(error);
    m_isCommitting = false;
    // Sent once both values are set, so a listener does not see the new error with the commit
    // still marked as running.
    emit commitStateChanged();
    // After a failure the message and the amend flag stay, ready for another try.
    if (m_commitError)
        return;
    setMessage(QString());
    setAmend(false);
    // Changes the history key, so followKeys reads the list again if the history page is shown.
    ++m_historyVersion;
    emit historyVersionChanged();
    Toasts::shared().show(amended ? QStringLiteral("Amended the last commit") : QStringLiteral("Committed"),
                          QStringLiteral("checkmark.circle"));
}

void ReviewPanel::discard(const RepoStatus::File& file)
{
    // The window is held weakly; once it is gone, a null undo manager is passed on.
    GitActions::discard({file}, m_root, m_window ? m_window->undoManager.data() : nullptr);
}

void ReviewPanel::open(const RepoStatus::File& file)
{
    FileLauncher::shared().open(urlOf(file.path));
}

void ReviewPanel::showInPane(const RepoStatus::File& file)
{
    // The path and the window are copied out first, because closing may destroy this panel and its
    // members must not be read after that.
    const QString url = urlOf(file.path);
    QPointer<WindowState> window = m_window;
    close();
    if (window)
        window->reveal(url);
}

QList<ReviewPanel::MenuItem> ReviewPanel::fileMenu(const RepoStatus::File& file)
{
    QList<MenuItem> items;
    // A menu can outlast the panel, so its actions hold a weak pointer and do nothing once the
    // panel is gone. Resolving a conflict needs just the file and the root, and works without it.
    const QPointer<ReviewPanel> panel(this);
    const QString root = m_root;
    if (file.change == RepoStatus::Change::conflicted) {
        const auto resolving = [file, root](Git::Resolution resolution) {
            return [file, root, resolution] { GitActions::resolve(file, resolution, root); };
        };
        items.append({QStringLiteral("Use My Version"), QStringLiteral("arrow.left.circle"), resolving(Git::Resolution::mine)});
        items.append({QStringLiteral("Use Their Version"), QStringLiteral("arrow.right.circle"),
                      resolving(Git::Resolution::theirs)});
        items.append({QStringLiteral("Mark as Resolved"), QStringLiteral("checkmark.circle"),
                      resolving(Git::Resolution::resolved)});
    } else {
        // Fixed when the menu is built, so the action does what its title says even if the status
        // changes while the menu is open.
        const bool staged = isFullyStaged(file);
        items.append({staged ? QStringLiteral("Unstage") : QStringLiteral("Stage"), QStringLiteral("checkmark.square"),
                      [panel, file, staged] {
                          if (panel)
                              panel->setStaged(!staged, file);
                      }});
        if (file.change != RepoStatus::Change::renamed)
            items.append({QStringLiteral("Discard Changes…"), QStringLiteral("arrow.uturn.backward"), [panel, file] {
                              if (panel)
                                  panel->discard(file);
                          }});
    }
    // An item with an empty title is the divider between the git actions and the rest.
    items.append(MenuItem{});
    // An added or untracked file has no commits under its path yet, so there is no history to
    // offer.
    if (file.change != RepoStatus::Change::added && file.change != RepoStatus::Change::untracked)
        items.append({QStringLiteral("History of This File"), QStringLiteral("clock.arrow.circlepath"), [panel, file] {
                          if (!panel)
                              return;
                          // The path goes first: on the changes page it starts no git run, and the
                          // mode change then starts a single history load with the path in place.
                          panel->setHistoryPath(file.path);
                          panel->setMode(Mode::history);
                      }});
    items.append({QStringLiteral("Open"), QStringLiteral("arrow.up.forward.square"), [panel, file] {
                      if (panel)
                          panel->open(file);
                  }});
    items.append({QStringLiteral("Show in Tollin"), QStringLiteral("folder"), [panel, file] {
                      if (panel)
                          panel->showInPane(file);
                  }});
    return items;
}
