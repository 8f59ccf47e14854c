// Every file reader of the preview against files that are huge, random or
// lie about what they are: each answers, quickly, with what it can.
#include "platform/media/BoundedFile.h"
#include "services/preview/ArchiveSummary.h"
#include "services/preview/ColorPalette.h"
#include "services/preview/FontFace.h"
#include "services/preview/MediaInfo.h"
#include "services/preview/PhotoDetails.h"

#include "PreviewFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Runs every reader on the file and returns how long they took together.
qint64 readWithEveryEngine(const QString& path)
{
    // The results are thrown away: callers care only that the readers return and how long they
    // take in sum. The 20 seconds handed to the archive reader stay below the 30'000 ms the
    // callers accept, which leaves about 10 seconds for the other six.
    QElapsedTimer clock;
    clock.start();
    (void)MediaInfo::image(path);
    (void)MediaInfo::video(path);
    (void)MediaInfo::pdf(path);
    (void)ColorPalette::extract(path, 6);
    (void)PhotoDetails::read(path);
    (void)FontFace::load(path);
    (void)ArchiveSummary::readNow(path, {}, std::chrono::seconds(20));
    return clock.elapsed();
}

} // namespace

// Heads that contain zero bytes are built with an explicit byte count, since without one
// QByteArray would end at the first zero. The PNG head keeps all 29 bytes this way.
TEST(PreviewHostileFiles, SparseHugeFiles)
{
    QTemporaryDir dir;
    // Real headers followed by gigabytes of nothing (sparse: no disk is used): one size
    // within reach of the metadata reader, one beyond it.
    const std::vector<std::pair<const char*, QByteArray>> heads{
        {"big.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x10\0\0\0\x10\0\x08\x06\0\0\0", 29)},
        {"big.jpg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\x01\0\x90\0\x90\0\0", 20)},
        {"big.mp4", QByteArray("\0\0\0\x18" "ftypisom\0\0\0\0isomiso2", 24)},
        {"big.pdf", QByteArray("%PDF-1.7\n")},
        {"big.ttf", QByteArray("\0\x01\0\0\0\x10", 6)},
        {"big.tar", QByteArray()},
    };
    // The cast comes before the multiplication because 10 * 1024 * 1024 * 1024 is 10'737'418'240,
    // too much for a 32-bit int.
    for (const qint64 size : {qint64(1536) * 1024 * 1024, qint64(10) * 1024 * 1024 * 1024}) {
        for (const auto& [name, head] : heads) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(head);
            // Growing the file after the write keeps the head at offset 0 and leaves the rest
            // unwritten. A file system that refuses skips the whole test, the names still to come
            // included.
            if (!file.resize(size))
                GTEST_SKIP() << "no sparse files here";
            file.close();
            EXPECT_LT(readWithEveryEngine(path), 30'000) << name << " " << size;
        }
    }
}

TEST(PreviewHostileFiles, RandomBytesUnderEveryName)
{
    QTemporaryDir dir;
    QRandomGenerator random(27);
    for (const char* name : {"r.png", "r.jpg", "r.webp", "r.tiff", "r.heic", "r.mp4", "r.mkv", "r.pdf", "r.ttf", "r.ttc",
                             "r.woff2", "r.zip", "r.tar.gz"}) {
        QByteArray bytes(64 * 1024, '\0');
        // fillRange counts 32-bit words: 65'536 / 4 = 16'384. The size must stay a multiple of 4,
        // or the last bytes would keep their zeros.
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(PreviewFixtures::writeBytes(path, bytes));
        EXPECT_LT(readWithEveryEngine(path), 30'000) << name;
        EXPECT_TRUE(FontFace::load(path).isEmpty()) << name;
        EXPECT_EQ(PhotoDetails::read(path), std::nullopt) << name;
    }
}

TEST(PreviewHostileFiles, BoundedFileStopsAtItsBudgetButSeeksFreely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QByteArray bytes(100'000, 'a');
    bytes.replace(90'000, 5, "tail!");
    ASSERT_TRUE(PreviewFixtures::writeBytes(path, bytes));

    BoundedFile file(path, 10'000, std::chrono::seconds(10));
    // Unbuffered matters for the count: a buffering QIODevice may fetch more than the 5 bytes
    // asked for, and the budget would be charged for them.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ASSERT_TRUE(file.seek(90'000));
    EXPECT_EQ(file.read(5), QByteArray("tail!"));
    ASSERT_TRUE(file.seek(0));
    // 10'000 less the 5 bytes already read leaves 9'995, so seeking back to 0 refunds nothing. A
    // shortened read is not yet a stop: the flag is set by the next one, which gets no bytes.
    EXPECT_EQ(file.read(20'000).size(), 9'995);
    EXPECT_FALSE(file.wasStopped());
    EXPECT_TRUE(file.read(10).isEmpty());
    EXPECT_TRUE(file.wasStopped());
}

TEST(PreviewHostileFiles, BoundedFileCountsItsReadersProcessorTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(path, QByteArray(1000, 'a')));
    const auto processorTime = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };

    // Waiting (a busy machine, a slow disk) within the wall allowance is no reason to stop.
    BoundedFile waited(path, 10'000, std::chrono::milliseconds(200));
    ASSERT_TRUE(waited.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // The sleep is longer than the 200 ms allowance but uses hardly any processor time, so the
    // read after it must still succeed.
    QThread::msleep(300);
    EXPECT_EQ(waited.read(10).size(), 10);
    EXPECT_FALSE(waited.wasStopped());

    // A reader that spends its processor time is stopped.
    BoundedFile worked(path, 10'000, std::chrono::milliseconds(50));
    ASSERT_TRUE(worked.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const auto started = processorTime();
    // volatile forces the additions to be carried out; without it the compiler could drop the
    // inner loop as useless work.
    volatile quint64 sink = 0;
    while (processorTime() - started < std::chrono::milliseconds(80))
        for (int i = 0; i < 10'000; ++i)
            sink = sink + quint64(i);
    // The file holds 1000 bytes and the budget is 10'000, so neither the end of the file nor the
    // byte count can explain an empty read.
    EXPECT_TRUE(worked.read(10).isEmpty());
    EXPECT_TRUE(worked.wasStopped());
}
