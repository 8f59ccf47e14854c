#include "services/fileops/RenameRecords.h"

#include "platform/settings/AppPaths.h"
#include "services/fileops/FileOperations.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "UndoSteps.h"
#include "FileOperationsFixture.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QCoroTask>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entries of `folder` (names as the system gives them) with their
// contents, as "name=content", sorted.
QStringList folderState(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        found.append(name + u'=' + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
    }
    found.sort();
    return found;
}

QStringList recordNames(const QString& records)
{
    return QDir(records).entryList(QDir::Files | QDir::Hidden);
}

// The record of `items` as a process killed while renaming leaves it: whole,
// and held by nobody.
QString abandonedRecord(const QList<RenameRecords::Item>& items, const QString& records)
{
    auto record = RenameRecords::begin(items, records);
    if (!record)
        return {};
    const QString path = (*record)->path();
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    record->reset();
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

// At start, the items of a record left by a process that died are settled
// from any state the batch can have been killed in: every item ends at its
// old or its new name, nothing is replaced, and nothing stays hidden unless
// both its names are taken.
TEST(RenameRecords, aDeadProcesssRecordLeavesEveryItemAtItsOldOrNewName)
{
    // An item: old name, hidden name, new name.
    using Plan = QList<std::array<const char*, 3>>;
    const Plan caseOnly{{"f1.txt", ".tollin-rename-1", "F1.txt"},
                        {"f2.txt", ".tollin-rename-2", "F2.txt"},
                        {"f3.txt", ".tollin-rename-3", "F3.txt"}};
    const Plan swap{{"a", ".tollin-rename-1", "b"}, {"b", ".tollin-rename-2", "a"}};
    const Plan rotation{{"x1", ".tollin-rename-1", "x2"}, {"x2", ".tollin-rename-2", "x3"}, {"x3", ".tollin-rename-3", "x1"}};
    const struct {
        const char* what;
        Plan plan;
        const char* tree;
        QStringList after;
        bool recordStays = false;
    } cases[] = {
        {"case only: killed before the first move", caseOnly, "f1.txt = 1\nf2.txt = 2\nf3.txt = 3\n",
         {"f1.txt=1", "f2.txt=2", "f3.txt=3"}},
        {"case only: killed while items left their names", caseOnly, ".tollin-rename-1 = 1\nf2.txt = 2\nf3.txt = 3\n",
         {"F1.txt=1", "f2.txt=2", "f3.txt=3"}},
        {"case only: killed with every item hidden", caseOnly,
         ".tollin-rename-1 = 1\n.tollin-rename-2 = 2\n.tollin-rename-3 = 3\n", {"F1.txt=1", "F2.txt=2", "F3.txt=3"}},
        {"case only: killed while items took their new names", caseOnly, "F1.txt = 1\n.tollin-rename-2 = 2\n.tollin-rename-3 = 3\n",
         {"F1.txt=1", "F2.txt=2", "F3.txt=3"}},
        {"case only: killed after the last move", caseOnly, "F1.txt = 1\nF2.txt = 2\nF3.txt = 3\n",
         {"F1.txt=1", "F2.txt=2", "F3.txt=3"}},
        {"case only: a new name taken meanwhile sends the hidden items back", caseOnly,
         ".tollin-rename-1 = 1\n.tollin-rename-2 = 2\nF2.txt = other\nf3.txt = 3\n",
         {"F2.txt=other", "f1.txt=1", "f2.txt=2", "f3.txt=3"}},
        {"case only: both names taken keeps the item hidden and the record", caseOnly,
         ".tollin-rename-1 = 1\nf1.txt = old\nF1.txt = new\nf2.txt = 2\nf3.txt = 3\n",
         {".tollin-rename-1=1", "F1.txt=new", "f1.txt=old", "f2.txt=2", "f3.txt=3"}, true},
        {"swap: killed after the first item left its name", swap, ".tollin-rename-1 = A\nb = B\n", {"a=A", "b=B"}},
        {"swap: killed with both hidden", swap, ".tollin-rename-1 = A\n.tollin-rename-2 = B\n", {"a=B", "b=A"}},
        {"swap: killed after the first took its new name", swap, "b = A\n.tollin-rename-2 = B\n", {"a=B", "b=A"}},
        {"swap: done", swap, "a = B\nb = A\n", {"a=B", "b=A"}},
        {"rotation: killed while items left their names", rotation, ".tollin-rename-1 = 1\n.tollin-rename-2 = 2\nx3 = 3\n",
         {"x1=1", "x2=2", "x3=3"}},
        {"rotation: killed while items took their new names", rotation, "x2 = 1\n.tollin-rename-2 = 2\n.tollin-rename-3 = 3\n",
         {"x1=3", "x2=1", "x3=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree(QString::fromUtf8(c.tree));
        const QString records = tree.path(QStringLiteral(".records"));
        QList<RenameRecords::Item> items;
        for (const auto& [oldName, hiddenName, newName] : c.plan)
            items.append({tree.path(QString::fromUtf8(oldName)), tree.path(QString::fromUtf8(hiddenName)),
                          tree.path(QString::fromUtf8(newName))});
        ASSERT_FALSE(abandonedRecord(items, records).isEmpty());

        RenameRecords::settleAbandoned(records);
        QStringList state = folderState(tree.root());
        state.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral(".records=")); });
        EXPECT_EQ(state, c.after);
        EXPECT_EQ(recordNames(records).size(), c.recordStays ? 1 : 0);
    }
}

