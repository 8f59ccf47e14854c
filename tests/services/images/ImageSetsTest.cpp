#include "services/images/ImageSets.h"

#include "platform/media/ImageSource.h"
#include "services/images/ImageConverter.h"
#include "support/Paths.h"

#include "QtPrinters.h"
#include "TestPictures.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// "2 Icon@2x.png, 1 Icon.png" for a plan.
QString describePlan(const QList<ImageSets::Output>& outputs)
{
    QStringList parts;
    for (const ImageSets::Output& output : outputs)
        parts << QString::number(output.scale) + u' ' + Paths::fileName(output.url);
    return parts.join(QStringLiteral(", "));
}

QStringList setFolderNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The sizes of the pictures the pairs wrote, in order; each temporary file is
// hidden and lies beside its destination.
QList<QSize> madeSizes(const QList<ImageSets::Pair>& pairs)
{
    QList<QSize> sizes;
    for (const auto& [temporary, destination] : pairs) {
        EXPECT_EQ(Paths::parent(temporary), Paths::parent(destination));
        EXPECT_TRUE(Paths::fileName(temporary).startsWith(u'.'));
        EXPECT_TRUE(Paths::fileName(temporary).endsWith(u'-' + Paths::fileName(destination)));
        EXPECT_FALSE(QFile::exists(destination));
        sizes << TestPictures::size(temporary);
    }
    return sizes;
}

} // namespace

TEST(ImageSetsTest, plansTheMissingScalesFromTheName)
{
    const struct {
        const char* source;
        const char* plan;
    } cases[] = {
        {"Logo.svg", "1 Logo.png, 2 Logo@2x.png, 3 Logo@3x.png"},
        {"Logo@2x.pdf", "1 Logo.png, 2 Logo@2x.png, 3 Logo@3x.png"},
        {"Icon@3x.png", "2 Icon@2x.png, 1 Icon.png"},
        {"Icon@2x.png", "1 Icon.png"},
        {"Icon@4x.jpg", "3 Icon@3x.jpg, 2 Icon@2x.jpg, 1 Icon.jpg"},
        {"Icon.PNG", "2 Icon@2x.png, 1 Icon@1x.png"},
        {"Icon@3x.PNG", "2 Icon@2x.png, 1 Icon.png"},
        {"Icon@1x.png", ""},
        {"Icon@5x.png", "2 Icon@5x@2x.png, 1 Icon@5x@1x.png"},
        {"Icon@x.png", "2 Icon@x@2x.png, 1 Icon@x@1x.png"},
        // Qt reads GIF but cannot write it: PNGs, and scale 1 takes the plain name.
        {"Anim.gif", "2 Anim@2x.png, 1 Anim.png"},
        // HEIC and AVIF are written through libheif.
        {"Shot@2x.HEIC", "1 Shot.heic"},
        {"Shot.avif", "2 Shot@2x.avif, 1 Shot@1x.avif"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describePlan(ImageSets::plan(QStringLiteral("/pics/") + QString::fromUtf8(c.source))), QString::fromUtf8(c.plan))
            << c.source;
    }
    EXPECT_EQ(ImageSets::plan(QStringLiteral("/pics/Icon@3x.png")).first().url, QStringLiteral("/pics/Icon@2x.png"));
}

TEST(ImageSetsTest, scalesABitmapDownToEachLowerScale)
{
    TempTree tree;
    const QString plain = tree.path(QStringLiteral("Icon.png"));
    ASSERT_TRUE(TestPictures::write(plain, 900, 600));
    const QByteArray original = [&] { QFile f(plain); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const auto made = ImageSets::make(plain);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(madeSizes(*made), (QList<QSize>{{600, 400}, {300, 200}}));
    EXPECT_EQ(made->at(1).second, tree.path(QStringLiteral("Icon@1x.png")));
    QFile source(plain);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), original);

    // Rounded to the nearest pixel: 200.67 and 100.33.
    const QString odd = tree.path(QStringLiteral("Odd@3x.jpg"));
    ASSERT_TRUE(TestPictures::write(odd, 301, 150));
    const auto oddMade = ImageSets::make(odd);
    ASSERT_TRUE(oddMade.has_value());
    EXPECT_EQ(madeSizes(*oddMade), (QList<QSize>{{201, 100}, {100, 50}}));
    EXPECT_EQ(TestPictures::format(oddMade->first().first), QByteArray("jpeg"));
}

