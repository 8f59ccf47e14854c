#include "services/images/ImageConverter.h"

#include "platform/desktop/Pasteboard.h"
#include "platform/media/ImageSource.h"

#include "QtPrinters.h"
#include "TestPictures.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ImageConverter::Format;
using ImageConverter::Resize;

namespace {

QStringList converterEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ImageConverterTest, formatsAndResizesHaveTheirTitlesAndRawValues)
{
    EXPECT_EQ(Format(Format::jpeg).title(), QStringLiteral("JPEG"));
    EXPECT_EQ(Format(Format::jpeg).fileExtension(), QStringLiteral("jpg"));
    EXPECT_EQ(Format(Format::webp).title(), QStringLiteral("WEBP"));
    EXPECT_EQ(Format::fromRawValue(QStringLiteral("heic")), std::optional<Format>(Format::heic));
    EXPECT_EQ(Format::fromRawValue(QStringLiteral("jpg")), std::nullopt);
    QStringList titles;
    for (const Resize& resize : Resize::choices())
        titles << resize.title();
    EXPECT_EQ(titles, (QStringList{"50%", "25%", "Fit in 2560 px", "Fit in 1920 px", "Fit in 1280 px", "Fit in 800 px"}));
    EXPECT_EQ(Resize::scale(0.125).title(), QStringLiteral("13%")); // 12.5 rounds away from zero
    // Every format, but WebP only when the encoder is there; in declaration order.
    QList<Format> expected{Format::png, Format::jpeg};
    if (ImageConverter::cwebp())
        expected.append(Format::webp);
    expected.append({Format::avif, Format::heic});
    EXPECT_EQ(Format::available(), expected);
}

TEST(ImageConverterTest, theNewNameFollowsTheFormatAndTheResizeAndIsFree)
{
    TempTree tree(QStringLiteral("Icon.png\nIcon@2x.png"));
    const struct {
        QString source;
        Format format;
        std::optional<Resize> resize;
        QString expected;
    } cases[] = {
        {QStringLiteral("Icon@2x.png"), Format::png, Resize::scale(0.5), QStringLiteral("Icon 2.png")}, // Icon.png is taken
        {QStringLiteral("Icon@2x.png"), Format::png, Resize::scale(0.25), QStringLiteral("Icon@2x 25%.png")},
        {QStringLiteral("Photo.JPEG"), Format::jpeg, Resize::scale(0.5), QStringLiteral("Photo 50%.jpg")},
        {QStringLiteral("Holiday.png"), Format::webp, Resize::fit(1024), QStringLiteral("Holiday 1024px.webp")},
        {QStringLiteral("Icon.png"), Format::png, std::nullopt, QStringLiteral("Icon 2.png")},
        {QStringLiteral("Scan.tiff"), Format::heic, std::nullopt, QStringLiteral("Scan.heic")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageConverter::destination(tree.path(c.source), c.format, c.resize), tree.path(c.expected))
            << c.source.toStdString();
    }
}

TEST(ImageConverterTest, convertsAtTheTargetSizeInTheKeptOrChosenFormat)
{
    TempTree tree;
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Photo.JPEG")), 400, 300));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Scan.tiff")), 100, 60));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Big.png")), 1000, 800));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Icon.png")), 30, 20));
    const struct {
        QString source;
        std::optional<Format> format;
        std::optional<Resize> resize;
        QString expected;
        QSize size;
        QByteArray kind;
    } cases[] = {
        {QStringLiteral("Photo.JPEG"), std::nullopt, Resize::scale(0.5), QStringLiteral("Photo 50%.jpg"), {200, 150}, "jpeg"},
        {QStringLiteral("Scan.tiff"), std::nullopt, Resize::scale(0.5), QStringLiteral("Scan 50%.png"), {50, 30}, "png"},
        // Never enlarged; the name still carries the asked length.
        {QStringLiteral("Big.png"), std::nullopt, Resize::fit(4000), QStringLiteral("Big 4000px.png"), {1000, 800}, "png"},
        {QStringLiteral("Big.png"), Format::jpeg, Resize::fit(500), QStringLiteral("Big 500px.jpg"), {500, 400}, "jpeg"},
        // The longer side never drops under one pixel.
        {QStringLiteral("Icon.png"), std::nullopt, Resize::scale(0.001), QStringLiteral("Icon 0%.png"), {1, 1}, "png"},
        // The same format at the same size: a copy under the free variant of its name.
        {QStringLiteral("Icon.png"), Format::png, std::nullopt, QStringLiteral("Icon 2.png"), {30, 20}, "png"},
    };
    for (const auto& c : cases) {
        const auto converted = ImageConverter::convert(tree.path(c.source), c.format, c.resize);
        ASSERT_TRUE(converted.has_value()) << c.expected.toStdString();
        EXPECT_EQ(*converted, tree.path(c.expected));
        EXPECT_EQ(TestPictures::size(*converted), c.size) << c.expected.toStdString();
        EXPECT_EQ(TestPictures::format(*converted), c.kind) << c.expected.toStdString();
    }
    // Nothing hidden is left behind.
    for (const QString& name : converterEntries(tree.root()))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

