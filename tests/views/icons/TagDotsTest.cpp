#include "views/icons/TagDots.h"

#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "support/FileLabels.h"

#include "EventLoop.h"
#include "TagAttributeWriter.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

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
    // The tags are read off the main thread; the dots follow when they come.
    ASSERT_TRUE(waitUntil([&] { return FinderTags::shared().isCached(tagged); }));
    EXPECT_EQ(dots.toolTip(), QStringLiteral("Red, Blue, work, Home"));
    EXPECT_EQ(dots.accessibleName(), QStringLiteral("Tags: Red, Blue, work, Home"));
    EXPECT_EQ(dots.sizeHint(), QSize(24, 10)); // three dots of 10 overlapping by 3
    dots.resize(dots.sizeHint());
    const QImage image = render(dots);
    EXPECT_EQ(image.pixelColor(4, 5), FileLabels::colors()[6]);  // first dot, left of the overlap
    EXPECT_EQ(image.pixelColor(11, 5), FileLabels::colors()[4]); // second dot, over the first
    EXPECT_TRUE(near(image.pixelColor(20, 5), Theme::textTertiary.color())); // as drawn in 8 bits
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // outside the circle
    // The border, a ring of 1.5 points inside each circle, in the background
    // colour: at twice the scale a whole pixel lies within the ring at the
    // top of the third dot (centre x 19 points), another just inside it shows the dot.
    QImage doubled(dots.size() * 2, QImage::Format_ARGB32_Premultiplied);
    doubled.setDevicePixelRatio(2);
    doubled.fill(Qt::transparent);
    dots.render(&doubled, {}, {}, QWidget::DrawChildren);
    doubled = doubled.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(doubled.pixel(38, 1)), 255);
    EXPECT_TRUE(near(doubled.pixelColor(38, 1), Theme::background.color())) << doubled.pixelColor(38, 1).name().toStdString();
    EXPECT_TRUE(near(doubled.pixelColor(38, 4), Theme::textTertiary.color())) << doubled.pixelColor(38, 4).name().toStdString();
    ASSERT_FALSE(near(Theme::background.color(), Theme::textTertiary.color()));

    TagDots none(tree.path(QStringLiteral("plain.txt")));
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(none.toolTip().isEmpty());
    EXPECT_TRUE(none.accessibleName().isEmpty());
}
