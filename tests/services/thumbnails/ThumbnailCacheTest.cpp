/*
 * Exercises the thumbnail cache and the generator that makes its pictures. Most cache tests hand
 * the cache a counting generator whose log the test keeps sharing, so a hit shows up as a request
 * that never arrives. The generator tests write real pictures, PDFs, videos and broken files into
 * a temporary folder and check the size, colour or absence of what comes back; the video part
 * needs ffmpeg.
 */
#include "platform/media/ImageSource.h"
#include "platform/media/ThumbnailGenerator.h"
#include "services/thumbnails/ThumbnailCache.h"

#include "../preview/PreviewFixtures.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {

QDateTime atSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

// A generator that draws a square of the asked side and records each request.
struct CountingGenerator {
    struct Log {
        std::mutex mutex;
        QList<std::pair<QString, int>> requests;
        std::atomic<bool> fail = false;
    };
    // Held by shared pointer because the lambda handed to the cache keeps its own reference: the
    // test can still change `fail` or read the requests after the cache has taken the generator,
    // and the log lives as long as either side needs it.
    std::shared_ptr<Log> log = std::make_shared<Log>();

    ThumbnailCache::Generator generator() const
    {
        return [log = log](const QString& path, int side, const CancelFlag&) {
            // The request is recorded before `fail` is looked at, so failed attempts count as
            // calls too. The mutex covers the append because the call may come from another
            // thread.
            std::lock_guard lock(log->mutex);
            log->requests.append({path, side});
            if (log->fail)
                return QImage();
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
    }
    qsizetype calls() const
    {
        std::lock_guard lock(log->mutex);
        return log->requests.size();
    }
};

// Waits for the future to end and folds one that ended without any result, as a cancelled one can,
// into nullopt; result() would have nothing to return there.
std::optional<QImage> awaitThumbnail(QFuture<std::optional<QImage>> future)
{
    future.waitForFinished();
    return future.resultCount() ? future.result() : std::nullopt;
}

} // namespace

