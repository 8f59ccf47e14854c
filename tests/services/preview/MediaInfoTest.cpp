/*
 * Checks what is read from pictures, PDFs and videos, and the cache that runs such reads in the
 * background. The reading tests make real files in a temporary directory, then damage or cut some
 * of them; those that need ffmpeg are skipped without it. The cache tests hand MediaInfo a reader
 * of their own, which in two of them blocks on semaphores, so the test decides when and in which
 * order reads finish. Between steps they wait with waitUntil, since a result is stored some time
 * after its request.
 */
#include "services/preview/MediaInfo.h"

#include "platform/media/MediaAsset.h"
#include "support/Clock.h"
#include "PreviewFixtures.h"

#include "EventLoop.h"
#include "QtPrinters.h"

#include <QColorSpace>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

using Details = MediaInfo::Details;

namespace {

// The name is the part after the last slash. The default date is the same for every item, so a
// second request for a path counts as unchanged unless the caller passes another date.
FileItem mediaItem(const QString& url, FileCategory category, qint64 modifiedSeconds = 1000)
{
    FileItem item;
    item.url = url;
    item.name = url.section(u'/', -1);
    item.category = category;
    item.modified = QDateTime::fromSecsSinceEpoch(modifiedSeconds, Qt::UTC);
    return item;
}

} // namespace

