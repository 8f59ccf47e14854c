/*
 * Checks how a small palette of colours with their shares is drawn from raw four-byte pixels and
 * from image files. Two tests build byte buffers with pixelRun and compare swatches, which pins
 * colour, share and order down to single pixel counts. The file test paints pictures into a
 * temporary directory and goes through the overload that takes a path, where shares are compared
 * within a tolerance. Input without usable pixels is expected to give an empty list, not an error.
 */
#include "services/preview/ColorPalette.h"

#include "PreviewFixtures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Swatch = ColorPalette::Swatch;

namespace {

// `count` pixels of one premultiplied colour.
QByteArray pixelRun(int count, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    QByteArray bytes;
    // Bytes go in one at a time as red, green, blue, alpha, so the layout does not depend on the
    // machine's byte order.
    for (int i = 0; i < count; ++i) {
        bytes.append(char(r));
        bytes.append(char(g));
        bytes.append(char(b));
        bytes.append(char(a));
    }
    return bytes;
}

} // namespace

TEST(ColorPaletteHistogram, AlphaAndUnpremultiplying)
{
    // No bytes, three bytes that make no whole pixel, alpha 0, and alpha 127, one below the 128
    // that still counts further down.
    EXPECT_TRUE(ColorPalette::extract(QByteArrayView(), 6).isEmpty());
    EXPECT_TRUE(ColorPalette::extract(QByteArrayView("\1\2\3"), 6).isEmpty());
    EXPECT_TRUE(ColorPalette::extract(pixelRun(10, 0, 0, 0, 0), 6).isEmpty());
    EXPECT_TRUE(ColorPalette::extract(pixelRun(10, 90, 90, 90, 127), 6).isEmpty());

    // Premultiplied red 128 at alpha 128 divides back to 128 * 255 / 128 = 255.
    const QList<Swatch> half = ColorPalette::extract(pixelRun(1, 128, 0, 0, 128), 6);
    ASSERT_EQ(half.size(), 1);
    EXPECT_EQ(half[0], (Swatch{255, 0, 0, 1.0}));

    EXPECT_EQ(ColorPalette::extract(pixelRun(7, 12, 200, 99), 6), (QList<Swatch>{{12, 200, 99, 1.0}}));

    // Trailing bytes that make no whole pixel are ignored.
    EXPECT_EQ(ColorPalette::extract(pixelRun(3, 12, 200, 99) + QByteArray("\xff\xff\xff"), 6),
              (QList<Swatch>{{12, 200, 99, 1.0}}));
}

TEST(ColorPaletteHistogram, DistanceDecidesWhatIsKept)
{
    // Grey 148 is 48 a channel away from 100 and is dropped as too close, yet its 50 pixels stay
    // in the total, so the share is 100 / 150.
    const QList<Swatch> near = ColorPalette::extract(pixelRun(100, 100, 100, 100) + pixelRun(50, 148, 148, 148), 6);
    ASSERT_EQ(near.size(), 1);
    EXPECT_EQ(near[0].red, 100);
    EXPECT_DOUBLE_EQ(near[0].share, 100.0 / 150.0);

    // One step further, 49 a channel, and the second colour is kept.
    const QList<Swatch> far = ColorPalette::extract(pixelRun(100, 100, 100, 100) + pixelRun(50, 149, 149, 149), 6);
    ASSERT_EQ(far.size(), 2);
    EXPECT_EQ(far[1], (Swatch{149, 149, 149, 50.0 / 150.0}));
    EXPECT_DOUBLE_EQ(far[0].share + far[1].share, 1.0);

    // More distinct buckets than wanted: exactly `count`, biggest first.
    const QByteArray many = pixelRun(40, 0, 0, 0) + pixelRun(30, 255, 255, 255) + pixelRun(20, 255, 0, 0)
        + pixelRun(10, 0, 0, 255);
    // The shares stay relative to all 100 pixels: the 30 of the two colours left out are not
    // handed to the others.
    const QList<Swatch> two = ColorPalette::extract(many, 2);
    EXPECT_EQ(two, (QList<Swatch>{{0, 0, 0, 0.4}, {255, 255, 255, 0.3}}));
    EXPECT_EQ(ColorPalette::extract(many, 0), QList<Swatch>());
}

TEST(ColorPaletteFiles, ThumbnailOfAFile)
{
    QTemporaryDir dir;
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 300, 300, QColor(20, 60, 200));
    painter.fillRect(300, 0, 100, 300, QColor(240, 200, 10));
    painter.end();
    const QString path = dir.filePath(QStringLiteral("two.png"));
    ASSERT_TRUE(image.save(path));

    const QList<Swatch> swatches = ColorPalette::extract(path, 6);
    ASSERT_EQ(swatches.size(), 2);
    // The share is copied from the result so that only the colour is compared here; 300 of 400
    // columns give the 0.75 below.
    EXPECT_EQ(swatches[0], (Swatch{20, 60, 200, swatches[0].share}));
    EXPECT_NEAR(swatches[0].share, 0.75, 0.03);
    EXPECT_EQ(swatches[1].blue, 10);

    // Fully transparent, not an image, truncated.
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString clearPath = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(clearPath));
    EXPECT_TRUE(ColorPalette::extract(clearPath, 6).isEmpty());
    const QString text = dir.filePath(QStringLiteral("text.jpg"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "not a picture"));
    EXPECT_TRUE(ColorPalette::extract(text, 6).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(cut, file.readAll().left(60)));
    (void)ColorPalette::extract(cut, 6);
}