TEST(ImageConverterTest, aRotatedPhotoComesOutUpright)
{
    TempTree tree;
    const QString photo = tree.path(QStringLiteral("Turned.jpg"));
    ASSERT_TRUE(TestPictures::write(photo, 80, 40, QImageIOHandler::TransformationRotate90));
    const auto converted = ImageConverter::convert(photo, Format::png, Resize::scale(0.5));
    ASSERT_TRUE(converted.has_value());
    QImageReader reader(*converted);
    EXPECT_EQ(reader.size(), QSize(20, 40));
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
}

TEST(ImageConverterTest, aPictureThatCannotBeReadFailsNamingItAndLeavesNothing)
{
    TempTree tree(QStringLiteral("Broken.png = not a picture"));
    const QStringList before = converterEntries(tree.root());
    const auto converted = ImageConverter::convert(tree.path(QStringLiteral("Broken.png")), Format::jpeg, std::nullopt);
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error().message(), QStringLiteral("Couldn’t convert “Broken.png”."));
    EXPECT_EQ(converterEntries(tree.root()), before);
}

TEST(ImageConverterTest, webPGoesThroughTheEncoder)
{
    if (!ImageConverter::cwebp())
        GTEST_SKIP() << "cwebp is not installed";
    TempTree tree;
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Photo.png")), 64, 48));
    // A temporary folder of the test's own, holding a file of someone else's
    // named as the converter's intermediate files are.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray machineTemporary = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        machineTemporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", machineTemporary);
    });
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    ASSERT_TRUE(TestPictures::write(temporary.filePath(QStringLiteral("tollin-screenshot.png")), 4, 4));

    const auto converted = ImageConverter::convert(tree.path(QStringLiteral("Photo.png")), Format::webp, Resize::scale(0.5));
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, tree.path(QStringLiteral("Photo 50%.webp")));
    EXPECT_EQ(TestPictures::format(*converted), QByteArray("webp"));
    EXPECT_EQ(TestPictures::size(*converted), QSize(32, 24));
    // The intermediate PNG is gone from the temporary folder, and only it.
    EXPECT_EQ(converterEntries(temporary.path()), QStringList{QStringLiteral("tollin-screenshot.png")});
}

TEST(ImageConverterTest, copyingPicturesPutsTheFirstPictureAndAllFilesOnTheClipboard)
{
    TempTree tree(QStringLiteral("notes.txt = text"));
    Pasteboard::general().writeFileURLs({tree.path(QStringLiteral("notes.txt"))});
    const qint64 count = Pasteboard::general().changeCount();
    // Nothing readable: false, and the clipboard keeps what it held.
    EXPECT_FALSE(ImageConverter::copyImages(
        ImageConverter::readImages({tree.path(QStringLiteral("notes.txt")), tree.path(QStringLiteral("gone.png"))})));
    EXPECT_EQ(Pasteboard::general().changeCount(), count);
    EXPECT_EQ(Pasteboard::general().readFileURLs(), QList<QString>{tree.path(QStringLiteral("notes.txt"))});

    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("a.png")), 12, 10));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("b.jpg")), 8, 8));
    EXPECT_TRUE(ImageConverter::copyImages(ImageConverter::readImages(
        {tree.path(QStringLiteral("a.png")), tree.path(QStringLiteral("notes.txt")), tree.path(QStringLiteral("b.jpg"))})));
    EXPECT_EQ(Pasteboard::general().readFileURLs(),
              (QList<QString>{tree.path(QStringLiteral("a.png")), tree.path(QStringLiteral("b.jpg"))}));
}