TEST(MediaInfoDetails, SummaryAndDimensions)
{
    struct Case {
        Details details;
        const char* summary;
    };
    // The duration comes first, then size, scale and profile. A width without a height shows
    // nothing. The duration loses its fraction, 75.4 s giving 1:15, and gets hours when needed:
    // 3725 = 3600 + 2 * 60 + 5 gives 1:02:05. One page is singular, zero is plural.
    const std::vector<Case> cases{
        {{}, ""},
        {{.width = 64, .height = 64, .scale = 2}, "64 × 64 · @2x"},
        {{.width = 64}, ""},
        {{.scale = 1}, ""},
        {{.width = 1080, .height = 1920, .duration = 75.4}, "1:15 · 1080 × 1920"},
        {{.duration = 3725}, "1:02:05"},
        {{.width = 10, .height = 20, .scale = 3, .profile = QStringLiteral("Display P3")}, "10 × 20 · @3x · Display P3"},
        {{.pages = 1}, "1 page"},
        {{.pages = 0}, "0 pages"},
        {{.pages = 12}, "12 pages"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.details.summary(), QString::fromUtf8(c.summary));
    EXPECT_EQ((Details{.width = 3, .height = 4}).dimensions(), QStringLiteral("3 × 4"));
    EXPECT_FALSE((Details{.height = 4}).dimensions());
}

TEST(MediaInfoRead, Images)
{
    QTemporaryDir dir;
    const QString retina = dir.filePath(QStringLiteral("icon@2x.png"));
    ASSERT_TRUE(PreviewFixtures::solidImage(64, 64, Qt::red).save(retina));
    // The scale comes from the file name and leaves the size alone: 64 stays 64, it is not halved.
    EXPECT_EQ(MediaInfo::image(retina).summary(), QStringLiteral("64 × 64 · @2x"));

    const QString three = dir.filePath(QStringLiteral("icon@3x.png"));
    ASSERT_TRUE(PreviewFixtures::solidImage(30, 20, Qt::red).save(three));
    EXPECT_EQ(MediaInfo::image(three).scale, 3);
    // The same bytes under a name where @3x no longer stands right before the extension. That the
    // scale disappears shows it came from the name alone.
    const QString suffixed = dir.filePath(QStringLiteral("icon@3xb.png"));
    ASSERT_TRUE(QFile::copy(three, suffixed));
    EXPECT_EQ(MediaInfo::image(suffixed).scale, std::nullopt);

    QImage dense = PreviewFixtures::solidImage(8, 8, Qt::blue);
    // 5669 dots a metre * 0.0254 = 144 dpi, twice the usual 72, which gives scale 2 without any
    // mark in the name.
    dense.setDotsPerMeterX(5669);   // 144 dpi
    dense.setDotsPerMeterY(5669);
    const QString densePng = dir.filePath(QStringLiteral("dense.png"));
    const QString denseJpeg = dir.filePath(QStringLiteral("dense.jpg"));
    ASSERT_TRUE(dense.save(densePng));
    ASSERT_TRUE(dense.save(denseJpeg));
    EXPECT_EQ(MediaInfo::image(densePng).scale, 2);
    EXPECT_EQ(MediaInfo::image(denseJpeg).scale, 2);
    QImage plain = dense;
    // Only the horizontal density goes down to 72 dpi; the vertical one stays at 144, and still no
    // scale is reported.
    plain.setDotsPerMeterX(2835);   // 72 dpi
    const QString plainPng = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(plain.save(plainPng));
    EXPECT_EQ(MediaInfo::image(plainPng).scale, std::nullopt);

    // Orientation 6 turns the picture a quarter: width and height trade places.
    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(PreviewFixtures::solidImage(40, 30, Qt::green).save(turned));
    ASSERT_TRUE(PreviewFixtures::writeExif(turned, {{"Exif.Image.Orientation", QStringLiteral("6")}}));
    const Details turnedDetails = MediaInfo::image(turned);
    EXPECT_EQ(turnedDetails.width, 30);
    EXPECT_EQ(turnedDetails.height, 40);
    // Orientation 3 is a half turn, so the width is the stored 40 again.
    ASSERT_TRUE(PreviewFixtures::writeExif(turned, {{"Exif.Image.Orientation", QStringLiteral("3")}}));
    EXPECT_EQ(MediaInfo::image(turned).width, 40);

    // An embedded colour profile is named.
    QImage wide = PreviewFixtures::solidImage(5, 5, Qt::white);
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    for (const char* name : {"wide.png", "wide.jpg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(wide.save(path));
        // The expected text comes from Qt itself, so the test does not depend on how Qt words the
        // profile's description.
        EXPECT_EQ(MediaInfo::image(path).profile, QColorSpace(QColorSpace::DisplayP3).description()) << name;
    }
    EXPECT_EQ(MediaInfo::image(retina).profile, std::nullopt);
}

TEST(MediaInfoRead, BrokenAndForeignFilesGiveNothing)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(PreviewFixtures::solidImage(50, 40, Qt::gray).save(jpeg));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    const QString text = dir.filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "just some text, not a picture\n"));
    EXPECT_EQ(MediaInfo::image(text), Details{});
    EXPECT_EQ(MediaInfo::image(dir.filePath(QStringLiteral("missing.png"))), Details{});
    EXPECT_EQ(MediaInfo::pdf(text), Details{});
    EXPECT_EQ(MediaInfo::video(text), Details{});
    // The file is a good picture, but the category decides what is read, and audio gives nothing.
    EXPECT_EQ(MediaInfo::read(jpeg, FileCategory::audio), Details{});

    // Cut short, or with its middle scrambled: whatever can be read, never a crash.
    for (qsizetype cut : {qsizetype(2), qsizetype(20), bytes.size() / 2}) {
        const QString truncated = dir.filePath(QStringLiteral("cut.jpg"));
        ASSERT_TRUE(PreviewFixtures::writeBytes(truncated, bytes.left(cut)));
        const Details details = MediaInfo::image(truncated);
        // A cut file may give no size at all, but a size that is given must be the right one.
        if (details.width) {
            EXPECT_EQ(details.width, 50);
        }
    }
    QByteArray scrambled = bytes;
    // The first four bytes stay, so the file still begins like a JPEG; from there on every seventh
    // byte has all its bits flipped.
    for (qsizetype i = 4; i < scrambled.size(); i += 7)
        scrambled[i] = char(0xFF ^ scrambled[i]);
    const QString damaged = dir.filePath(QStringLiteral("damaged.jpg"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(damaged, scrambled));
    (void)MediaInfo::image(damaged);
}

