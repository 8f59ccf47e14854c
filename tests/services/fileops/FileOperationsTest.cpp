/*
 * Runs the file operations on real temporary trees and checks the disk, the messages, the toasts
 * and the undo steps after each. An operation answers with the items it got done, stops at its
 * first failure and registers one undo step for the done part, or none if nothing changed. The
 * fixture gives the undo manager and the collected errors, while the Trash, its log and the toasts
 * are shared by the process, so tests pick out their own items by path. Most tests wait for an
 * operation's answer, then for undo or redo to settle, before they look at the disk.
 */
#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "UndoSteps.h"
#include "FileOperationsFixture.h"
#include "ImmutableFolder.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoroTask>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    // A file that is missing reads as empty, so a comparison with some text also proves that the
    // file is there.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Has to be true for a broken symbolic link as well: the test of same names asks it about one in
// the Trash.
bool isThere(const QString& path)
{
    return FileSystem::exists(path);
}

class FileOperationsTest : public FileOperationsFixture {
protected:
    // The number of all toasts on show, not a difference from before; the tests that expect
    // exactly 1 rely on starting without any.
    static qsizetype newToasts() { return Toasts::shared().items().size(); }
};

// A second volume (the shared-memory file system) for moves and trashes across
// volumes; empty where it is missing or on the same volume.
QString otherVolumeFolder(const QString& near)
{
    const QString shm = QStringLiteral("/dev/shm");
    // Beside being there, the folder must lie on another volume than `near`, as a move within one
    // volume would not copy, and this process must be able to write to it.
    if (!FileSystem::exists(shm) || FileOperations::isSameVolume(shm, near) || ::access("/dev/shm", W_OK) != 0)
        return {};
    return shm;
}

} // namespace

TEST(FileOperationsNames, firstFreeNameOfTheWantedShape)
{
    // `present` uses the notation of the test trees, where a slash at the end makes a folder. With
    // copySuffix the wanted name itself is not taken even when it is free: report.pdf in an empty
    // folder gives “report copy.pdf”. Numbers start at 2 and the first gap is used, so with 3
    // taken and 2 free the answer is 2. Only the last extension is split off, and the dot that
    // starts .env does not begin one.
    const struct {
        const char* wanted;
        bool copySuffix;
        QStringList present;
        const char* result;
    } cases[] = {
        {"untitled folder", false, {}, "untitled folder"},
        {"untitled folder", false, {"untitled folder/"}, "untitled folder 2"},
        {"untitled folder", false, {"untitled folder/", "untitled folder 2/"}, "untitled folder 3"},
        {"untitled folder", false, {"untitled folder/", "untitled folder 3/"}, "untitled folder 2"},
        {"report.pdf", true, {"report.pdf"}, "report copy.pdf"},
        {"report.pdf", true, {"report.pdf", "report copy.pdf"}, "report copy 2.pdf"},
        {"report.pdf", true, {}, "report copy.pdf"},
        {"report copy.pdf", true, {"report copy.pdf"}, "report copy copy.pdf"},
        {"Archive.zip", false, {"Archive.zip"}, "Archive 2.zip"},
        {"archive.tar.gz", true, {"archive.tar.gz"}, "archive.tar copy.gz"},
        {"Projects", true, {"Projects/"}, "Projects copy"},
        {".env", true, {".env"}, ".env copy"},
        // Names differ by case on this file system.
        {"untitled folder", false, {"Untitled Folder/"}, "untitled folder"},
    };
    for (const auto& item : cases) {
        // Each name is put in quotes on a line of its own, as several of them contain spaces.
        QStringList lines;
        for (const QString& name : item.present)
            lines << u'"' + name + u'"';
        TempTree tree(lines.join(u'\n'));
        const QString wanted = tree.path(QString::fromUtf8(item.wanted));
        EXPECT_EQ(FileOperations::uniqueURL(wanted, item.copySuffix), tree.path(QString::fromUtf8(item.result)))
            << item.wanted << " " << item.present.join(u',').toStdString();
    }

    // A broken symbolic link takes its name as much as any item.
    TempTree links(QStringLiteral("a.txt -> nowhere"));
    // The target “nowhere” does not exist, so a test that followed the link would call a.txt free
    // and return it.
    EXPECT_EQ(FileOperations::uniqueURL(links.path(QStringLiteral("a.txt")), false), links.path(QStringLiteral("a 2.txt")));
}