// Paths keep their bytes through the record; a record being written by a
// process that died goes once it has been left alone, one that is not JSON
// is set aside, and a record that a running batch holds is left alone.
TEST(RenameRecords, recordsKeepBytesAndLiveOnesAreLeftAlone)
{
    TempTree tree;
    const QString records = tree.path(QStringLiteral("records"));
    const QString folder = tree.root();
    const QString odd = Paths::decoded(QByteArray("f\xff\xfe.txt"));
    const QString oddNew = Paths::decoded(QByteArray("F\xff\xfe.txt"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        const int fd = ::open(Paths::encoded(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    write(Paths::appending(folder, QStringLiteral(".tollin-rename-odd")), "odd");
    ASSERT_FALSE(abandonedRecord({{Paths::appending(folder, odd), Paths::appending(folder, QStringLiteral(".tollin-rename-odd")),
                                   Paths::appending(folder, oddNew)}},
                                 records)
                     .isEmpty());
    write(Paths::appending(records, QStringLiteral("broken.json")), "{\"items\": [");
    write(Paths::appending(records, QStringLiteral("dead.json.writing")), "{");

    // A running batch: its record held, one item hidden.
    write(Paths::appending(folder, QStringLiteral(".tollin-rename-live")), "live");
    auto live = RenameRecords::begin({{Paths::appending(folder, QStringLiteral("live")),
                                       Paths::appending(folder, QStringLiteral(".tollin-rename-live")),
                                       Paths::appending(folder, QStringLiteral("LIVE"))}},
                                     records);
    ASSERT_TRUE(live.has_value());

    QDateTime now = QDateTime::currentDateTimeUtc();
    Clock::setNowForTesting([&now] { return now; });
    RenameRecords::settleAbandoned(records);
    struct stat info {};
    EXPECT_EQ(::lstat(Paths::encoded(Paths::appending(folder, oddNew)).constData(), &info), 0);
    EXPECT_FALSE(QFile::exists(Paths::appending(folder, QStringLiteral(".tollin-rename-odd"))));
    EXPECT_TRUE(QFile::exists(Paths::appending(folder, QStringLiteral(".tollin-rename-live"))));
    const QString liveName = Paths::fileName((*live)->path());
    const auto remaining = [&] {
        QStringList names = recordNames(records);
        names.replaceInStrings(QRegularExpression(QStringLiteral("^broken\\.json\\.corrupt-.*")), QStringLiteral("set aside"));
        names.replaceInStrings(liveName, QStringLiteral("live"));
        names.sort();
        return names;
    };
    EXPECT_EQ(remaining(), (QStringList{"dead.json.writing", "live", "set aside"}));

    now = now.addSecs(60);
    RenameRecords::settleAbandoned(records);
    Clock::setNowForTesting({});
    EXPECT_EQ(remaining(), (QStringList{"live", "set aside"}));
    EXPECT_TRUE(QFile::exists(Paths::appending(folder, QStringLiteral(".tollin-rename-live"))));

    live->reset();
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("set aside")});
    ::unlink(Paths::encoded(Paths::appending(folder, oddNew)).constData()); // a name Qt's own removal would miss
}

namespace {

class BatchRenameRecords : public FileOperationsFixture {};

} // namespace

// A batch, its undo and its redo keep a record while they run and remove it
// when done; when no record can be written, nothing is renamed.
TEST_F(BatchRenameRecords, aBatchRunsOnlyWithItsRecord)
{
    TempTree tree(QStringLiteral("a = A\nb = B\n"));
    const QList<BatchRename::Entry> swap{{tree.path(QStringLiteral("a")), QStringLiteral("b"), std::nullopt},
                                         {tree.path(QStringLiteral("b")), QStringLiteral("a"), std::nullopt}};
    ASSERT_EQ(QCoro::waitFor(ops().rename(swap, &undo)).size(), 2);
    undoAndWait(undo);
    redoAndWait(undo);
    EXPECT_EQ(folderState(tree.root()), (QStringList{"a=B", "b=A"}));
    EXPECT_TRUE(QDir(RenameRecords::folder()).exists());
    EXPECT_EQ(recordNames(RenameRecords::folder()), QStringList());
    EXPECT_TRUE(errors.isEmpty());

    // The records' folder is a file: the rename stops before anything moves.
    ASSERT_TRUE(QDir(RenameRecords::folder()).removeRecursively());
    TreeBuilder::build(AppPaths::dataDirectory(), QStringLiteral("Renames = not a folder\n"));
    EXPECT_TRUE(QCoro::waitFor(ops().rename(swap, &undo)).isEmpty());
    EXPECT_EQ(folderState(tree.root()), (QStringList{"a=B", "b=A"}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The rename couldn’t be started."))) << errors[0].toStdString();
    QFile::remove(RenameRecords::folder());
}

// The child process of the test below: renames every file of a folder to its
// name in capitals, in one batch, until it is killed.
TEST(RenameRecordsChild, renamesAFolder)
{
    const QString folder = qEnvironmentVariable("TOLLIN_TEST_RENAME_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by killsABatchMidway";
    qputenv("XDG_DATA_HOME", qgetenv("TOLLIN_TEST_RENAME_DATA"));
    QList<BatchRename::Entry> entries;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        entries.append({Paths::appending(folder, name), name.toUpper(), std::nullopt});
    QCoro::waitFor(FileOperations::shared().rename(entries, nullptr));
}

// A real process killed in the middle of a batch leaves every file at its
// old or its new name once the records are settled.
TEST(RenameRecords, killsABatchMidway)
{
    constexpr int count = 2000;
    TempTree tree(QStringLiteral("files/\ndata/\ntemporary/\n"));
    const QString folder = tree.path(QStringLiteral("files"));
    for (int i = 0; i < count; ++i) {
        QFile file(Paths::appending(folder, QStringLiteral("f%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(i));
    }
    const QString records = tree.path(QStringLiteral("data/Tollin/Renames"));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QStringLiteral("TOLLIN_TEST_RENAME_FOLDER"), folder);
    environment.insert(QStringLiteral("TOLLIN_TEST_RENAME_DATA"), tree.path(QStringLiteral("data")));
    environment.insert(QStringLiteral("TMPDIR"), tree.path(QStringLiteral("temporary")));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RenameRecordsChild.renamesAFolder")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed as soon as the first item has left its name (or when the batch
    // is over before that is seen).
    const QString first = Paths::appending(folder, QStringLiteral("f0.txt"));
    waitUntil([&] { return !QFile::exists(first) || child.state() == QProcess::NotRunning; }, 60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    RenameRecords::settleAbandoned(records);
    const QStringList listed = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QSet<QString> names(listed.cbegin(), listed.cend());
    EXPECT_EQ(names.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString oldName = QStringLiteral("f%1.txt").arg(i);
        const QString newName = oldName.toUpper();
        const bool atOld = names.contains(oldName);
        ASSERT_NE(atOld, names.contains(newName)) << oldName.toStdString();
        QFile file(Paths::appending(folder, atOld ? oldName : newName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(file.readAll(), QByteArray::number(i));
    }
    EXPECT_EQ(recordNames(records), QStringList());
}
