/*
 * Checks which items share an icon, where the picture comes from and how long it stays cached. The
 * key decides the sharing, and load fills a cache that cached reads without fetching. The theme
 * tests call fetch instead and hand it an IconTheme built over a temporary folder, so their
 * results depend on pictures written there. Solid colours mark each possible source, and the pixel
 * at the centre then tells which one was used. The cache is static and outlives each test, so
 * tests that look into it clear it first.
 */
#include "views/icons/IconCache.h"

#include "TreeBuilder.h"
#include "WidgetImages.h"
#include "platform/appearance/IconTheme.h"
#include "services/themes/Theme.h"
#include "views/controls/style/SymbolImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fills in an item by hand, so the path need not exist on disk. The name is what follows the last
// slash: "/p/a.PNG" gives "a.PNG", and a path without a slash is taken whole, since lastIndexOf
// then returns -1.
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
    // The extension is lowercased and the folder ignored, so "/p/a.PNG" and "/q/b.png" meet in one
    // key.
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/a.PNG"), FileCategory::image)), QStringLiteral("ext:png"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/q/b.png"), FileCategory::image)), QStringLiteral("ext:png"));
    // A name without a dot and a name whose only dot comes first both count as having no
    // extension, so they share the key "ext:".
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/Makefile"), FileCategory::other)), QStringLiteral("ext:"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/.bashrc"), FileCategory::other)), QStringLiteral("ext:"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/Docs"), FileCategory::folder, true)), QStringLiteral("/p/Docs"));
    FileItem package = entry(QStringLiteral("/p/Tool.app"), FileCategory::package);
    package.isPackage = true;
    // A package is keyed by its path although isFolder is false here.
    EXPECT_EQ(IconCache::key(package), QStringLiteral("/p/Tool.app"));
    // Applications carry icons of their own.
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/editor.desktop"), FileCategory::app)), QStringLiteral("/p/editor.desktop"));
    EXPECT_EQ(IconCache::key(entry(QStringLiteral("/p/Tool.AppImage"), FileCategory::app)), QStringLiteral("/p/Tool.AppImage"));
}

TEST(IconCache, FilesOfOneExtensionShareTheFirstFetchedIcon)
{
    IconCache::clear();
    const FileItem upper = entry(QStringLiteral("/p/a.PNG"), FileCategory::image);
    const FileItem lower = entry(QStringLiteral("/q/b.png"), FileCategory::image);
    EXPECT_FALSE(IconCache::cached(upper));
    const QImage first = IconCache::load(upper).result();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(IconCache::cached(lower));
    // Equal cache keys mean that both images share the same pixel data, which is stricter than
    // looking alike: a second fetch that drew the same picture again would fail here.
    EXPECT_EQ(IconCache::cached(lower)->cacheKey(), first.cacheKey());
    EXPECT_EQ(IconCache::load(lower).result().cacheKey(), first.cacheKey());
}

TEST(IconCache, WithoutAThemeIconTheCategorySymbolIsDrawn)
{
    const IconTheme empty({});
    // The symbol fills 0.8 of the square, centred: nothing drawn in the outer tenth.
    const int inset = (IconCache::iconPixels - int(IconCache::iconPixels * 0.8)) / 2;
    QList<QImage> drawn;
    for (const auto& [url, category, folder] :
         {std::tuple{QStringLiteral("/p/a.png"), FileCategory::image, false},
          std::tuple{QStringLiteral("/p/Docs"), FileCategory::folder, true},
          std::tuple{QStringLiteral("/p/unknown.zzz"), FileCategory::other, false}}) {
        const FileItem item = entry(url, category, folder);
        // One pixel format for all the images, so that the comparisons at the end judge the pixels
        // and not the formats.
        const QImage image = IconCache::fetch(item, empty).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(IconCache::iconPixels, IconCache::iconPixels)) << url.toStdString();
        // Grows from an empty rectangle to the bounding box of every pixel that is not fully
        // transparent.
        QRect painted;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    painted |= QRect(x, y, 1, 1);
        // For a side of 100 the inset would be (100 - 80) / 2 = 10, and the painted box would have
        // to lie within the 80 by 80 square starting at (10, 10).
        EXPECT_TRUE(QRect(inset, inset, IconCache::iconPixels - 2 * inset, IconCache::iconPixels - 2 * inset).contains(painted))
            << url.toStdString();
        // Keeps a tiny mark inside the square from passing as a symbol.
        EXPECT_GT(painted.width(), IconCache::iconPixels / 2) << url.toStdString();
        // In the category's tint.
        EXPECT_TRUE(near(solidColor(image), Theme::resolve(FileCategory(category).tint()))) << url.toStdString();
        drawn.append(image);
    }
    // Each category its own symbol.
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0], drawn[2]);
    EXPECT_NE(drawn[1], drawn[2]);
}