// A palette picture (one bit or eight a pixel, translucent colours too)
// comes out as its smooth resize in full colour does, through every scaled
// read: the image set's lower scales, a conversion to a smaller size, the
// thumbnails and the previews' decode.
TEST(ImageSetsTest, palettePicturesScaleAsTheirFullColourResize)
{
    TempTree tree;
    constexpr double within = 0.02;
    for (const auto& [name, picture] : TestPictures::palettePictures(90, 60)) {
        SCOPED_TRACE(name);
        const QString source = tree.path(QString::fromLatin1(name).replace(u' ', u'-') + QStringLiteral("@3x.png"));
        ASSERT_TRUE(picture.save(source));
        const QImage stored(source);
        ASSERT_EQ(stored.format() == QImage::Format_Mono, picture.format() == QImage::Format_Mono);

        const auto made = ImageSets::make(source);
        ASSERT_TRUE(made.has_value());
        ASSERT_EQ(madeSizes(*made), (QList<QSize>{{60, 40}, {30, 20}}));
        for (const auto& [temporary, destination] : *made) {
            const QImage scaled(temporary);
            EXPECT_LT(TestPictures::difference(scaled, TestPictures::fullColourResize(stored, scaled.size())), within)
                << Paths::fileName(destination).toStdString();
        }

        const QImage small = TestPictures::fullColourResize(stored, QSize(30, 20));
        const auto converted = ImageConverter::convert(source, std::nullopt, ImageConverter::Resize::fit(30));
        ASSERT_TRUE(converted.has_value());
        EXPECT_LT(TestPictures::difference(QImage(*converted), small), within) << "converted";
        EXPECT_LT(TestPictures::difference(ImageSource::thumbnail(source, 30), small), within) << "thumbnail";
        const auto decoded = ImageSource::decode(source, 4096, QSize(30, 20));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_LT(TestPictures::difference(decoded->image, small), within) << "decoded";
        EXPECT_EQ(decoded->hasAlpha, stored.hasAlphaChannel());
    }
}

