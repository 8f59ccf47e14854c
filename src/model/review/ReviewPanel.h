#pragma once

#include "services/git/Git.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/TaskOwner.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Delay;
class WindowState;

// The state of a window's git review panel on one repository, for as long as
// the panel is shown: the page, the chosen file and commit, the texts the
// loads brought (the shown file's diff, the history, the shown commit's
// patch) and the commit box's message, amend flag and outcome. Every opening
// makes a new one, so nothing of it outlives the panel.
//
// While it lives it asks the git service for the repository's status
// `refreshInterval` after each read of it ended (put off while a load the
// user waits for runs, and then counted from the load's end; a check running
// when such a load starts is stopped), and reloads the diff, the history and the patch
// whenever a value they depend on changes (their keys); a load that a newer
// one of the same kind replaced, or that the closed panel left, has its git
// run stopped and its answer dropped. The repository's status and the running
// action's label are read from the git service, never kept here.
//
// Actions go to the git service or `GitActions`; their outcome comes back
// only as the status the service publishes. Main thread.
class ReviewPanel : public QObject {
    Q_OBJECT
public:
    enum class Mode { changes, history };
    // "Changes", "History".
    static QString rawValue(Mode mode);
    static std::optional<Mode> mode(const QString& raw);

    static constexpr std::chrono::milliseconds refreshInterval{2000};
    static constexpr int historyLimit = 300;
    // The lines inside hunks read of a diff or a patch: the diff viewer
    // shows no more body rows than this.
    static constexpr int diffLineLimit = 4000;

    // The keys the panel acts on while it has the keyboard (modifiers are not looked at).
    enum class Key { escape, space, a, deleteBackward, returnKey, up, down };

    // One entry of a changed file's context menu; a divider has no title.
    struct MenuItem {
        QString title;
        QString symbol;
        std::function<void()> action;
        bool isDivider() const { return title.isEmpty(); }
    };

    // Applies the window's start request, then starts the status refresh and
    // the loads.
    ReviewPanel(WindowState& window, QString root, QObject* parent = nullptr);
    ~ReviewPanel() override;

    WindowState* window() const;
    const QString& root() const { return m_root; }

