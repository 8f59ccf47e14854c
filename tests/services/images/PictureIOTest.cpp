#include "services/images/PictureIO.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// PNG is lossless: whatever quality a caller asks for, the file is compressed
// (Qt's writer would turn a high quality into no compression at all) and
// reads back pixel for pixel.
TEST(PictureIO, PNGIsWrittenCompressedAtAnyQuality)
{
    QTemporaryDir dir;
    QImage flat(200, 200, QImage::Format_ARGB32);
    flat.fill(QColor(30, 120, 200));
    for (const int quality : {0, 80, 90, 100}) {
        SCOPED_TRACE(quality);
        const QString path = dir.filePath(QStringLiteral("flat-%1.png").arg(quality));
        ASSERT_TRUE(PictureIO::write(flat, path, "png", quality));
        EXPECT_LT(QFileInfo(path).size(), 4096); // uncompressed it is 160 KB
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32), flat);
    }
}
