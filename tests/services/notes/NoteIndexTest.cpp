#include "services/notes/NoteIndex.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NoteIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NoteIndex::shared().clear();
        ASSERT_TRUE(root.isValid());
        writeFile(folder() + "/One.md", "one");
        writeFile(folder() + "/deep/Two.md", "two");
        writeFile(folder() + "/picture.png", "not a note");
        writeFile(folder() + "/.hidden/Three.md", "hidden");
    }
    void TearDown() override { NoteIndex::shared().clear(); }

    QString folder() const { return root.path() + QStringLiteral("/v"); }
    static QStringList paths(const std::shared_ptr<const NoteIndex::Notes>& notes)
    {
        QStringList found;
        if (notes) {
            for (const NoteIndex::Note& note : notes->notes)
                found.append(note.path);
        }
        return found;
    }
    static QByteArray bytesOf(const std::shared_ptr<const NoteIndex::Notes>& notes, const QString& path)
    {
        for (const NoteIndex::Note& note : notes->notes) {
            if (note.path == path)
                return note.bytes.value_or(QByteArray("<none>"));
        }
        return "<missing>";
    }

    QTemporaryDir root{QDir::homePath() + QStringLiteral("/index-XXXXXX")};
};

// Asking for a folder's notes again while the first look is under way joins
// it, and once it has answered looks the notes up again but reads only those
// that are new or whose size or time changed.
TEST_F(NoteIndexTest, LooksJoinAndReadOnlyWhatChanged)
{
    NoteIndex& index = NoteIndex::shared();
    std::optional<QCoro::Task<std::shared_ptr<const NoteIndex::Notes>>> first;
    std::optional<QCoro::Task<std::shared_ptr<const NoteIndex::Notes>>> second;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        first.emplace(index.notes(folder()));
        second.emplace(index.notes(folder()));
        drainEvents(20);
        EXPECT_FALSE(first->isReady());
    }
    const std::shared_ptr<const NoteIndex::Notes> shared = QCoro::waitFor(*first);
    EXPECT_EQ(QCoro::waitFor(*second), shared);
    EXPECT_EQ(paths(shared), (QStringList{folder() + "/One.md", folder() + "/deep/Two.md"}));
    EXPECT_EQ(bytesOf(shared, folder() + "/One.md"), "one");
    EXPECT_EQ(index.counts().walks, 1);
    ASSERT_TRUE(waitUntil([&] { return index.counts().reads == 2; }));

    // Nothing changed: looked up, not read.
    const std::shared_ptr<const NoteIndex::Notes> again = QCoro::waitFor(index.notes(folder()));
    EXPECT_EQ(paths(again), paths(shared));
    drainEvents(20);
    EXPECT_EQ(index.counts().walks, 2);
    EXPECT_EQ(index.counts().reads, 2);

    // A note of the same size with a new time, a new note in a new folder and a note gone.
    writeFile(folder() + "/One.md", "ONE");
    {
        QFile touched(folder() + "/One.md");
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    }
    writeFile(folder() + "/new/Four.md", "four");
    ASSERT_TRUE(QFile::remove(folder() + "/deep/Two.md"));
    const std::shared_ptr<const NoteIndex::Notes> changed = QCoro::waitFor(index.notes(folder()));
    EXPECT_EQ(paths(changed), (QStringList{folder() + "/One.md", folder() + "/new/Four.md"}));
    EXPECT_EQ(bytesOf(changed, folder() + "/One.md"), "ONE");
    EXPECT_EQ(bytesOf(changed, folder() + "/new/Four.md"), "four");
    ASSERT_TRUE(waitUntil([&] { return index.counts().reads == 4; }));
    EXPECT_EQ(index.counts().walks, 3);
}

// A look every request of which was cancelled runs on for the next request
// of its folder; a look of another folder stops it.
TEST_F(NoteIndexTest, ACancelledLookServesTheNextRequestUntilAnotherFolderIsAskedFor)
{
    NoteIndex& index = NoteIndex::shared();
    writeFile(root.path() + "/other/Five.md", "five");
    std::optional<QCoro::Task<std::shared_ptr<const NoteIndex::Notes>>> later;
    std::optional<QCoro::Task<std::shared_ptr<const NoteIndex::Notes>>> elsewhere;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        CancelFlag superseded;
        QCoro::Task<std::shared_ptr<const NoteIndex::Notes>> dropped = index.notes(folder(), superseded);
        superseded.cancel();
        drainEvents(20);
        later.emplace(index.notes(folder()));
        EXPECT_EQ(index.counts().walks, 1);
    }
    EXPECT_EQ(paths(QCoro::waitFor(*later)).size(), 2);
    EXPECT_EQ(index.counts().walks, 1);

    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        CancelFlag superseded;
        QCoro::Task<std::shared_ptr<const NoteIndex::Notes>> dropped = index.notes(folder(), superseded);
        superseded.cancel();
        drainEvents(20);
        elsewhere.emplace(index.notes(root.path() + "/other"));
    }
    EXPECT_EQ(paths(QCoro::waitFor(*elsewhere)), QStringList{root.path() + "/other/Five.md"});
    drainEvents(20);
    EXPECT_EQ(index.counts().walks, 3);
    EXPECT_EQ(index.counts().reads, 3); // the stopped look kept nothing and read nothing
}

} // namespace
