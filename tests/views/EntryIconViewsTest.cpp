#include "views/icons/AppIconImage.h"
#include "views/icons/CloudBadge.h"
#include "views/icons/FileIcon.h"
#include "views/icons/IconCache.h"
#include "views/icons/TagDots.h"

#include "TagAttributeWriter.h"
#include "TreeBuilder.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileLabels.h"
#include "services/themes/Theme.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/xattr.h>

namespace {

// The widget drawn on a transparent image, without any window background.
QImage render(QWidget& widget)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The mean colour of the image's solid pixels; invalid when there are none.
QColor solidColor(const QImage& image)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

bool isTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

bool near(const QColor& a, const QColor& b)
{
    return a.isValid() && std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
           && std::abs(a.blue() - b.blue()) <= 6;
}

FileItem entry(const QString& url, FileCategory category)
{
    FileItem item;
    item.url = item.destination = url;
    item.name = url.mid(url.lastIndexOf(u'/') + 1);
    item.category = category;
    item.isFolder = category == FileCategory::folder;
    return item;
}

} // namespace

TEST(FileIcon, DrawsTheCategorySymbolAtEightTenthsOfItsSizeInTheTint)
{
    EXPECT_EQ(FileIcon::symbolRect(16), QRectF(1.6, 1.6, 12.8, 12.8));

    FileIcon package(entry(QStringLiteral("/x/Thing.pkgdir"), FileCategory::package), 64);
    EXPECT_EQ(package.size(), QSize(64, 64));
    EXPECT_EQ(FileIcon::symbolName(package.item()), QStringLiteral("shippingbox"));
    const QImage image = render(package);
    EXPECT_TRUE(near(solidColor(image), Theme::textSecondary.color()));
    // Nothing is drawn outside the centred 0.8 square.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(qAlpha(image.pixel(i, 0)), 0);
        ASSERT_EQ(qAlpha(image.pixel(0, i)), 0);
        ASSERT_EQ(qAlpha(image.pixel(i, 63)), 0);
    }

    FileIcon photo(entry(QStringLiteral("/x/a.png"), FileCategory::image), 64);
    EXPECT_TRUE(near(solidColor(render(photo)), Theme::resolve(FileCategory(FileCategory::image).tint())));
}

TEST(FileIcon, ABrokenLinkShowsTheOrangeTriangleWhateverItsName)
{
    FileItem link = entry(QStringLiteral("/x/holiday.jpg"), FileCategory::image);
    link.brokenTarget = QStringLiteral("/gone/holiday.jpg");
    FileIcon icon(link, 48);
    EXPECT_EQ(FileIcon::symbolName(link), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(icon.accessibleName(), QStringLiteral("Broken link"));
    EXPECT_TRUE(near(solidColor(render(icon)), FileIcon::warningOrange()));

    icon.setItem(entry(QStringLiteral("/x/holiday.jpg"), FileCategory::image));
    EXPECT_TRUE(icon.accessibleName().isEmpty());
}

TEST(FileIcon, AnApplicationShowsItsOwnIconThroughTheIconCache)
{
    FileIcon icon(entry(QStringLiteral("/x/Tool.app"), FileCategory::app), 32);
    icon.show();
    auto* app = icon.findChild<AppIconImage*>();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->geometry(), QRect(0, 0, 32, 32));
    EXPECT_EQ(app->item().url, QStringLiteral("/x/Tool.app"));

    icon.setItem(entry(QStringLiteral("/x/notes.txt"), FileCategory::text));
    EXPECT_FALSE(app->isVisible());
}

TEST(AppIconImage, ShowsThePlaceholderUntilTheIconArrivesAndCachedIconsAtOnce)
{
    IconCache::clear();
    const FileItem a = entry(QStringLiteral("/apps/A.app"), FileCategory::folder);
    const FileItem b = entry(QStringLiteral("/apps/B.app"), FileCategory::folder);

    AppIconImage view(a);
    view.resize(40, 40);
    view.show();
    EXPECT_FALSE(view.shownImage());
    const QImage placeholder = render(view);
    EXPECT_EQ(qAlpha(placeholder.pixel(20, 20)), Theme::hover.color().alpha());
    EXPECT_EQ(qAlpha(placeholder.pixel(0, 0)), 0); // rounded corner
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
    const FileItem item = entry(QStringLiteral("/apps/Gone.app"), FileCategory::folder);
    {
        AppIconImage view(item);
        view.show();
        view.hide();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return IconCache::cached(item).has_value(); }, 20'000));
}

