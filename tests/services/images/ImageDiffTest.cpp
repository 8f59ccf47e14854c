#include "services/images/ImageDiff.h"

#include "TestPictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageDiff, ThresholdGreyAndRedFollowTheLargestChannelDifference)
{
    const struct {
        QColor right;
        bool changed;
        QRgb pixel;
    } cases[] = {
        // grey of (100, 100, 100): 40 + 1000 / 30 = 73
        {QColor(116, 100, 100), false, qRgb(73, 73, 73)}, // 16: unchanged
        {QColor(100, 117, 100), true, qRgb(137, 24, 24)}, // 17: red 137
        {QColor(100, 100, 250), true, qRgb(255, 24, 24)}, // 150 ≥ 135: red 255
        {QColor(0, 0, 0, 0), true, qRgb(255, 24, 24)},    // transparent against opaque
    };
    for (const auto& item : cases) {
        const std::optional<ImageDiff::Result> result =
            ImageDiff::compare(filled(2, 2, QColor(100, 100, 100)), filled(2, 2, item.right));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->changed, item.changed ? 1.0 : 0.0) << item.right.name().toStdString();
        EXPECT_EQ(result->image.size(), QSize(2, 2));
        EXPECT_EQ(result->image.pixel(1, 1), item.pixel) << item.right.name().toStdString();
    }
}

TEST(ImageDiff, TheFirstPictureSetsTheSizeAndProportionsDecideSameSize)
{
    QImage half = filled(100, 100, Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            half.setPixelColor(x, y, Qt::black);
    // A larger picture of the same proportions is stretched to the first one's size.
    const auto scaled = ImageDiff::compare(half, half.scaled(200, 200));
    ASSERT_TRUE(scaled);
    EXPECT_TRUE(scaled->sameSize);
    EXPECT_LT(scaled->changed, 0.05);
    EXPECT_EQ(scaled->image.size(), QSize(100, 100));

    const auto tall = ImageDiff::compare(filled(100, 100, Qt::white), filled(100, 200, Qt::white));
    ASSERT_TRUE(tall);
    EXPECT_FALSE(tall->sameSize);
    EXPECT_EQ(tall->changed, 0.0);
    // Swapped, the size follows the other picture.
    EXPECT_EQ(ImageDiff::compare(filled(100, 200, Qt::white), filled(100, 100, Qt::white))->image.size(), QSize(100, 200));

    EXPECT_FALSE(ImageDiff::compare(QImage(), filled(2, 2, Qt::white)));
}

TEST(ImageDiff, LoadsUprightAndNeverLargerThanTheLimit)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("wide.png"));
    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(TestPictures::write(wide, 3000, 2000));
    ASSERT_TRUE(TestPictures::write(turned, 400, 200, QImageIOHandler::TransformationRotate90));
    ASSERT_TRUE(TestPictures::write(small, 16, 16));
    // 2000 × 1600 / 3000 is 1066.7: the decoder may round either way.
    const QSize fitted = ImageDiff::load(wide, 1600).size();
    EXPECT_EQ(fitted.width(), 1600);
    EXPECT_NEAR(fitted.height(), 1067, 1);
    EXPECT_EQ(ImageDiff::load(turned, 1600).size(), QSize(200, 400));
    EXPECT_EQ(ImageDiff::load(small, 1600).size(), QSize(16, 16));
    QFile damaged(dir.filePath(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x89PNG\r\n\x1a\nbroken");
    damaged.close();
    EXPECT_TRUE(ImageDiff::load(damaged.fileName(), 1600).isNull());
    EXPECT_TRUE(ImageDiff::load(dir.filePath(QStringLiteral("missing.png")), 1600).isNull());
}
