/*
 * Checks what a thumbnail view shows before, after and without an answer from its thumbnail cache.
 * Each test that loads pictures builds a cache around its own generator and installs it for the
 * views through a scope object. The gated generator holds its answers back, which lets a test
 * choose the order in which they arrive, while the loaded signal tells when a view has taken one
 * in. The pictures are plain colours, so single pixels show which answer or fallback was drawn.
 */
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "services/thumbnails/ThumbnailCache.h"
#include "views/icons/AppIconImage.h"
#include "views/icons/FileIcon.h"
#include "views/icons/Thumbnail.h"

#include "WidgetImages.h"

#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// A generator whose answers wait until the test lets each path through;
// it paints the image red for paths ending "a.jpg", else blue.
struct GatedGenerator {
    // Shared between the test's thread and the threads that run the generator, so the mutex must
    // be held to touch either collection while requests are running.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        QSet<QString> open;
        QStringList asked;
    };
    // The generator's lambda holds its own reference, so the gate lives as long as any copy of
    // that lambda.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    ThumbnailCache::Generator generator() const
    {
        // Notes the request, wakes waitAsked, then sleeps until the path is released. The cancel
        // flag is ignored, so even a request that is no longer wanted stays blocked until its path
        // is let through.
        return [gate = gate](const QString& path, int side, const CancelFlag&) {
            std::unique_lock lock(gate->mutex);
            gate->asked.append(path);
            gate->changed.notify_all();
            // Waiting gives up the mutex, so other requests and release can get in meanwhile.
            gate->changed.wait(lock, [&] { return gate->open.contains(path); });
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(path.endsWith(QLatin1String("a.jpg")) ? Qt::red : Qt::blue);
            return image;
        };
    }
    // A path stays open once released, so this may also be called ahead, and later requests for it
    // pass without waiting.
    void release(const QString& path) const
    {
        std::lock_guard lock(gate->mutex);
        gate->open.insert(path);
        gate->changed.notify_all();
    }
    // Returns once the request has reached the generator, with its answer possibly still held.
    // There is no time limit, so the request must already be on its way.
    void waitAsked(const QString& path) const
    {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->asked.contains(path); });
    }
};

// The time is fixed because it goes into the thumbnail's key. Fractions of a second are cut off.
FileItem thumbPicture(const QString& url, double seconds = 10)
{
    FileItem item = iconEntry(url, FileCategory::image);
    item.modified = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return item;
}

// Declare it after the cache and before the views: destruction runs backwards, so the views go
// first, then the setting is cleared, and the cache goes last.
struct CacheScope {
    explicit CacheScope(ThumbnailCache* cache) { Thumbnail::setCache(cache); }
    ~CacheScope() { Thumbnail::setCache(nullptr); }
};

} // namespace