TEST(IconCache, ThemeIconsComeThroughTheMimeTypesIconNames)
{
    TempTree tree(QStringLiteral("Theme/index.theme = x\nTheme/64/image-png.png = x\nTheme/64/folder.png = x\n"));
    // The files made by the tree are placeholders: the index is replaced here and the pictures in
    // the loop below.
    QFile index(tree.path(QStringLiteral("Theme/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Declares a single folder, 64, holding icons of one fixed size. The pictures have to lie in
    // it to be found.
    index.write("[Icon Theme]\nDirectories=64\n[64]\nSize=64\nType=Fixed\n");
    index.close();
    // A red PNG for image/png and a blue one for folders.
    for (const auto& [name, colour] : {std::pair{"image-png", Qt::red}, {"folder", Qt::blue}}) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(colour);
        // The icon name of a MIME type has a hyphen for the slash, so image/png is looked up as
        // image-png.
        ASSERT_TRUE(picture.save(tree.path(QStringLiteral("Theme/64/%1.png").arg(QLatin1String(name)))));
    }
    IconTheme theme({tree.root()}, tree.path(QStringLiteral("none")));
    theme.setThemeName(QStringLiteral("Theme"));

    const QImage png = IconCache::fetch(entry(QStringLiteral("/p/a.png"), FileCategory::image), theme);
    // The picture is one solid colour, so its centre keeps that colour at whatever size it is
    // drawn.
    EXPECT_EQ(png.pixelColor(IconCache::iconPixels / 2, IconCache::iconPixels / 2), QColor(Qt::red));
    const QImage folder = IconCache::fetch(entry(QStringLiteral("/p/Docs"), FileCategory::folder, true), theme);
    EXPECT_EQ(folder.pixelColor(IconCache::iconPixels / 2, IconCache::iconPixels / 2), QColor(Qt::blue));
    // No theme icon for JPEG here: its category symbol.
    const QImage jpeg = IconCache::fetch(entry(QStringLiteral("/p/a.jpg"), FileCategory::image), theme);
    // The theme's pictures are solid up to their corners, so a clear corner tells the symbol from
    // them.
    EXPECT_EQ(qAlpha(jpeg.pixel(0, 0)), 0);
}

namespace {

// A theme "Theme" of 64-pixel PNGs, each one colour.
void writeTheme(TempTree& tree, const QList<std::pair<QString, QColor>>& icons)
{
    // The 64 folder must exist before the pictures are saved, as QImage::save creates no folders.
    tree.add(QStringLiteral("Theme/64/\nTheme/index.theme = x\n"));
    QFile index(tree.path(QStringLiteral("Theme/index.theme")));
    // ASSERT macros need a function that returns void. A failure here leaves this helper, but the
    // calling test goes on.
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write("[Icon Theme]\nDirectories=64\n[64]\nSize=64\nType=Fixed\n");
    index.close();
    for (const auto& [name, colour] : icons) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(tree.path(QStringLiteral("Theme/64/%1.png").arg(name))));
    }
}

// The image must not be null. With an even side this is the pixel just right of and below the
// middle: (32, 32) for 64 by 64.
QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(IconCache, ADesktopEntryShowsTheIconItsIconValueNames)
{
    TempTree tree(QStringLiteral("apps/\n"));
    // The colours name the route taken: red is the file at an absolute path, blue the theme icon
    // called "editor", and green the theme icon of the desktop entry type, used when the Icon
    // value leads nowhere.
    writeTheme(tree, {{QStringLiteral("editor"), Qt::blue}, {QStringLiteral("application-x-desktop"), Qt::green}});
    // Twice as wide as high, for the aspect ratio check after the loop.
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(tree.path(QStringLiteral("apps/red.png"))));
    ASSERT_TRUE(red.save(tree.path(QStringLiteral("apps/red file.png"))));
    const QByteArray pipe = QFile::encodeName(tree.path(QStringLiteral("apps/pipe.png")));
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. A fetch that tried would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("apps/fifo.desktop"))).constData(), 0600), 0);
    IconTheme theme({tree.root()}, tree.path(QStringLiteral("none")));
    theme.setThemeName(QStringLiteral("Theme"));

    // Only the plain Icon key of the [Desktop Entry] group counts. In first.desktop an action
    // group names the red picture earlier, yet blue is expected; localized.desktop has just
    // Icon[de] and Iconic, neither of which matches, so it falls back to green.
    const struct {
        const char* name;
        QByteArray text; // "%1" stands for the folder
        QColor expected;
    } cases[] = {
        {"absolute.desktop", "[Desktop Entry]\nType=Application\nIcon=%1/red.png\n", Qt::red},
        {"named.desktop", "[Desktop Entry]\nName=Editor\nIcon = editor \n", Qt::blue},
        {"withext.desktop", "[Desktop Entry]\nIcon=editor.png\n", Qt::blue},
        {"escaped.desktop", "[Desktop Entry]\nIcon=%1/red\\sfile.png\n", Qt::red}, // "\\s" is a space
        {"first.desktop", "[Desktop Action new]\nIcon=%1/red.png\n[Desktop Entry]\nIcon=editor\n", Qt::blue},
        {"localized.desktop", "[Desktop Entry]\nIcon[de]=%1/red.png\nIconic=%1/red.png\n", Qt::green},
        {"none.desktop", "[Desktop Entry]\nName=No icon\n", Qt::green},
        {"missing.desktop", "[Desktop Entry]\nIcon=%1/gone.png\n", Qt::green},
        {"pipe.desktop", "[Desktop Entry]\nIcon=%1/pipe.png\n", Qt::green}, // not read: it would never end
    };
    for (const auto& c : cases) {
        const QString path = tree.path(QStringLiteral("apps/") + QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Replaces in a copy, since the table is const. The folder is known only at run time, so
        // the texts can't hold it.
        file.write(QByteArray(c.text).replace("%1", QFile::encodeName(tree.path(QStringLiteral("apps")))));
        file.close();
        const FileItem item(path);
        ASSERT_EQ(item.category, FileCategory::app) << c.name;
        const QImage image = IconCache::fetch(item, theme);
        ASSERT_EQ(image.size(), QSize(IconCache::iconPixels, IconCache::iconPixels)) << c.name;
        EXPECT_EQ(centre(image), c.expected) << c.name;
    }
    // The absolute path's picture keeps its aspect ratio, centred.
    const QImage wide = IconCache::fetch(FileItem(tree.path(QStringLiteral("apps/absolute.desktop"))), theme);
    // A 40 by 20 picture fitted to the width fills half the height and leaves a quarter clear
    // above it. With a side of 128 it would cover rows 32 to 95, so row 10 is empty.
    EXPECT_EQ(qAlpha(wide.pixel(IconCache::iconPixels / 2, 10)), 0);
    // A desktop entry that is no regular file is not read either.
    EXPECT_EQ(centre(IconCache::fetch(FileItem(tree.path(QStringLiteral("apps/fifo.desktop"))), theme)), QColor(Qt::green));
}

