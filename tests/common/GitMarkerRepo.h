#pragma once

#include "GitTestRepo.h"
#include "ScopedGitSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <initializer_list>
#include <optional>

// A repository beside a script, "mark.sh ROLE", that leaves the marker
// "ran-ROLE" for each program git runs through it and passes its input on.
class MarkerRepo : public GitTestRepo {
public:
    MarkerRepo()
    {
        QDir().mkpath(outside(QStringLiteral("markers")));
        QFile script(markerScript());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran-$1\"\ncat\n");
        script.close();
        QFile::setPermissions(markerScript(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString markerScript() const { return outside(QStringLiteral("markers/mark.sh")); }

    QStringList markers() const
    {
        return QDir(outside(QStringLiteral("markers"))).entryList({QStringLiteral("ran-*")}, QDir::Files, QDir::Name);
    }
    void clearMarkers() const
    {
        for (const QString& marker : markers())
            QFile::remove(outside(QStringLiteral("markers/") + marker));
    }

    // Timestamps two seconds on, so git cannot trust the index's for them.
    static void postdateAt(const QStringList& files)
    {
        for (const QString& name : files) {
            QFile file(name);
            EXPECT_TRUE(file.open(QIODevice::ReadWrite)) << name.toStdString();
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(2), QFileDevice::FileModificationTime);
        }
    }

protected:
    void postdate(std::initializer_list<const char*> files) const
    {
        QStringList paths;
        for (const char* name : files)
            paths.append(path(QLatin1String(name)));
        postdateAt(paths);
    }
    static void writeAt(const QString& file, const QByteArray& contents)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(contents);
    }
};

// A stand-in "ssh" first on PATH for the life of the object, which leaves the
// marker "ran-ssh" among `repo`'s markers and fails, with GIT_SSH_COMMAND
// unset: the program's own ssh command reaches it too.
class StandInSsh {
public:
    explicit StandInSsh(const MarkerRepo& repo)
    {
        const QString bin = repo.outside(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile ssh(bin + QStringLiteral("/ssh"));
        EXPECT_TRUE(ssh.open(QIODevice::WriteOnly));
        ssh.write("#!/bin/sh\ntouch \"" + QFile::encodeName(repo.outside(QStringLiteral("markers"))) + "/ran-ssh\"\nexit 255\n");
        ssh.close();
        QFile::setPermissions(ssh.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path.emplace("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
        m_command.emplace("GIT_SSH_COMMAND", std::nullopt);
    }

private:
    std::optional<ScopedEnvironment> m_path;
    std::optional<ScopedEnvironment> m_command;
};
