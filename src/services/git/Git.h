#pragma once

#include "platform/Setting.h"
#include "services/git/RepoStatus.h"
#include "support/Async.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

// The process-wide git service: which repository holds a folder, the last
// status read for each repository, staging single files, the busy label of
// each repository and the switch that hides git-ignored items. The instance
// lives on the main thread.
//
// Its static members run git and read what it prints; they keep no state and
// may be called from any thread (the awaited ones resume on the caller's
// thread). The implementation is split by concern: Git.cpp (the service),
// GitRunner.cpp (finding and running git, tidying its errors),
// GitStatusReader.cpp (reading the porcelain status) and GitDiff.cpp.
class Git : public QObject {
    Q_OBJECT
public:
    // What one git run gave: its exit status (-1 when git did not start) and
    // everything it wrote to its standard output and error, in order.
    struct Result {
        int status = -1;
        QString output;
        bool operator==(const Result&) const = default;
    };

    // The service's declared settings; the service follows changes made
    // through them.
    struct Stored {
        Setting<bool> hideIgnored; // "hideIgnored" (off)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static Git& shared();

    // Running git

    // The git executable's absolute path, looked up once per process; none
    // when no usable git was found.
    static const std::optional<QString>& executable();
    // Runs git in the repository `root` with the fixed prefix and environment
    // and the given arguments, off the calling thread. Never fails otherwise:
    // a missing git gives (-1, "git isn't installed").
    static QCoro::Task<Result> runCapturingErrors(QStringList arguments, QString root);
    // git's output reduced to a short message fit for a notice; never empty.
    static QString tidy(const QString& output);

    // Repository status

    // Reads and parses the status of the repository at `root` off the calling
    // thread; none when git failed.
    static QCoro::Task<std::optional<RepoStatus>> readStatus(QString root);
    // The status of `git status --porcelain=v1 -z -b --ignored` output; the
    // operation is left absent.
    static RepoStatus parse(const QString& text, const QString& root);
    // "Rebasing", "Merging" or "Cherry-picking" while such an operation is in
    // progress in the repository at `root`.
    static std::optional<QString> operation(const QString& root);

    // Diffs

    // The unified diff of one status entry, made up for untracked entries;
    // possibly empty. Runs off the calling thread.
    static QCoro::Task<QString> diff(RepoStatus::File file, QString root);
    // The diff that adds every file of an untracked folder: at most
    // `untrackedFolderSections` files, hidden ones skipped.
    static QString untrackedFolderDiff(const QString& folder, const QString& path);

    // Files inside an untracked folder of this size and more show as binary;
    // a single untracked file of this size and more is not read.
    static constexpr qint64 untrackedTextLimit = 200'000;
    static constexpr int untrackedFolderSections = 40;

    // The service (main thread)

    // The innermost folder at or above `folder` (never "/") that holds an
    // entry ".git"; answers are remembered for the life of the process.
    std::optional<QString> root(const QString& folder) const;
    // The last status read for the repository holding `folder`; none outside
    // a repository or before its first read finished. Never starts a read.
    std::optional<RepoStatus> status(const QString& folder) const;
    // Re-reads the status of the repository holding `folder` in the
    // background and publishes it when it changed. A newer refresh of the
    // same repository supersedes a running one.
    void refresh(const QString& folder);
    // Stages (`stage`) or unstages one entry, then refreshes the repository.
    QCoro::Task<> setStaged(bool stage, RepoStatus::File file, QString root);

    // The last status of each repository root ever refreshed.
    const QHash<QString, RepoStatus>& repos() const { return m_repos; }
    // The label of the git action running in each repository root.
    const QHash<QString, QString>& busy() const { return m_busy; }
    void setBusy(const QHash<QString, QString>& busy);

    bool hidesIgnored() const { return m_hidesIgnored; }
    // Stores the switch under "hideIgnored" on every call; notifies only on change.
    void setHidesIgnored(bool hides);

signals:
    // The status of `root` in `repos` was added or replaced by a different one.
    void reposChanged(const QString& root);
    // ... and its ignored paths differ from those stored before.
    void ignoredChanged(const QString& root);
    void busyChanged();
    void hidesIgnoredChanged();

private:
    Git();
    // Takes a new value of the switch, notifying when it differs.
    void adoptHidesIgnored(bool hides);
    // Reads a status header line (after "## ") into the branch and its counts.
    static void parseBranch(QStringView line, RepoStatus& status);
    QCoro::Task<> performRefresh(QString root, Async::Generation::Token refresh);
    void publish(const QString& root, RepoStatus status);

    QHash<QString, RepoStatus> m_repos;
    QHash<QString, QString> m_busy;
    bool m_hidesIgnored = false;
    mutable QHash<QString, std::optional<QString>> m_roots;
    Async::Generations<QString> m_refreshes; // only the newest refresh of a root publishes
};
