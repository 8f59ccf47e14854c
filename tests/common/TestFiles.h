#pragma once

#include "platform/files/Trash.h"
#include "platform/metadata/MetadataQuery.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Writes a file whole, making its folder first.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Leaves a Unix socket at `path` (bound, then closed: the file stays).
inline void makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = Paths::encoded(path);
    ASSERT_LT(size_t(bytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0);
}

// The contents of the files in the home Trash.
inline QList<QByteArray> trashedContents()
{
    QList<QByteArray> contents;
    const QString files = Trash::filesFolder(Trash::homeTrash());
    for (const QString& name : QDir(files).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(files + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            contents.append(file.readAll());
    }
    return contents;
}

// Stands in for the machine's home folder and volumes while a test runs.
struct LocalComputer {
    explicit LocalComputer(const QString& root) { MetadataQuery::setLocalComputerScopes(QStringList{root}); }
    ~LocalComputer() { MetadataQuery::setLocalComputerScopes(std::nullopt); }
    LocalComputer(const LocalComputer&) = delete;
    LocalComputer& operator=(const LocalComputer&) = delete;
};