    // View state
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::optional<QString>& selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& path);
    const QString& diff() const { return m_diff; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    bool amend() const { return m_amend; }
    // Turning it on over an empty message fills the message with the last
    // commit's once git has read it.
    void setAmend(bool amend);
    // git's text of the last failed commit, until a commit of the root is
    // made (the panel's own, or one that ends a merge, rebase or cherry-pick).
    const std::optional<QString>& commitError() const { return m_commitError; }
    bool isCommitting() const { return m_isCommitting; }
    bool branchesOpen() const { return m_branchesOpen; }
    void setBranchesOpen(bool open);
    bool moreOpen() const { return m_moreOpen; }
    void setMoreOpen(bool open);
    bool isMessageFocused() const { return m_isMessageFocused; }
    void setMessageFocused(bool focused);
    const std::optional<QString>& historyPath() const { return m_historyPath; }
    void setHistoryPath(const std::optional<QString>& path);
    const QList<GitCommit>& commits() const { return m_commits; }
    const std::optional<QString>& selectedCommit() const { return m_selectedCommit; }
    void setSelectedCommit(const std::optional<QString>& hash);
    const QString& commitDiff() const { return m_commitDiff; }
    // Why the last history or patch load failed, in git's words; none when it
    // did not (a branch without commits is an empty history, not a failure).
    const std::optional<QString>& historyError() const { return m_historyError; }
    const std::optional<QString>& patchError() const { return m_patchError; }
    // Why the shown file's diff could not be read (an object a partial clone
    // lacks, which a read never fetches), in git's words.
    const std::optional<QString>& diffError() const { return m_diffError; }
    int historyVersion() const { return m_historyVersion; }

    // Derived values
    // The git service's last status of the repository; none before its first
    // read, and while its latest read failed.
    std::optional<RepoStatus> status() const;
    // Why the latest read of the repository's status failed, in git's words
    // (`Git::statusFailure`); the list of changes shows it in place of its
    // notice.
    std::optional<QString> statusError() const;
    // The file named by `selected` while it is listed, else the first changed file.
    std::optional<RepoStatus::File> selectedFile() const;
    // The commit named by `selectedCommit` while it is listed, else the first.
    std::optional<GitCommit> shownCommit() const;
    // The label of the git action running on the repository.
    std::optional<QString> busy() const;
    // Staged entries (a partly staged one counts) and whether the message holds more than white space.
    int stagedCount() const;
    bool hasMessage() const;
    // The absolute path of a repository-relative path.
    QString urlOf(const QString& path) const;

    static bool isFullyStaged(const RepoStatus::File& file) { return file.isStaged && !file.hasUnstaged; }

    // The keys of the three keyed loads, as they stand now.
    QString diffKey() const;
    QString historyKey() const;
    QString patchKey() const;

    // Actions
    // Clears the window's `reviewing` and hands the keyboard to the file list.
    void close();
    // Applies the window's start request once and sets it back to `changes`.
    void applyStart();
    // Moves the choice on the current page by `step`; false when there is nothing to move through.
    bool step(int step);
    // Acts on a key; false when the key is left to others.
    bool handleKey(Key key);
    // Stages (`stage`) or unstages one file; the status follows.
    void setStaged(bool stage, const RepoStatus::File& file);
    // Stages every file that is not fully staged, one after another.
    void stageAll();
    // The commit box's stage button: "Unstage All" when every changed file is
    // staged, else "Stage All"; and what a click does.
    QString stageButtonTitle() const;
    bool canToggleStageAll() const;
    void toggleStageAll();
    // The Commit button: its title and whether it may commit now.
    QString commitButtonTitle() const;
    bool canCommit() const;
    // Commits what is staged (or amends) with the message as typed.
    void commit();
    // Asks to discard one file's changes, keeping a copy for Undo.
    void discard(const RepoStatus::File& file);
    // Opens a changed file with its default application.
    void open(const RepoStatus::File& file);
    // Closes the panel, then shows the file selected in the active pane.
    void showInPane(const RepoStatus::File& file);
    // The context menu of a changed file.
    QList<MenuItem> fileMenu(const RepoStatus::File& file);


signals:
    void modeChanged();
    void selectedChanged();
    void diffChanged();
    void messageChanged();
    void amendChanged();
    void commitStateChanged(); // commitError or isCommitting
    void branchesOpenChanged();
    void moreOpenChanged();
    void messageFocusChanged();
    void historyPathChanged();
    void commitsChanged();
    void selectedCommitChanged();
    void commitDiffChanged();
    void historyErrorChanged();
    void patchErrorChanged();
    void diffErrorChanged();
    void historyVersionChanged();
    // The git service published a new status of the repository, or its
    // latest read failed or succeeded again.
    void statusChanged();
    void busyChanged();

private:
    // The periodic status check.
    void checkStatus();
    // Stops the panel's own status check, if one runs, until the loads end.
    void yieldStatusCheck();
    // Whether a diff, history or patch load is running.
    bool isLoading() const;
    // Marks a load as ended; a status check that waited for it comes a turn later.
    void loadEnded(bool& loading);
    // Restarts each keyed load whose key changed.
    void followKeys();
    void loadDiff();
    void loadHistory();
    void loadPatch();
    void setDiff(const QString& diff);
    void setCommits(const QList<GitCommit>& commits);
    void setCommitDiff(const QString& diff);
    void setHistoryError(const std::optional<QString>& error);
    void setPatchError(const std::optional<QString>& error);
    void setDiffError(const std::optional<QString>& error);
    void finishCommit(std::optional<QString> error, bool amended);

    QPointer<WindowState> m_window;
    QString m_root;

    Mode m_mode = Mode::changes;
    std::optional<QString> m_selected;
    QString m_diff;
    QString m_message;
    bool m_amend = false;
    std::optional<QString> m_commitError;
    bool m_isCommitting = false;
    bool m_branchesOpen = false;
    bool m_moreOpen = false;
    bool m_isMessageFocused = false;
    std::optional<QString> m_historyPath;
    QList<GitCommit> m_commits;
    std::optional<QString> m_selectedCommit;
    QString m_commitDiff;
    std::optional<QString> m_historyError;
    std::optional<QString> m_patchError;
    std::optional<QString> m_diffError;
    int m_historyVersion = 0;

    std::unique_ptr<Delay> m_refreshDelay;
    std::optional<QString> m_diffKey;
    std::optional<QString> m_historyKey;
    std::optional<QString> m_patchKey;
    Async::Generation m_diffLoads;
    Async::Generation m_historyLoads;
    Async::Generation m_patchLoads;
    bool m_diffLoading = false;
    bool m_historyLoading = false;
    bool m_patchLoading = false;
    bool m_refreshWaits = false; // a status check is put off until the loads end
    bool m_checking = false; // the panel's own status check is running
    CancelFlag m_checkCancel;
    CancelFlag m_diffCancel;
    CancelFlag m_historyCancel;
    CancelFlag m_patchCancel;
    // The loads, kept until they end; the staging and the commits, run to their end.
    TaskOwner m_tasks;

    static QCoro::Task<> diffLoad(QPointer<ReviewPanel> panel, RepoStatus::File file, QString root,
                                  Async::Generation::Token token, CancelFlag cancel);
    static QCoro::Task<> historyLoad(QPointer<ReviewPanel> panel, QString root, std::optional<QString> path,
                                     Async::Generation::Token token, CancelFlag cancel);
    static QCoro::Task<> patchLoad(QPointer<ReviewPanel> panel, QString hash, QString root,
                                   std::optional<QString> path, Async::Generation::Token token, CancelFlag cancel);
    static QCoro::Task<> commitTask(QPointer<ReviewPanel> panel, QString message, bool amend, QString root);
    static QCoro::Task<> amendPrefill(QPointer<ReviewPanel> panel, QString root);
};
