/*
 * Checks which file items share an icon and where its pixels come from. An item is reduced to a
 * key, the extension for plain files and the path for folders and packages, and a load leaves its
 * image under that key for later items to find. The later tests hand fetch a theme of their own,
 * first an empty one and then one written to a temporary tree, and look at the picture it returns.
 */
#include "views/icons/IconCache.h"

#include "TreeBuilder.h"
#include "platform/IconTheme.h"
#include "services/themes/Theme.h"
#include "views/icons/SymbolImage.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The name is what follows the last slash: "/p/a.PNG" gives "a.PNG", and a url without a slash is
// its own name, since -1 + 1 starts at 0.
FileItem entry(const QString& url, FileCategory category, bool isFolder = false)
{
    FileItem item;
    item.url = item.destination = url;
    item.name = url.mid(url.lastIndexOf(u'/') + 1);
    item.category = category;
    item.isFolder = isFolder;
    return item;
}

} // namespace

TEST(IconCache, KeysFoldersByPathAndFilesByExtension)
{
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/a.PNG"), FileCategory::image)), QStringLiteral("ext:png"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/q/b.png"), FileCategory::image)), QStringLiteral("ext:png"));
    // No dot, or only a leading one, counts as no extension, so Makefile and .bashrc share one
    // key.
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/Makefile"), FileCategory::other)), QStringLiteral("ext:"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/.bashrc"), FileCategory::other)), QStringLiteral("ext:"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/Docs"), FileCategory::folder, true)), QStringLiteral("/p/Docs"));
    // isFolder stays false here, so the path key can't come from that flag.
    FileItem package = entry(QStringLiteral("/p/Tool.app"), FileCategory::app);
    package.isPackage = true;
    EXPECT_EQ(IconCache::key(package), QStringLiteral("/p/Tool.app"));
}

TEST(IconCache, FilesOfOneExtensionShareTheFirstFetchedIcon)
{
    // The cache is shared by the whole process: an image left under ext:png by an earlier test
    // would fail the first check below.
    IconCache::clear();
    const FileItem upper = entry(QStringLiteral("/p/a.PNG"), FileCategory::image);
    const FileItem lower = entry(QStringLiteral("/q/b.png"), FileCategory::image);
    EXPECT_FALSE(IconCache::cached(upper));
    const QImage first = IconCache::load(upper).result();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(IconCache::cached(lower));
    // Copies of a QImage that share their data have the same cacheKey, so this proves one shared
    // image, where equal pixels could come from two loads.
    EXPECT_EQ(IconCache::cached(lower)->cacheKey(), first.cacheKey());
    EXPECT_EQ(IconCache::load(lower).result().cacheKey(), first.cacheKey());
}

TEST(IconCache, WithoutAThemeIconTheCategorySymbolIsDrawn)
{
    const IconTheme empty({});
    for (const auto& [url, category, folder] :
         {std::tuple{QStringLiteral("/p/a.png"), FileCategory::image, false},
          std::tuple{QStringLiteral("/p/Docs"), FileCategory::folder, true},
          std::tuple{QStringLiteral("/p/unknown.zzz"), FileCategory::other, false}}) {
        const FileItem item = entry(url, category, folder);
        const QImage image = IconCache::fetch(item, empty);
        ASSERT_EQ(image.size(), QSize(IconCache::iconPixels, IconCache::iconPixels));
        // The cast drops the fraction: for an icon of 128 pixels the symbol would get 102 and the
        // inset would be (128 - 102) / 2 = 13.
        const int symbolPixels = int(IconCache::iconPixels * 0.8);
        QImage expected(image.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            const int inset = (IconCache::iconPixels - symbolPixels) / 2;
            painter.drawImage(QPoint(inset, inset),
                              SymbolImage::render(FileCategory(category).symbol(), symbolPixels, Theme::resolve(FileCategory(category).tint())));
        }
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
            << url.toStdString();
    }
}

TEST(IconCache, ThemeIconsComeThroughTheMimeTypesIconNames)
{
    // The tree only makes the paths, with placeholder contents; the index and both pictures are
    // overwritten before the theme is built.
    TempTree tree(QStringLiteral("Theme/index.theme = x\nTheme/64/image-png.png = x\nTheme/64/folder.png = x\n"));
    QFile index(tree.path(QStringLiteral("Theme/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write("[Icon Theme]\nDirectories=64\n[64]\nSize=64\nType=Fixed\n");
    index.close();
    // A red PNG for image/png and a blue one for folders.
    for (const auto& [name, colour] : {std::pair{"image-png", Qt::red}, {"folder", Qt::blue}}) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(tree.path(QStringLiteral("Theme/64/%1.png").arg(QLatin1String(name)))));
    }
    IconTheme theme({tree.root()}, tree.path(QStringLiteral("none")));
    theme.setThemeName(QStringLiteral("Theme"));

    const QImage png = IconCache::fetch(entry(QStringLiteral("/p/a.png"), FileCategory::image), theme);
    EXPECT_EQ(png.pixelColor(IconCache::iconPixels / 2, IconCache::iconPixels / 2), QColor(Qt::red));
    const QImage folder = IconCache::fetch(entry(QStringLiteral("/p/Docs"), FileCategory::folder, true), theme);
    EXPECT_EQ(folder.pixelColor(IconCache::iconPixels / 2, IconCache::iconPixels / 2), QColor(Qt::blue));
    // No theme icon for JPEG here: its category symbol.
    const QImage jpeg = IconCache::fetch(entry(QStringLiteral("/p/a.jpg"), FileCategory::image), theme);
    // The symbol takes the middle 80 percent, so the corner pixel lies in its clear margin.
    EXPECT_EQ(qAlpha(jpeg.pixel(0, 0)), 0);
}