// A picture whose clear pixels carry a colour (as exported pictures often
// do) scales to the same pixels stored in full colour (RGBA) as stored with a
// palette: the clear pixels' colour never shows. Single-pixel checks of
// opaque blue and clear red, brought to @2x and @1x by the image set, to
// @1x by a conversion, and by the thumbnails and the previews' decode.
TEST(ImageSetsTest, clearPixelsLendNoColourWhateverFormThePictureIsStoredIn)
{
    TempTree tree;
    const QRgb blue = qRgba(30, 60, 220, 255);
    const QRgb clearRed = qRgba(255, 0, 0, 0);
    QImage rgba(90, 60, QImage::Format_ARGB32);
    QImage palette(90, 60, QImage::Format_Indexed8);
    palette.setColorTable({blue, clearRed});
    for (int y = 0; y < rgba.height(); ++y) {
        for (int x = 0; x < rgba.width(); ++x) {
            rgba.setPixel(x, y, (x + y) & 1 ? clearRed : blue);
            palette.setPixel(x, y, (x + y) & 1);
        }
    }
    const QString full = tree.path(QStringLiteral("full/check@3x.png"));
    const QString indexed = tree.path(QStringLiteral("palette/check@3x.png"));
    ASSERT_TRUE(QDir().mkpath(Paths::parent(full)) && QDir().mkpath(Paths::parent(indexed)));
    ASSERT_TRUE(rgba.save(full) && palette.save(indexed));
    ASSERT_EQ(QImage(full).pixel(1, 0), clearRed); // the file keeps the clear pixels' colour
    ASSERT_FALSE(QImage(indexed).allGray());

    // Each scaled read of both files, as the files they write would hold it.
    const auto reads = [](const QString& source) {
        QList<std::pair<QString, QImage>> images;
        const auto made = ImageSets::make(source);
        EXPECT_TRUE(made.has_value());
        for (const auto& [temporary, destination] : made.value_or(QList<ImageSets::Pair>{}))
            images.append({Paths::fileName(destination), QImage(temporary)});
        const auto converted = ImageConverter::convert(source, std::nullopt, ImageConverter::Resize::fit(30));
        EXPECT_TRUE(converted.has_value());
        images.append({QStringLiteral("converted"), converted ? QImage(*converted) : QImage()});
        images.append({QStringLiteral("thumbnail"), ImageSource::thumbnail(source, 30)});
        const auto decoded = ImageSource::decode(source, 4096, QSize(30, 20));
        images.append({QStringLiteral("decoded"), decoded ? decoded->image : QImage()});
        for (auto& image : images)
            image.second = image.second.convertToFormat(QImage::Format_ARGB32);
        return images;
    };
    const auto fromFull = reads(full);
    const auto fromPalette = reads(indexed);
    ASSERT_EQ(fromFull.size(), 5);
    ASSERT_EQ(fromPalette.size(), fromFull.size());
    EXPECT_EQ(fromFull[0].second.size(), QSize(60, 40));
    EXPECT_EQ(fromFull[1].second.size(), QSize(30, 20));
    for (qsizetype i = 0; i < fromFull.size(); ++i) {
        const auto& [name, scaled] = fromFull[i];
        SCOPED_TRACE(name.toStdString());
        const QImage& same = fromPalette[i].second;
        ASSERT_EQ(scaled.size(), same.size());
        int differing = 0;
        int tinted = 0;
        QColor first;
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                const QRgb pixel = scaled.pixel(x, y);
                differing += pixel != same.pixel(x, y);
                // Blue, about half covered: no red from the clear pixels.
                const bool blueHalf = std::abs(qAlpha(pixel) - 128) <= 40 && qRed(pixel) <= 40 && qBlue(pixel) >= 200;
                if (!blueHalf && tinted++ == 0)
                    first = QColor::fromRgba(pixel);
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(tinted, 0) << "first " << first.red() << ", " << first.green() << ", " << first.blue() << " at "
                             << first.alpha();
    }
}

TEST(ImageSetsTest, drawsVectorDocumentsAtThreeScales)
{
    TempTree tree(QStringLiteral(
        "Logo.svg = <svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"><rect width=\"100\" height=\"50\" fill=\"red\"/></svg>"));
    const auto svg = ImageSets::make(tree.path(QStringLiteral("Logo.svg")));
    ASSERT_TRUE(svg.has_value());
    EXPECT_EQ(madeSizes(*svg), (QList<QSize>{{100, 50}, {200, 100}, {300, 150}}));
    EXPECT_EQ(Paths::fileName(svg->at(0).second), QStringLiteral("Logo.png"));

    const QString pdfPath = tree.path(QStringLiteral("Sheet.pdf"));
    {
        QPdfWriter pdf(pdfPath);
        pdf.setPageSize(QPageSize(QSizeF(40, 30), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        painter.fillRect(QRect(0, 0, 10, 10), Qt::blue);
    }
    const auto pdf = ImageSets::make(pdfPath);
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(madeSizes(*pdf), (QList<QSize>{{40, 30}, {80, 60}, {120, 90}}));
}

TEST(ImageSetsTest, failuresNameTheFileAndLeaveNothingBehind)
{
    TempTree tree(QStringLiteral("Broken@3x.png = not a picture\nEmpty.svg = <svg/>"));
    ASSERT_TRUE(TestPictures::write(tree.path(QStringLiteral("Icon@1x.png")), 10, 10));
    const QStringList before = setFolderNames(tree.root());
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"Icon@1x.png", "“Icon@1x.png” is already @1x."},
        {"Broken@3x.png", "Couldn’t read “Broken@3x.png”."},
        {"Empty.svg", "Couldn’t read “Empty.svg”."},
    };
    for (const auto& c : cases) {
        const auto made = ImageSets::make(tree.path(QString::fromUtf8(c.source)));
        ASSERT_FALSE(made.has_value()) << c.source;
        EXPECT_EQ(made.error().message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(setFolderNames(tree.root()), before);
}