TEST(ImageConverterTest, metadataGoesAlongWithoutTheOrientation)
{
    TempTree tree;
    const QString photo = tree.path(QStringLiteral("Tagged.jpg"));
    ASSERT_TRUE(TestPictures::write(photo, 60, 40, QImageIOHandler::TransformationRotate90));
    ASSERT_TRUE(TestPictures::tag(photo, "TestCam", 48.5));
    // AVIF carries it through libheif, JPEG and PNG through exiv2.
    for (const Format format : {Format(Format::jpeg), Format(Format::png), Format(Format::avif)}) {
        const auto converted = ImageConverter::convert(photo, format, Resize::scale(0.5));
        ASSERT_TRUE(converted.has_value()) << format.title().toStdString();
        EXPECT_EQ(TestPictures::size(*converted), QSize(20, 30)) << format.title().toStdString();
        const std::optional<QVariantMap> properties = ImageSource::properties(*converted);
        ASSERT_TRUE(properties.has_value());
        EXPECT_EQ(properties->value(ImageSource::Key::tiff).toMap().value(ImageSource::Key::make).toString(),
                  QStringLiteral("TestCam"))
            << format.title().toStdString();
        EXPECT_TRUE(properties->contains(ImageSource::Key::gps)) << format.title().toStdString();
        EXPECT_FALSE(properties->contains(ImageSource::Key::orientation)) << format.title().toStdString();
    }
    // A picture this small is stored in its HEIC file as a grid, whose EXIF
    // block exiv2 0.27 misses: it is read through libheif.
    const auto heic = ImageConverter::convert(photo, Format::heic, std::nullopt);
    ASSERT_TRUE(heic.has_value());
    EXPECT_EQ(TestPictures::size(*heic), QSize(40, 60));
    const std::optional<QVariantMap> heicProperties = ImageSource::properties(*heic);
    ASSERT_TRUE(heicProperties.has_value());
    EXPECT_EQ(heicProperties->value(ImageSource::Key::tiff).toMap().value(ImageSource::Key::make).toString(),
              QStringLiteral("TestCam"));
    EXPECT_TRUE(heicProperties->contains(ImageSource::Key::gps));
    EXPECT_FALSE(heicProperties->contains(ImageSource::Key::orientation));
    // And it goes along from a HEIC source too.
    const auto back = ImageConverter::convert(*heic, Format::jpeg, std::nullopt);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(ImageSource::properties(*back)->value(ImageSource::Key::tiff).toMap().value(ImageSource::Key::make).toString(),
              QStringLiteral("TestCam"));
}

TEST(ImageConverterTest, heicAndAvifPicturesAreWrittenAndReadBack)
{
    TempTree tree;
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Shot.png")), 64, 48));
    const auto heic = ImageConverter::convert(tree.path(QStringLiteral("Shot.png")), Format::heic, std::nullopt);
    ASSERT_TRUE(heic.has_value());
    EXPECT_EQ(*heic, tree.path(QStringLiteral("Shot.heic")));
    // An HEIC source keeps its kind when resized; an AVIF one converts to PNG.
    const auto smaller = ImageConverter::convert(*heic, std::nullopt, Resize::fit(32));
    ASSERT_TRUE(smaller.has_value());
    EXPECT_EQ(*smaller, tree.path(QStringLiteral("Shot 32px.heic")));
    EXPECT_EQ(TestPictures::size(*smaller), QSize(32, 24));
    const auto avif = ImageConverter::convert(*heic, Format::avif, std::nullopt);
    ASSERT_TRUE(avif.has_value());
    const auto png = ImageConverter::convert(*avif, Format::png, Resize::scale(0.25));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(*png, tree.path(QStringLiteral("Shot 25%.png")));
    const QImage back(*png);
    EXPECT_EQ(back.size(), QSize(16, 12));
    // Lossy, but still the same blue.
    const QColor pixel = back.pixelColor(8, 6);
    EXPECT_NEAR(pixel.blue(), 200, 16);
    EXPECT_NEAR(pixel.red(), 30, 16);
}