TEST(ThumbnailView, AnAnswerForAKeyNoLongerShownIsDropped)
{
    GatedGenerator gated;
    ThumbnailCache cache(gated.generator());
    CacheScope scope(&cache);
    Thumbnail view(thumbPicture(QStringLiteral("/t/a.jpg")), 64);
    view.show();
    gated.waitAsked(QStringLiteral("/t/a.jpg"));
    // The view moves on to another file before the first answer comes.
    view.setItem(thumbPicture(QStringLiteral("/t/b.jpg")));
    // The first request is still blocked here, so the cache has to run two generator calls at the
    // same time.
    gated.waitAsked(QStringLiteral("/t/b.jpg"));
    QSignalSpy loaded(&view, &Thumbnail::loaded);
    gated.release(QStringLiteral("/t/b.jpg"));
    ASSERT_TRUE(loaded.wait(5000));
    gated.release(QStringLiteral("/t/a.jpg"));
    cache.waitForDone();
    // Runs the event loop for a moment, so that a late answer would get through to the view before
    // the checks.
    QTest::qWait(50);
    ASSERT_TRUE(view.image());
    EXPECT_EQ(view.image()->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(loaded.count(), 1);
    // The empty path serves only to get the same default time, 10 seconds.
    EXPECT_EQ(view.taskKey(), ThumbnailCache::key(QStringLiteral("/t/b.jpg"), thumbPicture({}).modified, 64));
}

TEST(ThumbnailView, ANewModificationTimeLoadsAgain)
{
    GatedGenerator gated;
    gated.release(QStringLiteral("/t/a.jpg"));
    ThumbnailCache cache(gated.generator());
    CacheScope scope(&cache);
    Thumbnail view(thumbPicture(QStringLiteral("/t/a.jpg"), 10), 64);
    // Connected before the view is shown, so that a quick answer isn't missed.
    QSignalSpy loaded(&view, &Thumbnail::loaded);
    view.show();
    ASSERT_TRUE(loaded.wait(5000));
    view.setItem(thumbPicture(QStringLiteral("/t/a.jpg"), 11));
    ASSERT_TRUE(loaded.wait(5000));
    // The path and the size are the same both times, so the second request and the second entry
    // come from the time alone.
    EXPECT_EQ(gated.gate->asked.size(), 2);
    EXPECT_EQ(cache.count(), 2);
}

TEST(ThumbnailView, WhatEachItemShowsWithoutAThumbnail)
{
    ThumbnailCache failing([](const QString&, int, const CancelFlag&) { return QImage(); });
    CacheScope scope(&failing);

    // A broken link is the orange triangle, whatever its category.
    FileItem broken = thumbPicture(QStringLiteral("/t/gone.jpg"));
    broken.brokenTarget = QStringLiteral("/nowhere");
    Thumbnail link(broken, 64);
    EXPECT_TRUE(near(solidColor(render(link)), FileIcon::warningOrange()));

    // A PDF whose thumbnail fails keeps its tile in the PDF colour.
    FileItem pdf = iconEntry(QStringLiteral("/t/doc.pdf"), FileCategory::pdf);
    Thumbnail document(pdf, 64);
    QSignalSpy loaded(&document, &Thumbnail::loaded);
    document.show();
    // The signal comes for a failed thumbnail too, so it marks the end of the attempt and not a
    // picture.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(document.image());
    EXPECT_TRUE(near(solidColor(render(document)), Theme::resolve(FileCategory(FileCategory::pdf).tint())));

    // An application shows its own icon, also when marked as a folder; a folder and a text file ask nothing.
    FileItem app = iconEntry(QStringLiteral("/t/Tool.desktop"), FileCategory::app);
    app.isFolder = true;
    Thumbnail application(app, 64);
    application.show();
    EXPECT_TRUE(application.findChild<AppIconImage*>()->isVisible());
    EXPECT_FALSE(Thumbnail::asksForThumbnail(app));
    EXPECT_FALSE(Thumbnail::asksForThumbnail(iconEntry(QStringLiteral("/t/f"), FileCategory::folder)));
    EXPECT_FALSE(Thumbnail::asksForThumbnail(iconEntry(QStringLiteral("/t/a.txt"), FileCategory::text)));
    EXPECT_TRUE(Thumbnail::asksForThumbnail(iconEntry(QStringLiteral("/t/a.mp4"), FileCategory::video)));
}

TEST(ThumbnailView, AThumbnailIsDrawnFittedInItsSquare)
{
    ThumbnailCache wide([](const QString&, int side, const CancelFlag&) {
        QImage image(side, side / 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    });
    CacheScope scope(&wide);
    Thumbnail view(thumbPicture(QStringLiteral("/t/wide.jpg")), 80);
    QSignalSpy loaded(&view, &Thumbnail::loaded);
    view.show();
    ASSERT_TRUE(loaded.wait(5000));
    const QImage shown = render(view);
    EXPECT_EQ(view.size(), QSize(80, 80));
    EXPECT_TRUE(near(shown.pixelColor(40, 40), Qt::green));
    // A picture half as high as wide becomes 80 by 40 here, centred on rows 20 to 59. Row 5 is
    // above it and row 40 inside.
    EXPECT_EQ(qAlpha(shown.pixel(40, 5)), 0);   // above the picture: nothing
}

TEST(ThumbnailView, AFoldersSheenStaysOnTheFolderInTheDarkAppearance)
{
    ThemeStore& store = ThemeStore::shared();
    const AppearanceMode before = store.appearanceMode();
    store.setAppearanceMode(AppearanceMode::dark);
    Thumbnail folder(iconEntry(QStringLiteral("/t/Projects"), FileCategory::folder), 64);
    // Drawn over the window's own dark background, as in a grid.
    const QColor background = Theme::background.color();
    QImage shown(folder.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(background);
    folder.render(&shown);
    // The store is shared by the whole process, so the old mode is put back before the checks.
    store.setAppearanceMode(before);

    const int edge = shown.width() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(edge, 0), QPoint(0, edge), QPoint(edge, edge), QPoint(edge / 2, 0)})
        EXPECT_EQ(shown.pixelColor(corner).rgb(), background.rgb()) << corner.x() << "," << corner.y();
    // Without this, a view that drew nothing at all would pass the corner checks.
    EXPECT_NE(shown.pixelColor(32, 36).rgb(), background.rgb());   // the folder itself is drawn
}
