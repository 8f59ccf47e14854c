#pragma once

#include "services/git/Git.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void PrintTo(const RepoStatus::File& file, std::ostream* out)
{
    *out << '{' << file.path.toStdString() << ' ' << RepoStatus::text(file.change).toStdString()
         << (file.isStaged ? " staged" : "") << (file.hasUnstaged ? " unstaged" : "") << '}';
}

inline void PrintTo(const Git::Result& result, std::ostream* out)
{
    *out << '(' << result.status << ", \"" << result.output.toStdString() << "\")";
}

// A temporary git repository made and changed with the real git, without any
// of the program's own settings: what a user's repository looks like.
class GitTestRepo {
public:
    // `init`: whether to run `git init` (a plain folder otherwise).
    explicit GitTestRepo(bool init = true)
        : m_root(QDir(m_dir.path()).canonicalPath() + QStringLiteral("/repo"))
    {
        QDir().mkpath(m_root);
        if (init)
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    }

    const QString& root() const { return m_root; }
    QString path(const QString& relative) const { return m_root + u'/' + relative; }
    // A folder beside the repository, for remotes, scripts and markers.
    QString outside(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    // Runs git in `folder` (the repository by default); returns its standard
    // output and fails the test on a non-zero exit unless `mayFail`.
    QString git(const QStringList& arguments, bool mayFail = false, const QString& folder = {}) const
    {
        QProcess process;
        process.setProgram(QStringLiteral("git"));
        process.setArguments(QStringList{QStringLiteral("-C"), folder.isEmpty() ? m_root : folder,
                                         QStringLiteral("-c"), QStringLiteral("user.name=Test"),
                                         QStringLiteral("-c"), QStringLiteral("user.email=test@example.com"),
                                         QStringLiteral("-c"), QStringLiteral("commit.gpgsign=false"),
                                         QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always")}
                             + arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        process.waitForFinished(60000);
        if (!mayFail) {
            EXPECT_EQ(process.exitCode(), 0) << "git " << arguments.join(u' ').toStdString() << ": "
                                             << process.readAllStandardError().toStdString();
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    void write(const QString& relative, const QByteArray& contents) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(contents);
    }

    void commitAll(const QString& message = QStringLiteral("commit"))
    {
        git({QStringLiteral("add"), QStringLiteral("-A")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    // Overwrites the loose object named by `revision` with bytes git cannot
    // inflate; returns the object's id.
    QString corruptObject(const QString& revision) const
    {
        const QString id = git({QStringLiteral("rev-parse"), revision}).trimmed();
        const QString object = path(QStringLiteral(".git/objects/") + id.left(2) + u'/' + id.mid(2));
        QFile::setPermissions(object, QFile::ReadOwner | QFile::WriteOwner);
        QFile file(object);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << object.toStdString();
        file.write("not a git object");
        return id;
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};