TEST(CloudBadge, DrawsOnlyForCloudStatesThatNeedIt)
{
    for (const auto state : {std::optional<FileItem::CloudState>(), std::optional(FileItem::CloudState::downloaded)}) {
        CloudBadge badge(state);
        EXPECT_FALSE(badge.isShown());
        EXPECT_TRUE(badge.toolTip().isEmpty());
        EXPECT_TRUE(badge.accessibleName().isEmpty());
        EXPECT_EQ(badge.size(), QSize(0, 0));
    }

    CloudBadge badge(FileItem::CloudState::cloudOnly);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("In the cloud only. Opening it downloads it."));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("In the cloud only"));
    EXPECT_TRUE(near(solidColor(render(badge)), Theme::textTertiary.color()));

    badge.setState(FileItem::CloudState::uploading);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Uploading"));
    EXPECT_TRUE(near(solidColor(render(badge)), Theme::accent.color()));

    badge.setState(FileItem::CloudState::downloading);
    badge.show();
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Downloading"));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("Downloading"));
    auto* progress = badge.findChild<QProgressBar*>();
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->maximum(), 0);

    badge.setState(FileItem::CloudState::downloaded);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(isTransparent(render(badge)));
}

TEST(TagDots, ColoursComeFromTheIndexThenTheNameThenTheTertiaryColour)
{
    const QColor red = FileLabels::colors()[6];
    const QColor tertiary = Theme::textTertiary.color();
    const struct {
        qint64 index;
        const char* name;
        QColor expected;
    } cases[] = {
        {6, "Work", red},
        {0, "red", red},
        {0, "RED", red},
        {8, "Red", red},
        {-1, "red", red},
        {0, "None", tertiary},
        {0, "Project", tertiary},
        {8, "Project", tertiary},
        {4, "Red", FileLabels::colors()[4]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagDots::color(c.index, QString::fromLatin1(c.name)), c.expected) << c.index << " " << c.name;

    EXPECT_EQ(TagDots::nsColor(2), FileLabels::colors()[2]);
    EXPECT_EQ(TagDots::nsColor(0), QApplication::palette().color(QPalette::PlaceholderText));
    EXPECT_EQ(TagDots::nsColor(8), QApplication::palette().color(QPalette::PlaceholderText));
}

TEST(TagDots, ShowsThreeDotsAndNamesEveryTag)
{
    TempTree tree(QStringLiteral("tagged.txt\nplain.txt\n"));
    const QString tagged = tree.path(QStringLiteral("tagged.txt"));
    if (!writeTagAttribute(tagged, {QStringLiteral("Red\n6"), QStringLiteral("Blue\n4"), QStringLiteral("work"), QStringLiteral("Home\n2")}))
        GTEST_SKIP() << "this file system keeps no user attributes";

    TagDots dots(tagged);
    EXPECT_EQ(dots.toolTip(), QStringLiteral("Red, Blue, work, Home"));
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("Tags: Red, Blue, work, Home"));
    EXPECT_EQ(dots.sizeHint(), QSize(24, 10)); // three dots of 10 overlapping by 3
    dots.resize(dots.sizeHint());
    const QImage image = render(dots);
    EXPECT_EQ(image.pixelColor(4, 5), FileLabels::colors()[6]);  // first dot, left of the overlap
    EXPECT_EQ(image.pixelColor(11, 5), FileLabels::colors()[4]); // second dot, over the first
    EXPECT_TRUE(near(image.pixelColor(20, 5), Theme::textTertiary.color())); // as drawn in 8 bits
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // outside the circle
    // The border, inside the circle, in the background colour.
    EXPECT_TRUE(near(image.pixelColor(20, 0), Theme::background.color()) || qAlpha(image.pixel(20, 0)) < 255);

    TagDots none(tree.path(QStringLiteral("plain.txt")));
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(none.toolTip().isEmpty());
    EXPECT_TRUE(none.accessibleName().isEmpty());
}
