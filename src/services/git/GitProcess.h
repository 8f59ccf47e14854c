#pragma once

#include "services/git/Git.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ThreadPools.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QList>
#include <QStringList>
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

// The pieces behind `Git::runCapturingErrors`, shared by the git service's
// background work (status reads, diffs) and Find in Files' git grep. Every function may run on any
// thread; `run` blocks its thread until git has exited, so it runs on the
// pool "Git runs" (ThreadPools::Pool::gitRuns: several runs go side by side,
// and long ones, a fetch waiting on the network, do not hold up the shared
// pool), never on the main thread.
namespace GitProcess {

// The first regular, executable file named "git" in the absolute folders of a
// PATH-style list (relative entries are skipped).
std::optional<QString> findExecutable(const QString& searchPath);

// The two kinds of git run. `reading`: the program's own automatic runs that
// only read (status, the diffs and logs shown, counts); the repository's own
// programs stay switched off (no fsmonitor, no filter drivers of its own),
// git fetches no object it lacks (a partial clone's promisor remote is never
// asked), and the run has a time limit (`readingTimeLimit`). `forUser`: a run
// that changes the repository or the working tree, or that the user started;
// git runs as it would in the user's terminal, with the repository's filters
// and hooks, so what it stores or checks out is what the user's own git would
// store or check out.
enum class RunKind { reading, forUser };

// `inherited` with git's fixed entries set: no optional locks, no terminal
// prompts, "true" as the editor, C.UTF-8 messages, and ssh in batch mode with
// a connection time-out unless GIT_SSH_COMMAND is set already. A reading run
// also goes without GIT_CONFIG, which makes `git config` alone read another
// file (the listing of a repository's filter drivers must read what the
// other commands read), and with GIT_NO_LAZY_FETCH, so that an object missing
// from a partial clone fails the read instead of being fetched from a remote
// the repository names (whose upload program, transport or ssh host would
// run or be dialled). With `workTree`, git looks for the repository there and
// never above it (GIT_CEILING_DIRECTORIES names its parent): a broken ".git"
// there fails on its own instead of git reading the repository around it.
QProcessEnvironment environment(QProcessEnvironment inherited, RunKind kind = RunKind::forUser,
                                const QString& workTree = QString());

// One setting handed to git through its environment (GIT_CONFIG_COUNT,
// GIT_CONFIG_KEY_<n>, GIT_CONFIG_VALUE_<n>) rather than as "-c KEY=VALUE": git
// takes the key whole and byte for byte, where "-c" splits at the key's first
// "=" and an argument is text. Every setting whose key holds a name read out
// of a repository's configuration goes this way.
struct ConfigSetting {
    QByteArray key;
    QByteArray value;
    bool operator==(const ConfigSetting&) const = default;
};

// Says, from the output read so far, that the rest is not needed: git is
// then stopped and the run counts as a success.
using OutputLimit = std::function<bool(QByteArrayView output)>;

// Takes the output git has written since the last call, as it comes: false
// once no more is wanted, after which git is stopped and the run counts as a
// success (as with an `OutputLimit`).
using OutputTaker = std::function<bool(QByteArrayView more)>;

// Enough once the output holds `lines` lines inside hunks (after an "@@"
// line and before the next "diff --git" line): a diff viewer that stops
// after that many body rows shows nothing of the rest.
OutputLimit hunkLineLimit(int lines);

// Where a run's standard error goes: into its output, nowhere, or kept apart
// from the output (read back once git has ended, at most 64 KiB).
enum class ErrorStream : quint8 { merged, discarded, apart };

// How long a reading run may take, the listings it starts with included:
// git that reads a repository file which never ends (a pipe named "config"
// or "HEAD", say) would otherwise hold its thread for good. Past it git is
// stopped and the run fails with `timeLimitMessage()`. A run for the user
// has no limit: a pull may wait on the network for as long as git does.
inline constexpr std::chrono::seconds readingTimeLimit{60};
// The limit reading runs take: `readingTimeLimit`, unless a test set another.
std::chrono::milliseconds readingTimeLimitInForce();
void setReadingTimeLimit(std::chrono::milliseconds limit);
// "git was stopped: it didn’t answer within 60 seconds".
QString timeLimitMessage();

using Deadline = std::chrono::steady_clock::time_point;

// How one git process is started and waited for.
struct Launch {
    RunKind kind = RunKind::reading;
    ErrorStream errors = ErrorStream::apart;
    // The folder git works in ("-C", put before the arguments): git looks for
    // the repository there and never above it (`environment`). Empty: git
    // runs where this process is and looks wherever it would.
    QString workTree;
    // Settings added to git's environment (`ConfigSetting`).
    QList<ConfigSetting> settings;
    OutputLimit enough;
    // Where git's output goes as it is read, on the waiting thread, instead
    // of into `Execution::output` (which then stays empty).
    OutputTaker take;
    const CancelFlag* cancel = nullptr;
    // When git is stopped and the run fails (`Execution::timedOut`); none:
    // it runs to its end.
    std::optional<Deadline> deadline;
};

// What one git process gave.
struct Execution {
    bool started = false;
    int status = -1;
    QByteArray output;
    QByteArray errors; // what git wrote to its standard error, when kept apart
    QString error;     // why git did not start, or why it was stopped
    bool timedOut = false; // stopped at its deadline (`error` says so)
};

// Starts `executable` with `arguments` in the environment of `launch` and
// waits for it to exit, as `run` does. With the other listings of
// `executeTogether`, the one way git is started.
Execution execute(const QString& executable, const QStringList& arguments, const Launch& launch);

// Starts one git process for each list of arguments at once, all with
// `launch`, and waits for each in turn on the calling thread: small listings
// that go side by side without holding another thread. A process not waited
// for yet that fills its pipe pauses until its turn.
std::vector<Execution> executeTogether(const QString& executable, const QList<QStringList>& argumentLists,
                                       const Launch& launch);

// Stops every reading git running now (SIGKILL): their runs end at once,
// failing. Until `resumeReadingRuns`, no reading git and no run for the user
// starts (they give -1 and "git wasn't run: the program is quitting"). A git
// the user started (a commit, a pull) is left to end on its own, so that it
// leaves no lock file behind. The program's quit calls it; tests resume.
// Any thread.
void stopReadingRuns();
void resumeReadingRuns();
// Whether the quit has stopped the reading runs (and no `resumeReadingRuns` followed).
bool readingRunsStopped();

// Why git does not take the folder it ran in for its repository's working
// tree, from the output of `git rev-parse --is-inside-work-tree --show-cdup
// … --show-toplevel` there (its first two lines are "true" and an empty one
// when it does; the last, the working tree git uses): none when it does, else
// `foreignWorkTreeMessage` of that last line. A `core.worktree` naming
// another folder would otherwise show that folder's changes on this one's
// files, and a discard would restore that folder's.
std::optional<QString> foreignWorkTree(QByteArrayView revParseOutput);
// "its working tree is another folder: FOLDER", FOLDER on one line.
QString foreignWorkTreeMessage(const QString& folder);

// Why no run for the user may start in `root`, as `git rev-parse
// --is-inside-work-tree --show-cdup --show-toplevel` there tells
// (`foreignWorkTree`); none where git takes `root` for the working tree, and
// where it can't say (no repository there: the run then gives git's own
// reason). Blocks like `run`, at most `readingTimeLimitInForce()`.
std::optional<QString> userRunRefusal(const QString& executable, const QString& root,
                                      const CancelFlag* cancel = nullptr);

// A reading run in `root` made ready to start, the one way every reading run
// is made: git's listings asked first (`GitReadOverrides::ask`, stopping at
// `deadline`), then the arguments to start git with (the overrides' options,
// then `arguments`) and its launch (`RunKind::reading`, looking for the
// repository in `root` alone, with the overrides' settings and `cancel`; no
// deadline, no limit and errors kept apart, for the caller to change). Or,
// where no reading git may start in `root`, why: a listing's failure (past
// the deadline, -1 and `timeLimitMessage()`; at the quit, the message that
// says so), a working tree elsewhere (-1 and `foreignWorkTreeMessage`), a
// filter driver that can't be switched off. Blocks like `run`.
struct Reading {
    QStringList arguments;
    Launch launch;
};
std::expected<Reading, Git::Result> prepareReading(const QString& executable, const QStringList& arguments,
                                                   const QString& root, const CancelFlag* cancel, Deadline deadline);

// Runs `executable` in `root` with the fixed prefix and `arguments`, for a
// `reading` run with the overrides git's listings give first
// (`GitReadOverrides::ask`: the repository's programs and those of each
// checked-out submodule, nested ones too, switched off, and a working tree
// that is not `root` refused); a listing that fails gives its result, and a
// driver that can't be switched off, or an inherited GIT_CONFIG_COUNT that
// is not a number, starts no git and gives -1 with a message saying git
// wasn't run; a run past its time limit gives -1 and `timeLimitMessage()`.
// A run for the user starts only where git takes `root` for the working
// tree: elsewhere it gives -1 and `foreignWorkTreeMessage`. Every run looks
// for the repository in `root` alone (`Launch::workTree`).
// Blocks until git exits (not until everything holding its output pipe has
// closed it), or until `enough` holds for its output. An absent executable gives (-1, "git isn't installed") and
// starts nothing. Once `cancel` is raised, git is killed within a few
// milliseconds (or never started) and the run gives (-1, nothing).
Git::Result run(const std::optional<QString>& executable, const QStringList& arguments, const QString& root,
                RunKind kind = RunKind::reading, const OutputLimit& enough = {}, const CancelFlag* cancel = nullptr);

// A reading run that may take long, as a search through a large tree does:
// made as `prepareReading` makes one (its listings within
// `readingTimeLimitInForce()`), with `arguments` after the overrides' options
// (they may name with "-C" a folder inside `root` for git to work in), but
// git itself runs without a time limit, until it ends, `take` wants no more,
// `cancel` is raised or the quit stops it. git's output goes to `take` as it
// comes (on this thread) and its errors nowhere. None once git has run,
// however it ended; else why no git ran (`prepareReading`'s refusal, or why
// git did not start). Blocks like `run`.
std::optional<Git::Result> stream(const QString& executable, const QStringList& arguments, const QString& root,
                                  const OutputTaker& take, const CancelFlag* cancel);

// `run` on the pool "Git runs", awaited from the calling thread.
QCoro::Task<Git::Result> runOnPool(QStringList arguments, QString root, RunKind kind, OutputLimit enough = {},
                                   std::optional<CancelFlag> cancel = std::nullopt);

} // namespace GitProcess
