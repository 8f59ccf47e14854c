#include "platform/files/FileSystem.h"

#include "TreeBuilder.h"
#include "support/Paths.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Which folder refused a move, given the folders the process may not change:
// the one the item leaves is asked first, then the one it enters, then the
// item itself when it is a folder changing parents.
TEST(FileSystem, aRefusedMoveBlamesTheFolderThatRefused)
{
    TempTree tree(QStringLiteral("from/file.txt = f\nfrom/folder/\nto/"));
    const QString from = tree.path(QStringLiteral("from")), to = tree.path(QStringLiteral("to"));
    const QString file = tree.path(QStringLiteral("from/file.txt")), folder = tree.path(QStringLiteral("from/folder"));
    const struct {
        int code;
        QString item;
        QSet<QString> refusing;
        QString blamed;
    } cases[] = {
        {EPERM, file, {from}, from},
        {EACCES, file, {to}, to},
        {EACCES, file, {from, to}, from},
        {EACCES, folder, {folder}, folder},
        {EPERM, file, {}, from}, // a sticky folder keeps others' items
        {EACCES, file, {}, to},
    };
    for (const auto& entry : cases) {
        const QString target = Paths::appending(to, Paths::fileName(entry.item));
        const auto mayChange = [&](const QString& path) { return !entry.refusing.contains(path); };
        EXPECT_EQ(FileSystem::refusingFolder(entry.code, entry.item, target, mayChange), entry.blamed)
            << entry.code << ' ' << entry.item.toStdString();
    }
}

} // namespace
