#pragma once

#include "platform/files/Trash.h"
#include "platform/metadata/MetadataQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <gtest/gtest.h>

// Writes a file whole, making its folder first.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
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