TEST(FileOperationsNames, longNamesGiveWayToTheSuffixWithinTheByteLimit)
{
    const auto repeated = [](const QString& unit, int count) { return unit.repeated(count); };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    const QString acute = QStringLiteral("\u00E9");             // 2 bytes
    const QString combining = QStringLiteral("e\u0301");        // 3 bytes, one grapheme
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, a surrogate pair
    // A name may take 255 bytes, and the suffix and extension are kept whole while the base is
    // cut. “ copy.txt” takes 9, which leaves 246 for the letters; “ copy 2.txt” takes 11 and
    // leaves 244; “ 2” leaves 253.
    const struct {
        QString wanted;
        bool copySuffix;
        QStringList present;
        QString result;
    } cases[] = {
        {repeated(a, 250) + ".txt", true, {repeated(a, 250) + ".txt"}, repeated(a, 246) + " copy.txt"},
        {repeated(a, 250) + ".txt", true, {repeated(a, 250) + ".txt", repeated(a, 246) + " copy.txt"},
         repeated(a, 244) + " copy 2.txt"},
        {repeated(b, 255), false, {repeated(b, 255)}, repeated(b, 253) + " 2"},
        // Room for 247 bytes: whole characters only, never half of one.
        {repeated(acute, 125) + ".md", true, {repeated(acute, 125) + ".md"}, repeated(acute, 123) + " copy.md"},
        {repeated(combining, 83) + ".md", true, {repeated(combining, 83) + ".md"}, repeated(combining, 82) + " copy.md"},
        {repeated(emoji, 62) + ".txt", true, {repeated(emoji, 62) + ".txt"}, repeated(emoji, 61) + " copy.txt"},
        // A name with room to spare keeps its whole base.
        {repeated(a, 240) + ".txt", true, {repeated(a, 240) + ".txt"}, repeated(a, 240) + " copy.txt"},
    };
    // The limit counts bytes while the cut falls between whole characters. Of 247 bytes, 123
    // two-byte letters use 246, as a 124th would make 248; 82 of the three-byte ones also use 246.
    // With “.txt” there is room for 246, and 61 emoji use 244 of them.
    for (const auto& item : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const QString& name : item.present) {
            QFile file(Paths::appending(folder.path(), name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        }
        const QString result = FileOperations::uniqueURL(Paths::appending(folder.path(), item.wanted), item.copySuffix);
        EXPECT_EQ(Paths::fileName(result), item.result) << item.wanted.toStdString();
        // NewOnly fails on a file that exists, so opening it proves two things: the name was free,
        // and the file system accepts its length.
        QFile made(result);
        EXPECT_TRUE(made.open(QIODevice::NewOnly)) << result.toStdString() << ": " << made.errorString().toStdString();
    }
}

TEST_F(FileOperationsTest, performingNothingRegistersNothing)
{
    // An empty batch gives an empty answer, no message and no empty undo step that would make Undo
    // seem to do nothing.
    EXPECT_TRUE(QCoro::waitFor(ops().perform({}, QStringLiteral("Move"), &undo)).isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileOperationsTest, aFailedMoveEndsTheBatchAndTheDoneMovesStayUndoable)
{
    TempTree tree(QStringLiteral("a.txt = a\nc.txt = c\nto/"));
    const QList<FileOperations::Move> moves{
        {tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("to/a.txt"))},
        {tree.path(QStringLiteral("missing.txt")), tree.path(QStringLiteral("to/missing.txt"))},
        {tree.path(QStringLiteral("c.txt")), tree.path(QStringLiteral("to/c.txt"))},
    };
    // The moves run in the order of the list. The missing second one ends the batch, so c.txt is
    // not tried although it could be moved, and the answer names the one destination that was
    // reached.
    EXPECT_EQ(QCoro::waitFor(ops().perform(moves, QStringLiteral("Move"), &undo)), QList<QString>{tree.path(QStringLiteral("to/a.txt"))});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), QStringLiteral("“missing.txt” couldn’t be moved because it doesn’t exist."));
    EXPECT_TRUE(isThere(tree.path(QStringLiteral("c.txt"))));
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("to/c.txt"))));

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    // The step holds the finished move alone, so undoing it does not stumble over the two that did
    // not happen.
    undoAndWait(undo);
    EXPECT_EQ(readAll(tree.path(QStringLiteral("a.txt"))), "a");
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("to/a.txt"))));
}

// A move refused by a folder names that folder, whether the item leaves it
// or enters it. An immutable folder refuses even root; where the file system
// or the process cannot make one, the test is skipped.
TEST_F(FileOperationsTest, aRefusedMoveNamesTheFolderThatRefused)
{
    TempTree tree(QStringLiteral("locked/a.txt = a\nopen/b.txt = b\nto/"));
    // Whether the lock took hold has to be asked, because it depends on the file system and on the
    // rights of the process.
    ImmutableFolder locked(tree.path(QStringLiteral("locked")));
    if (!locked.isLocked())
        GTEST_SKIP() << "no immutable folders here";
    ImmutableFolder lockedTo(tree.path(QStringLiteral("to")));
    // In the first move the source folder refuses and the destination is open; in the second it is
    // the other way round. Each message must name the folder that refused, not simply the source
    // or the destination.
    QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("locked/a.txt")), tree.path(QStringLiteral("open/a.txt"))}}, QStringLiteral("Move"), &undo));
    QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("open/b.txt")), tree.path(QStringLiteral("to/b.txt"))}}, QStringLiteral("Move"), &undo));
    locked.unlock();
    // Since the first folder could be locked, the second must be too; otherwise the second move
    // would have gone through and the check below would mislead.
    ASSERT_TRUE(lockedTo.isLocked());
    lockedTo.unlock();
    EXPECT_EQ(errors, (QStringList{
                          QStringLiteral("“a.txt” couldn’t be moved because you don’t have permission to access “locked”."),
                          QStringLiteral("“b.txt” couldn’t be moved because you don’t have permission to access “to”."),
                      }));
    EXPECT_TRUE(isThere(tree.path(QStringLiteral("locked/a.txt"))) && isThere(tree.path(QStringLiteral("open/b.txt"))));
}

