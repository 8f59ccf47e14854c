#pragma once

#include "GitTestRepo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <initializer_list>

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