TEST(MediaInfoRead, PdfPageCounts)
{
    QTemporaryDir dir;
    auto makePdf = [&](const QString& name, int pages) {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            // The writer starts with a page already open, so three pages need only two calls.
            if (page > 0)
                writer.newPage();
            painter.fillRect(100, 100, 200 * (page + 1), 200, Qt::black);   // no text: fonts need a GUI application
        }
        // Ending the painter completes the PDF, which has to happen before a caller reads the
        // path.
        painter.end();
        return path;
    };
    EXPECT_EQ(MediaInfo::pdf(makePdf(QStringLiteral("one.pdf"), 1)).summary(), QStringLiteral("1 page"));
    const QString three = makePdf(QStringLiteral("three.pdf"), 3);
    EXPECT_EQ(MediaInfo::read(three, FileCategory::pdf).pages, 3);

    QFile file(three);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString truncated = dir.filePath(QStringLiteral("cut.pdf"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(truncated, bytes.left(bytes.size() / 3)));
    (void)MediaInfo::pdf(truncated);   // a clear result or nothing, never a crash
    const QString header = dir.filePath(QStringLiteral("header.pdf"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(header, "%PDF-1.7\n"));
    // A header without any page gives an empty summary, not the text for 0 pages.
    EXPECT_EQ(MediaInfo::pdf(header).summary(), QString());
}

TEST(MediaInfoRead, Videos)
{
    if (!PreviewFixtures::have(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"),
                    {"-v", "quiet", "-f", "lavfi", "-i", "testsrc=size=64x36:rate=10:duration=2.5", "-c:v", "mpeg4",
                     clip}));
    const Details details = MediaInfo::video(clip);
    EXPECT_EQ(details.width, 64);
    EXPECT_EQ(details.height, 36);
    ASSERT_TRUE(details.duration);
    // At 10 frames a second one frame lasts 0.1 s, so the tolerance covers a length that is off by
    // one frame.
    EXPECT_NEAR(*details.duration, 2.5, 0.15);
    EXPECT_TRUE(details.summary().endsWith(QStringLiteral(" · 64 × 36")));

    // A quarter-turn display matrix reports the upright size.
    const QString portrait = dir.filePath(QStringLiteral("portrait.mp4"));
    // The stream is copied without encoding it again: the frames remain 64 × 36 and only the
    // rotation is added, so the swapped size can come from nowhere else.
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"),
                    {"-v", "quiet", "-i", clip, "-c", "copy", "-metadata:s:v:0", "rotate=90", portrait}));
    const Details turned = MediaInfo::read(portrait, FileCategory::video);
    EXPECT_EQ(turned.width, 36);
    EXPECT_EQ(turned.height, 64);

    // Sound alone: a duration and no size.
    const QString sound = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"), {"-v", "quiet", "-f", "lavfi", "-i", "sine=duration=1", sound}));
    const Details audio = MediaInfo::video(sound);
    EXPECT_FALSE(audio.width);
    ASSERT_TRUE(audio.duration);
    EXPECT_NEAR(*audio.duration, 1.0, 0.05);

    // Truncated: no crash; what is known may be less.
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // By default ffmpeg writes the index of an MP4 at its end, so even the longest cut lacks it.
    for (qsizetype cut : {qsizetype(8), qsizetype(100), bytes.size() / 2}) {
        const QString truncated = dir.filePath(QStringLiteral("cut.mp4"));
        ASSERT_TRUE(PreviewFixtures::writeBytes(truncated, bytes.left(cut)));
        (void)MediaInfo::video(truncated);
    }
}

