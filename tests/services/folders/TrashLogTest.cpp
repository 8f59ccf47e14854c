/*
 * Checks the log that maps each trashed item's path to the place it came from, kept as one JSON
 * object in a file. Tests record and look up through a TrashLog, then read the file's raw bytes to
 * see what was really written. A second TrashLog on the same path stands for the next start of the
 * program, since loading is when records of vanished items are dropped. Damaged files must survive
 * under another name.
 */
#include "TestFiles.h"
#include "services/folders/TrashLog.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a missing log fails the comparisons that follow
// and does not stop the test.
QByteArray logBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


// Returns bare file names. Callers join them with tree.path(), which works because their log lies
// directly in the tree root.
QStringList setAside(const QString& logPath)
{
    const QFileInfo info(logPath);
    return info.dir().entryList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
}

} // namespace

TEST(TrashLog, firstRecordCreatesFolderAndFile)
{
    TempTree tree(QStringLiteral("trash/a.txt\n"));
    const QString logPath = tree.path(QStringLiteral("data/Tollin/trash-log.json"));
    TrashLog log(logPath);
    EXPECT_TRUE(log.trashedItems().isEmpty());
    // Looking at an empty log must not create its file or folder; only the first record does.
    EXPECT_FALSE(QFile::exists(logPath));

    const QString trashed = tree.path(QStringLiteral("trash/a.txt"));
    log.record(trashed, QStringLiteral("/home/u/a.txt"));
    const QJsonObject written = QJsonDocument::fromJson(logBytes(logPath)).object();
    EXPECT_EQ(written.value(trashed).toString(), QStringLiteral("/home/u/a.txt"));
    // The object is written compactly, on a single line.
    EXPECT_FALSE(logBytes(logPath).contains('\n'));
    EXPECT_EQ(log.trashedItems(), QStringList{trashed});
    EXPECT_EQ(log.original(trashed), QStringLiteral("/home/u/a.txt"));
    EXPECT_FALSE(log.original(tree.path(QStringLiteral("trash/never.txt"))));

    // A second trashing under the same path replaces the former place.
    log.record(trashed, QStringLiteral("/home/u/b.txt"));
    EXPECT_EQ(log.original(trashed), QStringLiteral("/home/u/b.txt"));
}

TEST(TrashLog, emptiedItemsDropOut)
{
    TempTree tree(QStringLiteral("trash/a.txt\ntrash/b.txt\n"));
    const QString logPath = tree.path(QStringLiteral("trash-log.json"));
    const QString a = tree.path(QStringLiteral("trash/a.txt"));
    const QString b = tree.path(QStringLiteral("trash/b.txt"));
    {
        TrashLog log(logPath);
        log.record(a, QStringLiteral("/x/a.txt"));
        log.record(b, QStringLiteral("/x/b.txt"));
        // The item vanishes while the log is open. trashedItems() looks at the disk and leaves it
        // out, but the record itself stays in memory until the log is loaded again.
        QFile::remove(a);
        EXPECT_EQ(log.trashedItems(), QStringList{b});
        // Put Back still knows where a gone item came from.
        EXPECT_EQ(log.original(a), QStringLiteral("/x/a.txt"));
    }
    const QByteArray before = logBytes(logPath);
    TrashLog next(logPath);
    EXPECT_FALSE(next.original(a));
    EXPECT_EQ(logBytes(logPath), before); // pruning alone writes nothing
    // Forgetting a path that was never recorded still writes the log. That carries the earlier
    // pruning to disk, so only b is left in the file.
    next.forget(QStringLiteral("/never/recorded"));
    const QJsonObject after = QJsonDocument::fromJson(logBytes(logPath)).object();
    EXPECT_EQ(after.keys(), QStringList{b});
}

TEST(TrashLog, linksInTheTrashKeepTheirRecords)
{
    // Both links lead nowhere. A check that follows links would take them for gone, so the test
    // asks for them once through the open log and again after reloading, when pruning happens.
    TempTree tree(QStringLiteral("trash/broken -> /nowhere/at/all\ntrash/relative -> ../missing\n"));
    const QString logPath = tree.path(QStringLiteral("trash-log.json"));
    const QString broken = tree.path(QStringLiteral("trash/broken"));
    const QString relative = tree.path(QStringLiteral("trash/relative"));
    {
        TrashLog log(logPath);
        log.record(broken, QStringLiteral("/home/u/broken"));
        log.record(relative, QStringLiteral("/home/u/relative"));
        EXPECT_EQ(log.trashedItems().size(), 2);
    }
    TrashLog reloaded(logPath);
    EXPECT_EQ(reloaded.original(broken), QStringLiteral("/home/u/broken"));
    EXPECT_EQ(reloaded.original(relative), QStringLiteral("/home/u/relative"));
}

TEST(TrashLog, unreadableFilesAreSetAsideNotOverwritten)
{
    // Three ways to be unusable: broken syntax, JSON that is not an object, and an object whose
    // value is not a string. A single bad value is enough to reject the whole file.
    const struct {
        const char* label;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"a\": "},
        {"an array", "[\"a\", \"b\"]"},
        {"a number value", "{\"/t/a\": 3}"},
    };
    for (const auto& c : cases) {
        TempTree tree(QStringLiteral("trash/a.txt\n"));
        const QString logPath = tree.path(QStringLiteral("trash-log.json"));
        writeFile(logPath, c.content);
        TrashLog log(logPath);
        EXPECT_TRUE(log.trashedItems().isEmpty()) << c.label;
        log.record(tree.path(QStringLiteral("trash/a.txt")), QStringLiteral("/x/a.txt"));
        // Exactly one copy is set aside, with its bytes unchanged, and the new record goes into a
        // fresh, valid file under the usual name.
        const QStringList aside = setAside(logPath);
        ASSERT_EQ(aside.size(), 1) << c.label;
        EXPECT_EQ(logBytes(tree.path(aside.first())), c.content) << c.label;
        EXPECT_TRUE(QJsonDocument::fromJson(logBytes(logPath)).isObject()) << c.label;
    }
}

TEST(TrashLog, acceptsEscapedSlashes)
{
    TempTree tree(QStringLiteral("trash/a.txt\n"));
    const QString logPath = tree.path(QStringLiteral("trash-log.json"));
    QString escaped = tree.path(QStringLiteral("trash/a.txt"));
    // JSON allows "\/" for a slash. The key must be compared after unescaping, or the lookup by
    // the plain path would miss it.
    escaped.replace(u'/', QStringLiteral("\\/"));
    writeFile(logPath, QStringLiteral("{\"%1\":\"\\/home\\/u\\/a.txt\"}").arg(escaped).toUtf8());
    TrashLog log(logPath);
    EXPECT_EQ(log.original(tree.path(QStringLiteral("trash/a.txt"))), QStringLiteral("/home/u/a.txt"));
}

TEST(TrashLog, sharedLogLivesInTheDataFolder)
{
    EXPECT_EQ(TrashLog::defaultFilePath(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + QStringLiteral("/Tollin/trash-log.json"));
    // Every call must give the same object; the listing tests depend on it when they record an
    // item and expect the loader to see it.
    EXPECT_EQ(&TrashLog::shared(), &TrashLog::shared());
}
