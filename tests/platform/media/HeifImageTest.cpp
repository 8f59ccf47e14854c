// HEIC and AVIF pictures through QImageReader and the image source, with
// files that libheif's own encoder writes.
#include "platform/media/HeifFile.h"
#include "platform/media/ImageSource.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 64 × 48 picture, red on the left and blue on the right, encoded by
// heif-enc (`avif`: AV1, else HEVC); empty when it could not be made.
QString encodedPicture(const QTemporaryDir& dir, const QString& name, bool avif)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    // Everything starts red; the loop then paints columns 32 to 63 blue.
    picture.fill(QColor(220, 30, 30));
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x)
            picture.setPixel(x, y, qRgb(30, 30, 220));
    // Saved beside the result as, say, photo.heic.png. PNG is lossless, so any change in colour
    // comes from the later encoding.
    const QString png = dir.filePath(name + QStringLiteral(".png"));
    if (!picture.save(png))
        return {};
    const QString out = dir.filePath(name);
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("90")};
    if (avif)
        arguments << QStringLiteral("-A");
    arguments << png << QStringLiteral("-o") << out;
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"), arguments);
    // waitForFinished() is also false when the program couldn't start or took over a minute. The
    // output file is checked separately from the exit code.
    if (!encoder.waitForFinished(60'000) || encoder.exitCode() != 0 || !QFile::exists(out))
        return {};
    return out;
}

// Lossy encoding shifts colours a little, so each channel may be off by up to 39: a red of 220
// passes as 181 but not as 180. The two test colours differ by 190 in red and blue and can't be
// confused.
bool nearColour(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40
           && std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

} // namespace

TEST(HeifImage, ReadsHeicAndAvifThroughQtAndTheImageSource)
{
    if (QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty())
        GTEST_SKIP() << "heif-enc is not installed";
    QTemporaryDir dir;
    for (const bool avif : {false, true}) {
        const QString path = encodedPicture(dir, avif ? QStringLiteral("photo.avif") : QStringLiteral("photo.heic"), avif);
        // With the encoder installed, a failed encoding is an error and not a reason to skip.
        ASSERT_FALSE(path.isEmpty()) << "could not encode " << (avif ? "AVIF" : "HEIC");
        SCOPED_TRACE(path.toStdString());

        QImageReader reader(path);
        EXPECT_EQ(reader.size(), QSize(64, 48));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(64, 48));
        // Both samples lie 24 columns from where blue begins at 32, clear of the edge where
        // compression blends the colours.
        EXPECT_TRUE(nearColour(image.pixel(8, 24), qRgb(220, 30, 30)));
        EXPECT_TRUE(nearColour(image.pixel(56, 24), qRgb(30, 30, 220)));

        // Found by its content under another name, and read scaled by the image source.
        const QString renamed = path + QStringLiteral(".bin");
        ASSERT_TRUE(QFile::copy(path, renamed));
        QImageReader byContent(renamed);
        // Makes the reader ignore the suffix, which would be of no help here, and go by the bytes.
        byContent.setDecideFormatFromContent(true);
        EXPECT_FALSE(byContent.read().isNull());
        const std::optional<ImageSource::Decoded> decoded = ImageSource::decode(path, 32);
        ASSERT_TRUE(decoded);
        // pixelSize stays that of the file while the image is fitted to the 32 asked for: 64 × 48
        // halved is 32 × 24.
        EXPECT_EQ(decoded->pixelSize, QSize(64, 48));
        EXPECT_EQ(decoded->image.size(), QSize(32, 24));

        // A cut file or a stranger's bytes under the name give no picture, and no crash.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Half a file has its beginning but lacks data, 20 bytes cover little more than the
        // 12-byte heads tested below, and the run of x has only its name to suggest a picture.
        for (const QByteArray& broken : {bytes.left(bytes.size() / 2), bytes.left(20), QByteArray(500, 'x')}) {
            const QString cut = dir.filePath(avif ? QStringLiteral("cut.avif") : QStringLiteral("cut.heic"));
            QFile out(cut);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(broken);
            out.close();
            EXPECT_TRUE(QImageReader(cut).read().isNull());
            EXPECT_FALSE(ImageSource::decode(cut, 32));
            EXPECT_TRUE(HeifFile::decode(broken).isNull());
        }
    }
}

TEST(HeifImage, KnowsItsFilesByTheirFirstBytes)
{
    // The explicit lengths are needed because the heads contain zero bytes, at which a plain C
    // string would end. The literals are split before `ftyp` because f is a hex digit and would be
    // read as part of the \x escape. The brand after `ftyp` decides: `isom` has the same layout
    // but is refused, and so is a head one byte short of its brand.
    const std::pair<QByteArray, bool> cases[] = {
        {QByteArray("\0\0\0\x18" "ftypheic", 12), true},  {QByteArray("\0\0\0\x1c" "ftypavif", 12), true},
        {QByteArray("\0\0\0\x18" "ftypmif1", 12), true},  {QByteArray("\0\0\0\x18" "ftypisom", 12), false},
        {QByteArray("\0\0\0\x18" "ftyphei", 11), false},  {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12), false},
        {QByteArray(), false}};
    for (const auto& [head, expected] : cases)
        EXPECT_EQ(HeifFile::isHeif(head), expected) << head.toHex().toStdString();
}