TEST_F(FileOperationsTest, undoMovesBackLastFirstAndRedoMovesForwardFirstFirst)
{
    // The second move depends on the first: only the right order works.
    TempTree tree(QStringLiteral("a = content"));
    const QString a = tree.path(QStringLiteral("a")), b = tree.path(QStringLiteral("b")), c = tree.path(QStringLiteral("c"));
    // The answer has one destination for each move, so b is in it although the second move has
    // already taken the item on to c.
    EXPECT_EQ(QCoro::waitFor(ops().perform({{a, b}, {b, c}}, QStringLiteral("Rename"), &undo)), (QList<QString>{b, c}));
    EXPECT_EQ(readAll(c), "content");

    // Undo has to go from c to b and then from b to a. Starting with b to a would find nothing at
    // b.
    undoAndWait(undo);
    EXPECT_EQ(readAll(a), "content");
    EXPECT_FALSE(isThere(b) || isThere(c));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Rename"));

    // Redo takes the order of the first run again, since b is empty until the first move has
    // filled it.
    redoAndWait(undo);
    EXPECT_EQ(readAll(c), "content");
    EXPECT_FALSE(isThere(a) || isThere(b));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileOperationsTest, movesNeverReplaceAnItem)
{
    // A file and a folder each meet an item of their own name. The two folders hold different
    // files, so a merge would show as x turning up beside y.
    TempTree tree(QStringLiteral("a.txt = mine\nto/a.txt = theirs\nfolder/x = 1\nto/folder/y = 2"));
    const QList<FileOperations::Move> moves{{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("to/a.txt"))}};
    EXPECT_TRUE(QCoro::waitFor(ops().perform(moves, QStringLiteral("Move"), &undo)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("folder")), tree.path(QStringLiteral("to/folder"))}}, QStringLiteral("Move"), &undo))
                    .isEmpty());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.first(), QStringLiteral("“a.txt” couldn’t be moved to “to” because an item with the same name already exists."));
    EXPECT_EQ(readAll(tree.path(QStringLiteral("a.txt"))), "mine");
    EXPECT_EQ(readAll(tree.path(QStringLiteral("to/a.txt"))), "theirs");
    EXPECT_TRUE(isThere(tree.path(QStringLiteral("to/folder/y"))));
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("to/folder/x"))));
    // Neither move happened, so neither may leave a step.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(FileOperationsTest, undoIntoATakenPlaceFailsAndChangesNothing)
{
    TempTree tree(QStringLiteral("a.txt = moved\nto/"));
    QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("to/a.txt"))}}, QStringLiteral("Move"), &undo));
    // Puts a new file where the moved one came from, so that the way back is blocked.
    TreeBuilder::build(tree.root(), QStringLiteral("a.txt = newcomer"));

    undoAndWait(undo);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(readAll(tree.path(QStringLiteral("a.txt"))), "newcomer");
    EXPECT_EQ(readAll(tree.path(QStringLiteral("to/a.txt"))), "moved");
    // The undo moved nothing, so there is nothing a Redo could do again. The item stays in “to”
    // and the newcomer keeps its content.
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(FileOperationsTest, withoutAnUndoManagerNothingIsRegisteredAndToastsOfferNoUndo)
{
    TempTree tree(QStringLiteral("a.txt = a\nb.txt = b"));
    EXPECT_EQ(QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("c.txt"))}}, QStringLiteral("Move"), nullptr)).size(), 1);
    // Without a manager this call has nowhere to put its step and must simply return.
    ops().registerCreated({tree.path(QStringLiteral("c.txt"))}, QStringLiteral("New File"), nullptr);
    EXPECT_EQ(QCoro::waitFor(ops().trash({tree.path(QStringLiteral("b.txt"))}, QStringLiteral("Move to Trash"), nullptr, true)).size(), 1);
    ASSERT_EQ(newToasts(), 1);
    // The toast was asked for and is shown, but its undo function is empty, which tells that there
    // is nothing to offer.
    EXPECT_FALSE(Toasts::shared().items().last().undo);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(FileOperationsTest, undoingACreationTrashesQuietlyAndRedoBringsTheSameItemBack)
{
    TempTree tree(QStringLiteral("\"untitled folder/inside.txt\" = x"));
    const QString created = tree.path(QStringLiteral("untitled folder"));
    // The tree has already made the folder; this call records the creation and leaves the disk
    // alone.
    ops().registerCreated({created}, QStringLiteral("New Folder"), &undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));

    undoAndWait(undo);
    EXPECT_FALSE(isThere(created));
    EXPECT_EQ(newToasts(), 0);
    // The name in the Trash can be told beforehand only as long as no other “untitled folder” is
    // lying there.
    const QString trashed = Trash::filesFolder(Trash::homeTrash()) + QStringLiteral("/untitled folder");
    ASSERT_TRUE(isThere(trashed + QStringLiteral("/inside.txt")));
    // The empty Info stands in for a record that cannot be read, so that the comparison fails with
    // a message and no empty optional is opened.
    EXPECT_EQ(Trash::info(trashed).value_or(Trash::Info{}).originalPath, created);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("New Folder"));

    redoAndWait(undo);
    // The file inside comes back with its content, so Redo fetched the folder from the Trash and
    // did not make a new, empty one.
    EXPECT_EQ(readAll(created + QStringLiteral("/inside.txt")), "x");
    EXPECT_FALSE(isThere(trashed));
    ASSERT_TRUE(Trash::infoFile(trashed));
    EXPECT_FALSE(isThere(*Trash::infoFile(trashed))); // the record went with it
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileOperationsTest, trashingAFileLogsItAnnouncesItAndUndoRedoFollow)
{
    TempTree tree(QStringLiteral("notes.txt = hello"));
    const QString item = tree.path(QStringLiteral("notes.txt"));
    // The answer lists the paths the items had, not their places in the Trash.
    EXPECT_EQ(QCoro::waitFor(ops().trash({item}, QStringLiteral("Move to Trash"), &undo, true)), QList<QString>{item});
    EXPECT_FALSE(isThere(item));

    // The item and its record are in the home trash, and the log maps one to the other.
    QString trashed;
    // The log maps a place in the Trash to the former path. The name in the Trash may differ from
    // the item's own, so the entry is searched by its value, and its key is the place.
    for (auto it = TrashLog::shared().entries().cbegin(); it != TrashLog::shared().entries().cend(); ++it)
        if (it.value() == item)
            trashed = it.key();
    ASSERT_FALSE(trashed.isEmpty());
    EXPECT_EQ(Paths::parent(trashed), Trash::filesFolder(Trash::homeTrash()));
    EXPECT_EQ(readAll(trashed), "hello");
    EXPECT_EQ(Trash::info(trashed).value_or(Trash::Info{}).originalPath, item);
    EXPECT_TRUE(Trash::info(trashed).value_or(Trash::Info{}).deletionDate.isValid());

    ASSERT_EQ(newToasts(), 1);
    // A copy, so that the toast can still be used whatever happens to the list of toasts.
    const Toasts::Toast toast = Toasts::shared().items().last();
    EXPECT_EQ(toast.message, QStringLiteral("Moved “notes.txt” to Trash"));
    EXPECT_EQ(toast.symbol, QStringLiteral("trash"));
    ASSERT_TRUE(toast.undo);

    // The toast's function only starts the undo, hence the wait. It works on the same manager,
    // which is why the Redo further down finds its step.
    toast.undo();
    ASSERT_TRUE(undoSettled(undo));
    EXPECT_EQ(readAll(item), "hello");
    EXPECT_FALSE(isThere(trashed));
    EXPECT_FALSE(isThere(*Trash::infoFile(trashed)));
    EXPECT_TRUE(TrashLog::shared().original(trashed)); // undo leaves the log as it was

    redoAndWait(undo);
    EXPECT_FALSE(isThere(item));
    // Redo puts the item in the same place as before, so the entry that undo left in the log is
    // right again.
    EXPECT_EQ(readAll(trashed), "hello");
    EXPECT_EQ(Trash::info(trashed).value_or(Trash::Info{}).originalPath, item);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileOperationsTest, aTrashStopsAtTheFirstFailure)
{
    TempTree tree(QStringLiteral("first.txt = 1\nthird.txt = 3"));
    // The second file is not in the tree, so the failure falls between two items that are there.
    const QList<QString> urls{tree.path(QStringLiteral("first.txt")), tree.path(QStringLiteral("second.txt")),
                              tree.path(QStringLiteral("third.txt"))};
    // Of three items the first is gone, the second fails and the third is not tried. The answer,
    // the toast and the undo step cover the first alone.
    EXPECT_EQ(QCoro::waitFor(ops().trash(urls, QStringLiteral("Move to Trash"), &undo, true)), QList<QString>{urls[0]});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), QStringLiteral("“second.txt” couldn’t be moved to the Trash because it doesn’t exist."));
    EXPECT_TRUE(isThere(urls[2]));
    ASSERT_EQ(newToasts(), 1);
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Moved “first.txt” to Trash"));

    // A trash that changed nothing registers nothing and says nothing.
    errors.clear();
    // A manager of its own, since the fixture's already holds the step of the trash above.
    UndoManager other;
    EXPECT_TRUE(QCoro::waitFor(ops().trash({urls[1]}, QStringLiteral("Move to Trash"), &other, true)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(ops().trash({}, QStringLiteral("Move to Trash"), &other, true)).isEmpty());
    EXPECT_FALSE(other.canUndo());
    EXPECT_EQ(newToasts(), 1);
    // The one error is from the missing file; the empty list adds none. The toast counted before
    // is still the one from the first trash.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(FileOperationsTest, sameNamesGetTheirOwnPlacesInTheTrashAndGoBackToTheirOwnFolders)
{
    TempTree tree(QStringLiteral("one/same.txt = 1\ntwo/same.txt = 2\nthree/same.txt = 3\nlinks/broken -> nowhere"));
    // Three files share a name and must not replace each other in the Trash. The broken link shows
    // that a link is moved itself, whether or not its target exists.
    const QList<QString> urls{tree.path(QStringLiteral("one/same.txt")), tree.path(QStringLiteral("two/same.txt")),
                              tree.path(QStringLiteral("three/same.txt")), tree.path(QStringLiteral("links/broken"))};
    EXPECT_EQ(QCoro::waitFor(ops().trash(urls, QStringLiteral("Move to Trash"), &undo, true)), urls);
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Moved 4 items to Trash"));

    // A set, so that it reaches 4 only if the items lie in four different places.
    QSet<QString> places;
    for (auto it = TrashLog::shared().entries().cbegin(); it != TrashLog::shared().entries().cend(); ++it)
        if (urls.contains(it.value()))
            places.insert(it.key());
    EXPECT_EQ(places.size(), 4);
    for (const QString& place : places)
        EXPECT_TRUE(isThere(place)) << place.toStdString();

    undoAndWait(undo);
    // Each file holds its own number: one/same.txt holds 1, two/same.txt 2 and three/same.txt 3.
    // Files that went back to each other's folders would be noticed.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(readAll(urls[n]), QByteArray::number(n + 1));
    // Qt gives the target as an absolute path, so only its last part is compared.
    EXPECT_EQ(QFile::symLinkTarget(urls[3]).section(u'/', -1), QStringLiteral("nowhere"));
    EXPECT_TRUE(errors.isEmpty());
}

// The log is written once per batch of a trash: once for a few items.
TEST_F(FileOperationsTest, theTrashLogIsWrittenOncePerOperation)
{
    TempTree tree(QStringLiteral("a = 1\nb = 2\nc = 3"));
    TrashLog::shared().save();
    const QString folder = Paths::parent(TrashLog::shared().filePath());
    // Without blocking, a read on an empty queue returns an error at once, and that is what ends
    // the loop below.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched rather than the file, so that a log replaced by a rename is seen
    // (IN_MOVED_TO) as well as one written in place (IN_CLOSE_WRITE).
    ASSERT_GE(::inotify_add_watch(watch, Paths::encoded(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);

    QCoro::waitFor(ops().trash({tree.path(QStringLiteral("a")), tree.path(QStringLiteral("b")), tree.path(QStringLiteral("c"))},
                QStringLiteral("Move to Trash"), &undo, false));

    int writes = 0;
    // The events are read where they lie in the buffer, which therefore needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        // One read can return several events of different lengths. Each is a header followed by
        // `len` bytes for the name, so the next one starts after both; other files of the folder
        // are passed over by name.
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && QByteArray(event->name) == "trash-log.json")
                ++writes;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // Three items and one write: a log saved for each item would give 3.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(newToasts(), 0);
    EXPECT_TRUE(undo.canUndo()); // registered without a toast
}

// Put Back takes each item to the place its .trashinfo names, which wins
// over an older log entry under the same name in the Trash; the log's place
// serves only where the item has no readable .trashinfo.
TEST_F(FileOperationsTest, putBackGoesWhereTheTrashInfoSaysWhenTheLogDisagrees)
{
    TempTree tree(QStringLiteral("from/a.txt = A\nfrom/b.txt = B"));
    const QString a = tree.path(QStringLiteral("from/a.txt")), b = tree.path(QStringLiteral("from/b.txt"));
    ASSERT_EQ(QCoro::waitFor(ops().trash({a, b}, QStringLiteral("Move to Trash"), nullptr, false)), (QList<QString>{a, b}));
    QHash<QString, QString> places; // former path → place in the Trash
    for (auto it = TrashLog::shared().entries().cbegin(); it != TrashLog::shared().entries().cend(); ++it)
        places.insert(it.value(), it.key());
    // Both places must be known before they are used below, because the [] of a hash would quietly
    // add an empty one.
    ASSERT_TRUE(places.contains(a) && places.contains(b));
    // The log holds an older item's places for both; b has lost its .trashinfo.
    TrashLog::shared().record(places[a], tree.path(QStringLiteral("elsewhere/a.txt")));
    TrashLog::shared().record(places[b], tree.path(QStringLiteral("logged/b.txt")));
    // With its .trashinfo gone, the log is the only source left for where b goes.
    ASSERT_TRUE(QFile::remove(*Trash::infoFile(places[b])));

    // a goes to “from” as its .trashinfo says, b to “logged” as the log says. The folder “logged”
    // is not in the tree, so putting b back has to make it.
    EXPECT_EQ(QCoro::waitFor(ops().putBack({places[a], places[b]}, &undo)),
              (QList<QString>{a, tree.path(QStringLiteral("logged/b.txt"))}));
    EXPECT_EQ(readAll(a), "A");
    EXPECT_EQ(readAll(tree.path(QStringLiteral("logged/b.txt"))), "B");
    // If the log's place for a had been tried first, this folder would have been made.
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("elsewhere"))));
    // Once an item has left the Trash its log entry has to go, or it would speak for the next item
    // that gets the same place.
    EXPECT_FALSE(TrashLog::shared().original(places[a]));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The child process of the test below: moves every file of a folder to the
