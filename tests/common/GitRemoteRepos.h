#pragma once

#include "GitTestRepo.h"

#include <memory>

// Two clones of one bare repository on this machine, with a commit on
// "main": `local` is the user's repository (with "origin" and the upstream
// of "main" set), `other` moves the remote on. Both have a committer name of
// their own, so the program's git can commit, merge and rebase in them.
class GitRemoteRepos {
public:
    GitRemoteRepos()
    {
        seed.write(QStringLiteral("a.txt"), "one\n");
        seed.commitAll(QStringLiteral("first"));
        seed.git({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), seed.root(), bare()}, false,
                 seed.outside(QString()));
        for (GitTestRepo* clone : {&local, &other}) {
            clone->git({QStringLiteral("clone"), QStringLiteral("-q"), bare(), clone->root()}, false,
                       clone->outside(QString()));
            clone->git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
            clone->git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
        }
    }

    QString bare() const { return seed.outside(QStringLiteral("remote.git")); }

    // Commits `count` new files in `repo` (named after `prefix`).
    static void commitFiles(GitTestRepo& repo, const QString& prefix, int count)
    {
        for (int i = 1; i <= count; ++i) {
            repo.write(prefix + QString::number(i) + QStringLiteral(".txt"), "x\n");
            repo.commitAll(prefix + QString::number(i));
        }
    }

    // `count` new commits on the remote's "main", made in `other`.
    void advanceRemote(int count, const QString& prefix = QStringLiteral("remote"))
    {
        commitFiles(other, prefix, count);
        other.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    }

    QString head(const GitTestRepo& repo) const
    {
        return repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    }
    QString remoteHead() const
    {
        return seed.git({QStringLiteral("rev-parse"), QStringLiteral("main")}, false, bare()).trimmed();
    }

    GitTestRepo seed;
    GitTestRepo local{false};
    GitTestRepo other{false};
};
