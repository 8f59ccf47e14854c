#pragma once

#include "services/git/Git.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ThreadPools.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QList>
#include <QStringList>
#include <expected>
#include <functional>
#include <optional>

// The pieces behind `Git::runCapturingErrors`, shared by the git service's
// background work (status reads, diffs). Every function may run on any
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
// programs stay switched off (no fsmonitor, no filter drivers of its own).
// `forUser`: a run that changes the repository or the working tree, or that
// the user started; git runs as it would in the user's terminal, with the
// repository's filters and hooks, so what it stores or checks out is what
// the user's own git would store or check out.
enum class RunKind { reading, forUser };

// `inherited` with git's fixed entries set: no optional locks, no terminal
// prompts, "true" as the editor, C.UTF-8 messages, and ssh in batch mode with
// a connection time-out unless GIT_SSH_COMMAND is set already. A reading run
// also goes without GIT_CONFIG, which makes `git config` alone read another
// file: the listing of a repository's filter drivers must read what the
// other commands read.
QProcessEnvironment environment(QProcessEnvironment inherited, RunKind kind = RunKind::forUser);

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

// Enough once the output holds `lines` lines inside hunks (after an "@@"
// line and before the next "diff --git" line): a diff viewer that stops
// after that many body rows shows nothing of the rest.
OutputLimit hunkLineLimit(int lines);

// Where a run's standard error goes: into its output, nowhere, or kept apart
// from the output (read back once git has ended, at most 64 KiB).
enum class ErrorStream : quint8 { merged, discarded, apart };

// What one git process gave.
struct Execution {
    bool started = false;
    int status = -1;
    QByteArray output;
    QByteArray errors; // what git wrote to its standard error, when kept apart
    QString error;     // why git did not start
};

// Starts `executable` with `arguments` (no prefix of ours) in the environment
// of a run of `kind` with `settings` added, and waits for it to exit, as
// `run` does. The one way git is started.
Execution execute(const QString& executable, const QStringList& arguments, RunKind kind, ErrorStream errors,
                  const OutputLimit& enough = {}, const CancelFlag* cancel = nullptr,
                  const QList<ConfigSetting>& settings = {});

// Runs `executable` in `root` with the fixed prefix and `arguments`, for a
// `reading` run with the overrides git's listings give first
// (`GitReadOverrides::ask`: the repository's programs and those of each
// checked-out submodule, nested ones too, switched off); a listing that
// fails gives its result, and a driver that can't be switched off, or an
// inherited GIT_CONFIG_COUNT that is not a number, starts no git and gives -1
// with a message saying git wasn't run;
// blocks until git exits (not until everything holding its output pipe has
// closed it), or until `enough` holds for its output. An absent executable gives (-1, "git isn't installed") and
// starts nothing. Once `cancel` is raised, git is killed within a few
// milliseconds (or never started) and the run gives (-1, nothing).
Git::Result run(const std::optional<QString>& executable, const QStringList& arguments, const QString& root,
                RunKind kind = RunKind::reading, const OutputLimit& enough = {}, const CancelFlag* cancel = nullptr);

// `run` on the pool "Git runs", awaited from the calling thread.
QCoro::Task<Git::Result> runOnPool(QStringList arguments, QString root, RunKind kind, OutputLimit enough = {},
                                   std::optional<CancelFlag> cancel = std::nullopt);

} // namespace GitProcess