TEST(ThumbnailCacheKey, PathSecondsAndTruncatedSide)
{
    // The side is cut, not rounded: 71.9 gives 71 and 0.5 gives 0. Whole seconds keep a ".0", and
    // a time before the epoch keeps its minus sign.
    const struct {
        double seconds;
        double side;
        const char* expected;
    } cases[] = {
        {12, 72, "/a/b.jpg|12.0|72"},
        {12.5, 71.2, "/a/b.jpg|12.5|71"},
        {12.5, 71.9, "/a/b.jpg|12.5|71"},
        {1'700'000'000.25, 420, "/a/b.jpg|1700000000.25|420"},
        {0, 0.5, "/a/b.jpg|0.0|0"},
        {-3.5, 160, "/a/b.jpg|-3.5|160"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailCache::key(QStringLiteral("/a/b.jpg"), atSeconds(c.seconds), c.side),
                  QString::fromLatin1(c.expected));
}

TEST(ThumbnailCache, SidesShareAKeyButEachMissAsksAtItsExactSideAndScale)
{
    CountingGenerator counting;
    ThumbnailCache cache(counting.generator());
    const QDateTime modified = atSeconds(100);
    const auto first = awaitThumbnail(cache.thumbnail(QStringLiteral("/p.jpg"), modified, 71.2, 2.0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 143);   // ceil(71.2 × 2)
    // Same key (side 71) at another scale and side: from the cache, no second request.
    const auto second = awaitThumbnail(cache.thumbnail(QStringLiteral("/p.jpg"), modified, 71.9, 1.0));
    ASSERT_TRUE(second);
    // 71.9 × 1.0 would have asked for 72 pixels; the 143 shows that a hit returns the stored
    // picture at the size its first request chose.
    EXPECT_EQ(second->width(), 143);
    EXPECT_EQ(counting.calls(), 1);
    EXPECT_EQ(cache.count(), 1);
    // A changed file is a new key.
    (void)awaitThumbnail(cache.thumbnail(QStringLiteral("/p.jpg"), atSeconds(101), 71.2, 1.0));
    EXPECT_EQ(counting.calls(), 2);
    // The request is for ceil(71.2 × 1.0) = 72 pixels, although the key holds 71.
    EXPECT_EQ(counting.log->requests.last().second, 72);
}

TEST(ThumbnailCache, FailureStoresNothingAndTheNextRequestRetries)
{
    CountingGenerator counting;
    counting.log->fail = true;
    ThumbnailCache cache(counting.generator());
    EXPECT_FALSE(awaitThumbnail(cache.thumbnail(QStringLiteral("/x.pdf"), atSeconds(5), 64, 1)));
    EXPECT_EQ(cache.count(), 0);
    counting.log->fail = false;
    EXPECT_TRUE(awaitThumbnail(cache.thumbnail(QStringLiteral("/x.pdf"), atSeconds(5), 64, 1)));
    EXPECT_EQ(counting.calls(), 2);
}

TEST(ThumbnailCache, CancelledBeforeItStartsAsksNothing)
{
    CountingGenerator counting;
    ThumbnailCache cache(counting.generator());
    CancelFlag cancel;
    cancel.cancel();
    EXPECT_FALSE(awaitThumbnail(cache.thumbnail(QStringLiteral("/x.jpg"), atSeconds(5), 64, 1, cancel)));
    // The counting generator ignores its cancel flag, so zero calls means the cache itself checked
    // the flag before asking.
    EXPECT_EQ(counting.calls(), 0);
}

TEST(ThumbnailCache, EvictsTheLeastRecentlyUsedByCountAndByCost)
{
    QImage small(10, 10, QImage::Format_RGB32);   // cost 400
    // Three pictures cost 1200, far below the million, so the count limit alone decides here.
    ThumbnailCache byCount({}, 3, 1'000'000);
    for (const char* key : {"a", "b", "c"})
        byCount.store(QString::fromLatin1(key), small);
    // cached() also refreshes the entry: without this lookup "a" would be the oldest and would go
    // when "d" arrives, instead of "b".
    EXPECT_TRUE(byCount.cached(QStringLiteral("a")));   // "a" is now the most recent
    byCount.store(QStringLiteral("d"), small);
    EXPECT_EQ(byCount.count(), 3);
    EXPECT_FALSE(byCount.cached(QStringLiteral("b")));
    EXPECT_TRUE(byCount.cached(QStringLiteral("a")));
    EXPECT_EQ(byCount.totalCost(), 1200);

    ThumbnailCache byCost({}, 600, 1000);
    byCost.store(QStringLiteral("a"), small);
    byCost.store(QStringLiteral("b"), small);
    byCost.store(QStringLiteral("c"), small);   // 1200 > 1000: "a" goes
    EXPECT_FALSE(byCost.cached(QStringLiteral("a")));
    EXPECT_EQ(byCost.totalCost(), 800);
    // The old 400 of "b" is taken off before 12 × 12 × 4 = 576 is added. Together with "c" that
    // makes 976, within 1000, so nothing is evicted.
    byCost.store(QStringLiteral("b"), QImage(12, 12, QImage::Format_RGB32));   // replacing counts once
    EXPECT_EQ(byCost.totalCost(), 400 + 576);
    byCost.store(QStringLiteral("huge"), QImage(20, 20, QImage::Format_RGB32));   // larger than the budget
    EXPECT_FALSE(byCost.cached(QStringLiteral("huge")));
    EXPECT_LE(byCost.totalCost(), 1000);
}

TEST(ThumbnailCache, TheSharedCacheHasTheDesignedLimits)
{
    EXPECT_EQ(ThumbnailCache::countLimit, 600);
    EXPECT_EQ(ThumbnailCache::costLimit, 256 * 1024 * 1024);
    // Cost counts four bytes a pixel even for Grayscale8, which holds one: 30 × 20 × 4 = 2400.
    EXPECT_EQ(ThumbnailCache::cost(QImage(30, 20, QImage::Format_Grayscale8)), 2400);
}

TEST(ThumbnailGenerator, ImagesPdfsAndVideosFitTheSquare)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(PreviewFixtures::solidImage(1200, 800, Qt::blue).save(photo, "JPEG"));
    const QImage thumb = ThumbnailGenerator::generate(photo, 144);
    EXPECT_EQ(thumb.size(), QSize(144, 96));
    const QImage tiny = ThumbnailGenerator::generate(dir.filePath(QStringLiteral("photo.jpg")), 4000);
    EXPECT_EQ(tiny.size(), QSize(1200, 800));   // never enlarged

    const QString document = dir.filePath(QStringLiteral("page.pdf"));
    {
        // The block ends both objects before the PDF is read. The painter, declared last, is
        // destroyed first and so finishes its painting while the writer still exists.
        QPdfWriter writer(document);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 400, 400), Qt::black);
    }
    const QImage page = ThumbnailGenerator::generate(document, 160);
    ASSERT_FALSE(page.isNull());
    // A4 is taller than wide, so the height reaches 160 and the width comes to about 113.
    EXPECT_EQ(page.height(), 160);
    EXPECT_LT(page.width(), 160);

    if (!PreviewFixtures::have(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"),
                    {"-v", "quiet", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=10:duration=1", "-c:v", "mpeg4",
                     clip}));
    EXPECT_EQ(ThumbnailGenerator::generate(clip, 160).size(), QSize(160, 90));
    const QString portrait = dir.filePath(QStringLiteral("portrait.mp4"));
    // The stream is copied, so the coded frames stay 320 × 180 and only the metadata asks for a
    // turn; the 90 × 160 expected below needs that turn applied before fitting.
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"),
                    {"-v", "quiet", "-i", clip, "-c", "copy", "-metadata:s:v:0", "rotate=90", portrait}));
    EXPECT_EQ(ThumbnailGenerator::generate(portrait, 160).size(), QSize(90, 160));
}