TEST(IconCache, AThousandFoldersShareOneDrawnImage)
{
    IconCache::clear();
    QList<FileItem> folders;
    for (int i = 0; i < 1000; ++i)
        folders.append(entry(QStringLiteral("/p/folder %1").arg(i), FileCategory::folder, true));
    // Each load ends before the next begins, so the later folders have had their chance to push
    // out the first ones before the cache is read.
    for (const FileItem& folder : folders)
        IconCache::load(folder).waitForFinished();
    // Each folder keyed by its path, all showing one image: none was dropped to make room.
    const std::optional<QImage> first = IconCache::cached(folders.first());
    ASSERT_TRUE(first);
    int shared = 0;
    for (const FileItem& folder : folders)
        if (const auto image = IconCache::cached(folder); image && image->cacheKey() == first->cacheKey())
            ++shared;
    // Counting first gives one failure with the number of folders still sharing, not up to a
    // thousand separate ones.
    EXPECT_EQ(shared, folders.size());
    // A different icon is not the folder's.
    const QImage text = IconCache::load(entry(QStringLiteral("/p/a.txt"), FileCategory::text)).result();
    // Different cache keys only prove separate pixel data, so the pixels are compared as well.
    EXPECT_NE(text.cacheKey(), first->cacheKey());
    EXPECT_NE(text, *first);
}
