#pragma once

#include "services/compare/FolderDiff.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace CompareTest {

// Runs `body` with permission bits in force: under root, as the user
// "nobody" (the folders on the way must then be open to all). Permission
// tests mean nothing to root.
inline void withoutRoot(const QStringList& openFolders, const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    for (const QString& folder : openFolders)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(::setegid(65534), 0);
    ASSERT_EQ(::seteuid(65534), 0);
    body();
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
}

// Overwrites one byte of a file in place, keeping its modification time.
inline void poke(const QString& path, qint64 offset, char byte)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat before;
    ASSERT_EQ(::stat(encoded.constData(), &before), 0);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &byte, 1, offset), 1);
    ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, encoded.constData(), times, 0), 0);
}

// Sets a file's modification time to whole seconds since 1970.
inline void setModified(const QString& path, qint64 seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// One line per entry: path, status, then the fields that are set.
inline QStringList lines(const FolderDiff::Result& result)
{
    QStringList out;
    for (const FolderDiff::Entry& entry : result.entries) {
        QString line = entry.path + u' ' + FolderDiff::Statuses::rawValue(entry.status);
        if (entry.isFolder)
            line += QStringLiteral(" folder files=%1").arg(entry.files);
        if (entry.leftSize)
            line += QStringLiteral(" L=%1").arg(*entry.leftSize);
        if (entry.rightSize)
            line += QStringLiteral(" R=%1").arg(*entry.rightSize);
        out << line;
    }
    return out;
}

} // namespace CompareTest