TEST(ThumbnailGenerator, TwoColourPicturesShrinkToTheirShadesNotToNoise)
{
    QTemporaryDir dir;
    // A checkerboard of single pixels seen from afar is the even mix of its two colours.
    const QRgb clear = qRgba(0, 0, 0, 0);
    const struct {
        const char* name;
        QImage::Format format;
        QRgb zero;
        QRgb one;
        QRgb mix;
    } cases[] = {
        {"mono.png", QImage::Format_Mono, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)},
        {"coloured.png", QImage::Format_Mono, qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(100, 0, 100)},
        {"clear.png", QImage::Format_Mono, clear, qRgb(0, 0, 0), qRgba(0, 0, 0, 128)},
        {"indexed.png", QImage::Format_Indexed8, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)},
        {"mono.bmp", QImage::Format_Mono, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shrinking 400 × 300 to 100 × 75 makes each result pixel stand for 4 × 4 board pixels,
        // eight of each colour. Picking single pixels instead of averaging would give one pure
        // colour or the other.
        QImage board(400, 300, c.format);
        // Must come before setPixel(), which in Indexed8 refuses an index the colour table doesn't
        // hold.
        board.setColorTable({c.zero, c.one});
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                board.setPixel(x, y, (x + y) & 1);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(board.save(path));
        for (const QImage& thumb : {ThumbnailGenerator::generate(path, 100),
                                    ImageSource::decode(path, 100, QSize(100, 100)).value_or(ImageSource::Decoded{}).image}) {
            ASSERT_EQ(thumb.size(), QSize(100, 75));
            int off = 0;
            for (int y = 0; y < thumb.height(); ++y)
                for (int x = 0; x < thumb.width(); ++x) {
                    const QColor pixel = thumb.pixelColor(x, y);
                    const QColor wanted = QColor::fromRgba(c.mix);
                    // A pixel is off when a channel differs by more than 8: for a grey of 128, 120
                    // to 136 pass. Colour is ignored at alpha 0, where it can't be seen. Counting
                    // gives one message a picture instead of up to 7500.
                    off += std::abs(pixel.alpha() - wanted.alpha()) > 8
                           || (pixel.alpha() > 0 && (std::abs(pixel.red() - wanted.red()) > 8
                                                     || std::abs(pixel.green() - wanted.green()) > 8
                                                     || std::abs(pixel.blue() - wanted.blue()) > 8));
                }
            EXPECT_EQ(off, 0) << "of " << thumb.width() * thumb.height() << " pixels";
        }
    }
}

TEST(ThumbnailGenerator, UnreadableCorruptAndOtherFilesGiveNothing)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("garbage.jpg"), QByteArray(5000, '\x5a')));
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("empty.png"), {}));
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("header.pdf"), "%PDF-1.7\n"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("noise.mp4"), QByteArray(20000, '\x01')));
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("notes.txt"), "hello"));
    ASSERT_TRUE(PreviewFixtures::solidImage(64, 64, Qt::green).save(path("folder.png")));
    QFile whole(path("folder.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Forty bytes hold the PNG signature (8) and the header chunk (25) plus 7 more, so the
    // dimensions can be read but no pixels.
    ASSERT_TRUE(PreviewFixtures::writeBytes(path("cut.png"), whole.readAll().left(40)));
    for (const char* name : {"garbage.jpg", "empty.png", "header.pdf", "noise.mp4", "notes.txt", "cut.png", "missing.jpg"})
        EXPECT_TRUE(ThumbnailGenerator::generate(path(name), 64).isNull()) << name;
    EXPECT_TRUE(ThumbnailGenerator::generate(dir.path(), 64).isNull());

    // Built without a generator, this cache makes real thumbnails itself: the failed file leaves
    // no entry, and the good one is the single entry counted.
    ThumbnailCache cache;
    EXPECT_FALSE(awaitThumbnail(cache.thumbnail(path("garbage.jpg"), atSeconds(1), 64, 1)));
    EXPECT_TRUE(awaitThumbnail(cache.thumbnail(path("folder.png"), atSeconds(1), 64, 1)));
    EXPECT_EQ(cache.count(), 1);
}
