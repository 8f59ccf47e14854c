/*
 * Renders file icons into images and reads the pixels back to tell which picture was drawn: a
 * tinted category symbol, the warning triangle of a broken link or an application's own icon. The
 * first two are there on the first render, while the application icon comes through a child view
 * fed by the icon cache, so that test has to wait for it. Switching an icon to another item must
 * also undo what the earlier item showed.
 */
#include "views/icons/FileIcon.h"

#include "services/themes/Theme.h"
#include "views/icons/AppIconImage.h"
#include "views/icons/IconCache.h"

#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

TEST(FileIcon, DrawsTheCategorySymbolAtEightTenthsOfItsSizeInTheTint)
{
    // 16 * 0.8 = 12.8, which leaves 3.2, or 1.6 on each side.
    EXPECT_EQ(FileIcon::symbolRect(16), QRectF(1.6, 1.6, 12.8, 12.8));

    FileIcon package(iconEntry(QStringLiteral("/x/Thing.pkgdir"), FileCategory::package), 64);
    EXPECT_EQ(package.size(), QSize(64, 64));
    EXPECT_EQ(FileIcon::symbolName(package.item()), QStringLiteral("shippingbox"));
    const QImage image = render(package);
    EXPECT_TRUE(near(solidColor(image), Theme::textSecondary.color()));
    // Nothing is drawn outside the centred 0.8 square.
    for (int i = 0; i < 64; ++i) {
        // At 64 pixels the symbol's square runs from 6.4 to 57.6, so the edge rows and columns
        // stay clear.
        ASSERT_EQ(qAlpha(image.pixel(i, 0)), 0);
        ASSERT_EQ(qAlpha(image.pixel(0, i)), 0);
        ASSERT_EQ(qAlpha(image.pixel(i, 63)), 0);
    }

    FileIcon photo(iconEntry(QStringLiteral("/x/a.png"), FileCategory::image), 64);
    EXPECT_TRUE(near(solidColor(render(photo)), Theme::resolve(FileCategory(FileCategory::image).tint())));
}

TEST(FileIcon, ABrokenLinkShowsTheOrangeTriangleWhateverItsName)
{
    FileItem link = iconEntry(QStringLiteral("/x/holiday.jpg"), FileCategory::image);
    // The category stays image: the broken target alone must decide the symbol, the name and the
    // colour.
    link.brokenTarget = QStringLiteral("/gone/holiday.jpg");
    FileIcon icon(link, 48);
    EXPECT_EQ(FileIcon::symbolName(link), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(icon.accessibleName(), QStringLiteral("Broken link"));
    EXPECT_TRUE(near(solidColor(render(icon)), FileIcon::warningOrange()));

    icon.setItem(iconEntry(QStringLiteral("/x/holiday.jpg"), FileCategory::image));
    EXPECT_TRUE(icon.accessibleName().isEmpty());
}

TEST(FileIcon, AnApplicationShowsItsOwnIconThroughTheIconCache)
{
    // Applications here are desktop entries: this one names a red picture as its icon.
    TempTree tree(QStringLiteral("Editor.desktop\n"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(tree.path(QStringLiteral("red.png"))));
    QFile entry(tree.path(QStringLiteral("Editor.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Editor\nIcon=" + QFile::encodeName(tree.path(QStringLiteral("red.png"))) + "\n");
    // Closing writes out the buffered text, which has to be on disk before the icon is fetched.
    entry.close();

    IconCache::clear();
    const FileItem item(tree.path(QStringLiteral("Editor.desktop")));
    FileIcon icon(item, 32);
    icon.show();
    auto* app = icon.findChild<AppIconImage*>();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->geometry(), QRect(0, 0, 32, 32));
    EXPECT_EQ(app->item().url, item.url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->shownImage().has_value(); }, 20'000));
    EXPECT_EQ(render(icon).pixelColor(16, 16), QColor(Qt::red));

    icon.setItem(iconEntry(QStringLiteral("/x/notes.txt"), FileCategory::text));
    // The child view is kept and hidden, so the pointer found earlier is still valid here.
    EXPECT_FALSE(app->isVisible());
}
