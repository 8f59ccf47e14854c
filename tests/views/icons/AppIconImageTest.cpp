#include "views/icons/AppIconImage.h"

#include "services/themes/Theme.h"
#include "views/icons/IconCache.h"

#include "WidgetImages.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds the icon cache's background fetches while it lives.
struct HeldFetches {
    HeldFetches() { IconCache::holdFetches(true); }
    ~HeldFetches() { release(); }
    void release() { IconCache::holdFetches(false); }
};

} // namespace

TEST(AppIconImage, ShowsThePlaceholderUntilTheIconArrivesAndCachedIconsAtOnce)
{
    IconCache::clear();
    const FileItem a = iconEntry(QStringLiteral("/apps/A.app"), FileCategory::folder);
    const FileItem b = iconEntry(QStringLiteral("/apps/B.app"), FileCategory::folder);

    HeldFetches held;
    AppIconImage view(a);
    view.resize(40, 40);
    view.show();
    // The fetch waits: the placeholder shows.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.shownImage());
    const QImage placeholder = render(view);
    EXPECT_EQ(qAlpha(placeholder.pixel(20, 20)), Theme::hover.color().alpha());
    EXPECT_EQ(qAlpha(placeholder.pixel(0, 0)), 0); // rounded corner
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shownImage().has_value(); }, 20'000));
    const QImage iconA = *view.shownImage();

    // The fetch filled the cache: a new view shows the icon on its first frame.
    AppIconImage again(a);
    ASSERT_TRUE(again.shownImage());
    EXPECT_EQ(*again.shownImage(), iconA);

    // B, already cached, shows at once; A again shows A.
    IconCache::load(b).waitForFinished();
    const QImage iconB = *IconCache::cached(b);
    view.setItem(b);
    ASSERT_TRUE(view.shownImage());
    EXPECT_EQ(view.shownImage()->cacheKey(), iconB.cacheKey());
    view.setItem(a);
    EXPECT_EQ(view.shownImage()->cacheKey(), IconCache::cached(a)->cacheKey());
}

TEST(AppIconImage, AViewHiddenBeforeItsFetchEndsStillFillsTheCache)
{
    IconCache::clear();
    const FileItem item = iconEntry(QStringLiteral("/apps/Gone.app"), FileCategory::folder);
    {
        HeldFetches held;
        AppIconImage view(item);
        view.show();
        view.hide();
        EXPECT_FALSE(IconCache::cached(item));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconCache::cached(item).has_value(); }, 20'000));
}