// Trash in one operation, until it is killed.
TEST(TrashChild, trashesAFolder)
{
    // The variable is set by the parent test alone, so a normal run of the test program skips this
    // one.
    const QString folder = qEnvironmentVariable("TOLLIN_TEST_TRASH_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by aKillDuringALargeTrashLeavesAtMostOneBatchUnlogged";
    // Has to come before this test first touches the log and the Trash, so that both are those of
    // the parent and the parent can read what is left after the kill.
    qputenv("XDG_DATA_HOME", qgetenv("TOLLIN_TEST_TRASH_DATA"));
    // Loading must be over before the entries are added to the log.
    ASSERT_TRUE(waitUntil([] { return TrashLog::shared().isLoaded(); }));
    QList<QString> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.append(Paths::appending(folder, name));
    QCoro::waitFor(FileOperations::shared().trash(files, QStringLiteral("Move to Trash"), nullptr, false));
}

// A real process killed in the middle of a large Trash: its log holds every
// item it trashed but those of its last batch, and Put Back of every item the
// log holds (some with an older entry's place, which the .trashinfo
// overrules) takes it to where its .trashinfo says it was. Nothing is lost.
TEST_F(FileOperationsTest, aKillDuringALargeTrashLeavesAtMostOneBatchUnlogged)
{
    // Must be well above the number of items at which the child is killed, so that the kill falls
    // into the middle.
    constexpr int count = 3000;
    TempTree tree(QStringLiteral("files/\ntemporary/"));
    const QString folder = tree.path(QStringLiteral("files"));
    for (int i = 0; i < count; ++i) {
        QFile file(Paths::appending(folder, QStringLiteral("f%1.txt").arg(i, 4, 10, QChar(u'0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file holds the number in its name without the zeros: f0042.txt holds 42. That lets
        // the checks at the end tell a file that was mixed up or cut short.
        file.write(QByteArray::number(i));
    }
    // The child shares this process's data folder, so its Trash and its trash log.
    TrashLog::shared().save();
    const QString info = Trash::infoFolder(Trash::homeTrash());
    // Built from the .trashinfo files and not from the log, as the log is what is being checked. A
    // record counts only if its item is there, because a kill can leave a record whose item was
    // not yet moved.
    const auto trashedHere = [&] {
        QHash<QString, QString> trashed; // place in the Trash → former path, of this test's items
        for (const QString& name : QDir(info).entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
            // The ending “.trashinfo” has 10 characters, so f0001.txt.trashinfo gives f0001.txt.
            const QString place = Paths::appending(Trash::filesFolder(Trash::homeTrash()), name.chopped(10));
            const auto record = Trash::info(place);
            if (record && Paths::parent(record->originalPath) == folder && isThere(place))
                trashed.insert(place, record->originalPath);
        }
        return trashed;
    };

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs the same test program. If it took over the parent's sharding, its one test
    // could fall to another shard and nothing would run.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QStringLiteral("TOLLIN_TEST_TRASH_FOLDER"), folder);
    environment.insert(QStringLiteral("TOLLIN_TEST_TRASH_DATA"), qEnvironmentVariable("XDG_DATA_HOME"));
    // Temporary files that the killed child cannot clean up stay in this tree and go with it.
    environment.insert(QStringLiteral("TMPDIR"), tree.path(QStringLiteral("temporary")));
    child.setProcessEnvironment(environment);
    // Starts this same program again with a filter that lets through the child test alone.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrashChild.trashesAFolder")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once a few batches have gone (or when the trash is over before that is seen).
    const int killAt = int(3 * FileOperations::trashLogBatchItems);
    // QDir::count includes “.” and “..”, so this turns true when at least killAt + 2 files have
    // left the folder. killAt must not exceed 3000, or the cast to unsigned would wrap round.
    waitUntil([&] { return QDir(folder).count() <= uint(count - killAt) || child.state() == QProcess::NotRunning; }, 120'000);
    ::kill(pid_t(child.processId()), SIGKILL);
    // Once the child has ended nothing moves any more, and the folder, the Trash and the log can
    // be compared.
    child.waitForFinished();

    // The next start reads the log.
    TrashLog::shared().reload();
    ASSERT_TRUE(waitUntil([] { return TrashLog::shared().isLoaded(); }));
    const QHash<QString, QString> trashed = trashedHere();
    QList<QString> logged;
    for (auto it = TrashLog::shared().entries().cbegin(); it != TrashLog::shared().entries().cend(); ++it) {
        // The log may also hold entries of other tests; the former folder tells them apart.
        if (Paths::parent(it.value()) != folder)
            continue;
        // The log must not be ahead of the Trash: an entry without its item would send Put Back
        // after nothing.
        ASSERT_TRUE(trashed.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), trashed.value(it.key()));
        logged.append(it.key());
    }
    EXPECT_GE(trashed.size(), killAt);
    EXPECT_LE(trashed.size() - logged.size(), FileOperations::trashLogBatchItems);
    // Every file is either in the Trash or still in the folder. The 2 taken off are “.” and “..”,
    // which count() includes.
    EXPECT_EQ(trashed.size() + int(QDir(folder).count()) - 2, count);

    // An older run's entries under some of the same places in the Trash.
    for (qsizetype i = 0; i < logged.size(); i += 50)
        TrashLog::shared().setEntry(logged[i], tree.path(QStringLiteral("older/") + Paths::fileName(trashed.value(logged[i]))));
    TrashLog::shared().save();
    // Some entries now point to “older”, but each item still has its .trashinfo, so all of them
    // must go back to “files”.
    const QList<QString> back = QCoro::waitFor(ops().putBack(logged, &undo));
    EXPECT_EQ(back.size(), logged.size());
    for (const QString& place : std::as_const(logged)) {
        const QString former = trashed.value(place);
        // For f0042.txt, mid(1, 4) gives 0042, which becomes 42, the content the file was written
        // with.
        EXPECT_EQ(readAll(former), QByteArray::number(Paths::fileName(former).mid(1, 4).toInt())) << former.toStdString();
    }
    // The folder would exist if even one of the older entries had been followed.
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("older"))));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The unlogged rest stays in the Trash, whole; this test's items leave it.
    for (auto it = trashed.cbegin(); it != trashed.cend(); ++it) {
        if (logged.contains(it.key()))
            continue;
        // These were trashed after the log was last written. They are not in the log, but their
        // content and their .trashinfo must be whole.
        EXPECT_EQ(readAll(it.key()), QByteArray::number(Paths::fileName(it.value()).mid(1, 4).toInt()));
        QFile::remove(it.key());
        QFile::remove(*Trash::infoFile(it.key()));
    }
}

// One Undo reverses a whole operation, and a caller's group of operations as one.
TEST_F(FileOperationsTest, eachOperationIsOneStepAndGroupsNest)
{
    TempTree tree(QStringLiteral("a = 1\nb = 2\nc = 3\nd = 4\nto/"));
    const auto path = [&](const char* name) { return tree.path(QString::fromLatin1(name)); };

    // Two operations in one turn of the event loop stay two steps.
    QCoro::waitFor(ops().trash({path("a"), path("b")}, QStringLiteral("Move to Trash"), &undo, false));
    // There is no group around these two calls, so each must close its own step, with both moves
    // in one.
    QCoro::waitFor(ops().perform({{path("c"), path("to/c")}, {path("d"), path("to/d")}}, QStringLiteral("Move"), &undo));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undoAndWait(undo);
    EXPECT_TRUE(isThere(path("c")) && isThere(path("d")));
    // The first Undo took back the two moves and nothing of the trash before them.
    EXPECT_FALSE(isThere(path("a")) || isThere(path("b")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
    undoAndWait(undo);
    EXPECT_TRUE(isThere(path("a")) && isThere(path("b")));

    // A caller's own group of several operations is one step both ways.
    undo.removeAllActions();
    undo.beginUndoGrouping();
    // Both operations use the same action name, so the group has one name to show whichever of
    // them gives it.
    QCoro::waitFor(ops().trash({path("a"), path("b")}, QStringLiteral("Clean Up"), &undo, false));
    QCoro::waitFor(ops().perform({{path("c"), path("to/c")}, {path("d"), path("to/d")}}, QStringLiteral("Clean Up"), &undo));
    undo.endUndoGrouping();
    // One Undo has to reverse the moves and the trash, and it waits until both are through.
    undoAndWait(undo);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(isThere(path(name))) << name;
    // An empty stack proves that the single Undo used up the whole group and did not leave the
    // trash as a second step.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Clean Up"));
    // The group must also come back as one, with both kinds of operation done again, and the next
    // Undo must reverse it once more.
    redoAndWait(undo);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_FALSE(isThere(path(name))) << name;
    EXPECT_TRUE(isThere(path("to/c")) && isThere(path("to/d")));
    undoAndWait(undo);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(isThere(path(name))) << name;
    EXPECT_TRUE(errors.isEmpty());
}

// Fault injection: after each failing step, undoing what was done puts everything back.
TEST_F(FileOperationsTest, undoAfterEachFailedStepPutsEverythingBack)
{
    TempTree tree(QStringLiteral("keep/a.txt = a\nkeep/b.txt = b\nkeep/c.txt = c\nto/"));
    const auto path = [&](const char* name) { return tree.path(QString::fromLatin1(name)); };
    // One line for each file, as in “keep/a.txt=a”. A missing file gives the name with nothing
    // after it, so the comparison notices both a lost file and changed content.
    const auto snapshot = [&] {
        QStringList items;
        for (const char* name : {"keep/a.txt", "keep/b.txt", "keep/c.txt"})
            items << QString::fromLatin1(name) + u'=' + QString::fromLatin1(readAll(path(name)));
        return items;
    };
    const QStringList before = snapshot();

    // a.txt is trashed, the missing file ends the batch and b.txt stays where it is. The move
    // below depends on that, as it takes b.txt from “keep”.
    QCoro::waitFor(ops().trash({path("keep/a.txt"), path("keep/gone.txt"), path("keep/b.txt")}, QStringLiteral("Move to Trash"), &undo, false));
    TreeBuilder::build(tree.root(), QStringLiteral("to/c.txt = taken"));
    // b.txt is moved, then c.txt is refused because its name has just been taken in “to”. That is
    // the second of the two errors.
    QCoro::waitFor(ops().perform({{path("keep/b.txt"), path("to/b.txt")}, {path("keep/c.txt"), path("to/c.txt")}}, QStringLiteral("Move"), &undo));
    EXPECT_EQ(errors.size(), 2);
    // Two failed operations have each left a step for the part they did: first b.txt goes back,
    // then a.txt comes out of the Trash.
    undoAndWait(undo);
    undoAndWait(undo);
    EXPECT_EQ(snapshot(), before);
    // The file that was in the way belongs to neither step and must survive both undos.
    EXPECT_EQ(readAll(path("to/c.txt")), "taken");
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(FileOperationsTest, movesAcrossVolumesCopyThenRemove)
{
    // The file in the subfolder shows that the copy goes all the way down before the source is
    // removed.
    TempTree tree(QStringLiteral("folder/a.txt = a\nfolder/sub/b.txt = b"));
    const QString other = otherVolumeFolder(tree.root());
    if (other.isEmpty())
        GTEST_SKIP() << "no second volume";
    QTemporaryDir there(other + QStringLiteral("/tollin-test-XXXXXX"));
    ASSERT_TRUE(there.isValid());
    const QString destination = there.path() + QStringLiteral("/folder");

    // The answer is the same as for a move within one volume, so a caller need not know which kind
    // it was.
    EXPECT_EQ(QCoro::waitFor(ops().perform({{tree.path(QStringLiteral("folder")), destination}}, QStringLiteral("Move"), &undo)),
              QList<QString>{destination});
    EXPECT_FALSE(isThere(tree.path(QStringLiteral("folder"))));
    EXPECT_EQ(readAll(destination + QStringLiteral("/sub/b.txt")), "b");
    EXPECT_EQ(errors, QStringList());
    undoAndWait(undo);
    // The move back copies as a job, off the main thread.
    ASSERT_TRUE(waitUntil([&] { return ops().jobs().isEmpty(); }));
    EXPECT_EQ(readAll(tree.path(QStringLiteral("folder/sub/b.txt"))), "b");
    EXPECT_FALSE(isThere(destination));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileOperationsTest, itemsOnAnotherVolumeGoToThatVolumesTrash)
{
    const QString other = otherVolumeFolder(QDir::homePath());
    if (other.isEmpty())
        GTEST_SKIP() << "no second volume";
    // The Trash of a volume other than the home one lies in its top folder and carries the user's
    // number in its name.
    const QString trash = other + QStringLiteral("/.Trash-") + QString::number(::getuid());
    // Remembered so that the end of the test deletes a Trash it caused to be made, but not one
    // that was there before and may hold other items.
    const bool hadTrash = isThere(trash);
    QTemporaryDir there(other + QStringLiteral("/tollin-test-XXXXXX"));
    TreeBuilder::build(there.path(), QStringLiteral("x.txt = x"));
    const QString item = there.path() + QStringLiteral("/x.txt");

    ASSERT_EQ(QCoro::waitFor(ops().trash({item}, QStringLiteral("Move to Trash"), &undo, false)), QList<QString>{item});
    const QString trashed = Trash::filesFolder(trash) + QStringLiteral("/x.txt");
    EXPECT_EQ(readAll(trashed), "x");
    struct stat info {};
    // lstat looks at the entry itself, so a link in place of the folder would not pass for it. The
    // mask keeps the permission bits, and 0700 lets in the owner alone.
    ASSERT_EQ(::lstat(Paths::encoded(trash).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The record names the item relative to the volume.
    EXPECT_TRUE(readAll(*Trash::infoFile(trashed)).contains("\nPath=" + Paths::encoded(item.mid(other.size() + 1)).toPercentEncoding("/") + "\n"));
    // The record on disk is relative, yet reading it back gives the full path again, which is what
    // undo needs.
    EXPECT_EQ(Trash::info(trashed).value_or(Trash::Info{}).originalPath, item);

    undoAndWait(undo);
    EXPECT_EQ(readAll(item), "x");
    EXPECT_FALSE(isThere(trashed));
    if (!hadTrash)
        QDir(trash).removeRecursively();
    EXPECT_TRUE(errors.isEmpty());
}

TEST(FileOperationsVolumes, sameVolumeOnlyWhenBothAreReadableAndAlike)
{
    TempTree tree(QStringLiteral("a/\nb/"));
    EXPECT_TRUE(FileOperations::isSameVolume(tree.path(QStringLiteral("a")), tree.path(QStringLiteral("b"))));
    // A missing path has no volume that could be read, and that counts as different and not as an
    // error.
    EXPECT_FALSE(FileOperations::isSameVolume(tree.path(QStringLiteral("a")), tree.path(QStringLiteral("missing"))));
    // Two empty paths are equal as text but still must not count as the same volume, since neither
    // can be read.
    EXPECT_FALSE(FileOperations::isSameVolume(QString(), QString()));
    // Checked only where there is a second volume; elsewhere the test passes on the checks above.
    if (const QString other = otherVolumeFolder(tree.root()); !other.isEmpty()) {
        EXPECT_FALSE(FileOperations::isSameVolume(tree.path(QStringLiteral("a")), other));
    }
}