TEST(MediaAssetLoad, StopsWhenCancelled)
{
    if (!PreviewFixtures::have(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(PreviewFixtures::run(QStringLiteral("ffmpeg"),
                    {"-v", "quiet", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=5:duration=1", "-c:v", "mpeg4", clip}));
    CancelFlag cancel;
    // The flag is set before the load begins, so the outcome does not depend on timing. The second
    // load, without a flag, shows that the clip itself can be opened.
    cancel.cancel();
    const MediaAsset::Loaded loaded = MediaAsset::load(clip, cancel);
    EXPECT_FALSE(loaded.opened);
    EXPECT_TRUE(MediaAsset::load(clip).opened);
}

// ---- the cache ------------------------------------------------------------

TEST(MediaInfoCache, RequestsByCategoryDateAndQueue)
{
    std::mutex mutex;
    QStringList reads;
    QSemaphore gate;
    MediaInfo info([&](const QString& path, FileCategory) {
        {
            // Reads run at the same time and share the list. The lock ends with this block, before
            // the wait at the gate; held longer, one blocked read would keep the others from
            // adding their paths.
            std::lock_guard lock(mutex);
            reads.append(path);
        }
        gate.acquire();
        return Details{.width = 1, .height = 2};
    });
    // Declared after the cache, so it runs before the cache is destroyed and frees reads that
    // still wait, even when a failed assertion leaves the test early.
    const auto unblock = qScopeGuard([&] { gate.release(100); });

    // Audio and folders are never queued, since there is nothing to read for them.
    info.request(mediaItem(QStringLiteral("/m/song.mp3"), FileCategory::audio));
    info.request(mediaItem(QStringLiteral("/m/folder"), FileCategory::folder));
    EXPECT_EQ(info.running(), 0);
    EXPECT_TRUE(info.waiting().isEmpty());

    for (int i = 1; i <= 5; ++i)
        info.request(mediaItem(QStringLiteral("/m/%1.png").arg(i), FileCategory::image));
    info.request(mediaItem(QStringLiteral("/m/5.png"), FileCategory::image));   // already waits
    // Four reads run at once and all stand at the gate, so the fifth picture has to wait. Its
    // second request adds no second entry.
    EXPECT_EQ(info.running(), 4);
    ASSERT_EQ(info.waiting().size(), 1);
    EXPECT_EQ(info.waiting().first().url, QStringLiteral("/m/5.png"));

    // Forgetting takes a waiting item out of the queue, so it is never read. A read that has begun
    // is not called back.
    info.forget(QStringLiteral("/m/5.png"));
    EXPECT_TRUE(info.waiting().isEmpty());
    info.request(mediaItem(QStringLiteral("/m/6.pdf"), FileCategory::pdf));
    info.forget(QStringLiteral("/m/1.png"));   // running: still stored

    int changes = 0;
    QObject::connect(&info, &MediaInfo::detailsChanged, [&] { ++changes; });
    // One permit for each read: the four running and 6.pdf, which can start only after one of them
    // has finished.
    gate.release(5);
    ASSERT_TRUE(waitUntil([&] { return info.details().size() == 5 && info.running() == 0; }));
    EXPECT_TRUE(info.details().contains(QStringLiteral("/m/1.png")));
    EXPECT_TRUE(info.details().contains(QStringLiteral("/m/6.pdf")));
    EXPECT_FALSE(info.details().contains(QStringLiteral("/m/5.png")));
    EXPECT_EQ(info.details().value(QStringLiteral("/m/2.png")).dimensions(), QStringLiteral("1 × 2"));
    // The signal was connected after the first four reads had started, and ten signals come in
    // while the five results are stored.
    EXPECT_EQ(changes, 10);

    // Same modification date: nothing. A later one: read again.
    info.request(mediaItem(QStringLiteral("/m/1.png"), FileCategory::image, 1000));
    EXPECT_EQ(info.running(), 0);
    // The new date is built from the time noted for the last read plus 60 s, so it is later than
    // that read whatever the clock says.
    const QDateTime later = info.readAt().value(QStringLiteral("/m/1.png")).addSecs(60);
    info.request(mediaItem(QStringLiteral("/m/1.png"), FileCategory::image, later.toSecsSinceEpoch()));
    EXPECT_EQ(info.running(), 1);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return info.running() == 0; }));
    // One read from the start and one for the later date; the request with the unchanged date
    // added none.
    EXPECT_EQ(reads.count(QStringLiteral("/m/1.png")), 2);
}

TEST(MediaInfoCache, AnOlderReadFinishingLastIsDropped)
{
    QSemaphore first, second;
    std::atomic<int> calls = 0;
    MediaInfo info([&](const QString&, FileCategory) {
        // fetch_add returns the count before adding, so the first call sees 0 and waits on its own
        // semaphore. The page numbers 1 and 2 tell afterwards whose result was kept.
        if (calls.fetch_add(1) == 0) {
            first.acquire();
            return Details{.pages = 1};
        }
        second.acquire();
        return Details{.pages = 2};
    });
    // A failed expectation must not leave reads blocked while the cache waits for them.
    const auto unblock = qScopeGuard([&] {
        first.release(10);
        second.release(10);
    });
    const QString url = QStringLiteral("/m/doc.pdf");
    info.request(mediaItem(url, FileCategory::pdf, 1000));
    // The second request may come only once the first read is inside the lambda; otherwise the two
    // could take each other's number.
    ASSERT_TRUE(waitUntil([&] { return calls.load() == 1; }));
    info.request(mediaItem(url, FileCategory::pdf, 2000));   // changed while the first read runs
    ASSERT_TRUE(waitUntil([&] { return calls.load() == 2; }));
    // The newer read is let through first and stored with 2 pages. The older one then ends with 1
    // page and must not replace it.
    second.release();
    ASSERT_TRUE(waitUntil([&] { return info.details().contains(url); }));
    first.release();
    // With no read running, the older result has been dealt with, so a wrong overwrite would be
    // visible in the check below.
    ASSERT_TRUE(waitUntil([&] { return info.running() == 0; }));
    EXPECT_EQ(info.details().value(url).pages, 2);
}

TEST(MediaInfoCache, TrimsToThreeQuartersAboveTheLimit)
{
    // Every read is stored a second after the one before.
    std::atomic<qint64> tick = 0;
    // Each call for the time moves it on by a second, so no two entries share a time and it is
    // clear which are the oldest.
    Clock::setNowForTesting([&] { return QDateTime::fromSecsSinceEpoch(1'700'000'000 + tick++, Qt::UTC); });
    MediaInfo info([](const QString&, FileCategory) { return Details{.pages = 1}; });
    for (int i = 0; i < MediaInfo::limit; ++i)
        info.request(mediaItem(QStringLiteral("/m/%1.pdf").arg(i), FileCategory::pdf));
    // Filling the cache exactly to its limit removes nothing. The longer timeout leaves room for
    // that many reads.
    ASSERT_TRUE(waitUntil([&] { return info.details().size() == MediaInfo::limit && info.running() == 0; }, 30'000));
    info.request(mediaItem(QStringLiteral("/m/last.pdf"), FileCategory::pdf));
    // One entry more goes above the limit. The size must fall below the limit, so the wait lasts
    // until the trimming is done and not just the read.
    ASSERT_TRUE(waitUntil([&] { return info.running() == 0 && info.details().size() < MediaInfo::limit; }));
    EXPECT_EQ(info.details().size(), 2250);
    // The times are trimmed together with the details; left behind, they would keep growing and
    // describe entries that are gone.
    EXPECT_EQ(info.readAt().size(), 2250);
    EXPECT_TRUE(info.details().contains(QStringLiteral("/m/last.pdf")));
    // The newest entry stays and one from the start of the run goes, so the trimming takes the
    // oldest first.
    EXPECT_FALSE(info.details().contains(QStringLiteral("/m/0.pdf")));
    // The test clock refers to the local tick, so it has to be removed before the test returns and
    // other tests ask for the time.
    Clock::setNowForTesting({});
}
