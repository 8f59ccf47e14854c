/*
 * Runs the ImageTools operations on real files and judges them by reading the results back:
 * metadata removal, joining into a PDF, cutting out a subject and text recognition. The writing
 * helpers in the unnamed namespace build input with Qt, Exiv2 and qpdf and return false on
 * failure, so a test asserts on them before it calls the operation. Tests work in temporary trees
 * of their own, which lets them predict output names and look for files left behind. Operations
 * answer with a value or with an error that has a message.
 */
#include "services/images/ImageTools.h"

#include "platform/media/ImageSource.h"
#include "platform/media/PdfFile.h"
#include "support/Paths.h"

#include "QtPrinters.h"
#include "TestPictures.h"
#include "TextPictures.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

// libexiv2 0.27 still names std::auto_ptr in its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

QByteArray toolFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The coded image data of a JPEG: everything from its first start of scan.
QByteArray scanData(const QString& path)
{
    const QByteArray bytes = toolFileBytes(path);
    // Metadata segments of a JPEG stand before the scan, so two files that differ only there give
    // the same result, while a second encoding would normally show as other bytes.
    const qsizetype start = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    return start < 0 ? QByteArray() : bytes.mid(start);
}

QStringList hiddenFiles(const QString& folder)
{
    // QDir::Hidden adds hidden files to the listing and does not limit it to them, so the pattern
    // then picks the names that start with a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// A picture with a pattern, so that a new encoding would change its pixels.
bool writePattern(const QString& path)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The largest values are 63 * 4 = 252 and 47 * 5 = 235, which fit a colour channel; x * y
        // reaches 2961 and is wrapped to stay in range.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    }
    QImageWriter writer(path);
    writer.setQuality(90);
    return writer.write(image);
}

// A PDF of pages of these sizes in points, each with a red block drawn on it.
bool writeTextPDF(const QString& path, const QList<QSizeF>& pages)
{
    QPdfWriter writer(path);
    QPainter painter;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Size and margins apply to the page that is started next, so they are set before begin()
        // opens the first page and before newPage() opens a later one. ExactMatch keeps the size
        // from being swapped for a standard format close to it.
        writer.setPageSize(QPageSize(pages[i], QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        painter.fillRect(QRectF(0, 0, writer.width() / 2.0, writer.height() / 2.0), QColor(200, 30, 30));
    }
    // With an empty list the painter never began, and end() then returns false.
    return painter.end();
}

// Gives the picture an EXIF orientation.
bool setOrientation(const QString& path, uint16_t orientation)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        // Reading first matters because writeMetadata() stores the set held in memory: tags not
        // loaded here, such as those put in by TestPictures::tag(), would be lost from the file.
        image->readMetadata();
        image->exifData()["Exif.Image.Orientation"] = orientation;
        image->writeMetadata();
        return true;
    } catch (const Exiv2::AnyError&) {
        return false;
    }
#pragma GCC diagnostic pop
}

// A PDF that opens only with the password "secret".
bool writeLocked(const QString& path, const QString& from)
{
    try {
        QPDF document;
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(path);
        // qpdf fetches objects from the source while the writer runs, so path and from have to be
        // different files.
        document.processFile(source.constData());
        QPDFWriter writer(document, target.constData());
        // The first string is the user password and the second the owner password. Because the
        // user password is not empty, a reader can't open the file without being given one.
        writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A PDF without pages.
bool writeEmptyPDF(const QString& path)
{
    try {
        QPDF document;
        document.emptyPDF();
        const QByteArray target = QFile::encodeName(path);
        QPDFWriter writer(document, target.constData());
        writer.write();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The page sizes of a PDF in whole points; empty when it does not load.
QList<QSize> pageSizes(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QList<QSize> sizes;
    for (int page = 0; page < document.pageCount(); ++page)
        sizes << document.pagePointSize(page).toSize();
    return sizes;
}

// A picture: a red disc on a light grey ground with some texture.
QImage discPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The grain runs from -4 to 4: at x = 1, y = 0 it is 7 - 4 = 3. The channels of the
            // ground so stay between 218 and 232.
            const int grain = ((x * 7 + y * 13) % 9) - 4;
            picture.setPixel(x, y, qRgb(225 + grain, 228 + grain, 222 + grain));
        }
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 40));
    // The last two arguments are radii. At 600 by 400 they are 120 and 80, so the disc spans x
    // from 180 to 420 and y from 120 to 280.
    painter.drawEllipse(QPointF(width / 2.0, height / 2.0), width / 5.0, height / 5.0);
    painter.end();
    return picture;
}

} // namespace

TEST(ImageToolsTest, removingTheLocationKeepsTheRestAndTheImageData)
{
    for (const char* name : {"Trip.jpg", "Trip.png"}) {
        SCOPED_TRACE(name);
        TempTree tree;
        const QString picture = tree.path(QString::fromUtf8(name));
        ASSERT_TRUE(writePattern(picture));
        ASSERT_TRUE(TestPictures::tag(picture, "Fujifilm", 48.5));
        // Makes sure there is a location to remove; otherwise its absence from the copy would
        // prove nothing.
        ASSERT_TRUE(ImageSource::properties(picture)->contains(ImageSource::Key::gps));

        const auto copy = ImageTools::strippingMetadata(picture, false);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(Paths::parent(*copy), tree.root());
        EXPECT_TRUE(Paths::fileName(*copy).startsWith(u'.'));
        EXPECT_TRUE(Paths::fileName(*copy).endsWith(u'-' + QString::fromUtf8(name)));
        // A dot, 36 characters, a dash and the old name: for “Trip.jpg” that is 1 + 36 + 1 + 8 =
        // 46.
        EXPECT_EQ(Paths::fileName(*copy).size(), 1 + 36 + 1 + qsizetype(strlen(name)));
        const QVariantMap properties = *ImageSource::properties(*copy);
        EXPECT_FALSE(properties.contains(ImageSource::Key::gps));
        EXPECT_EQ(properties.value(ImageSource::Key::tiff).toMap().value(ImageSource::Key::make).toString(),
                  QStringLiteral("Fujifilm"));
        EXPECT_EQ(QImage(*copy), QImage(picture));
        // For the JPEG the coded bytes must be the same ones, which is stricter than equal pixels.
        // A PNG has no start of scan to compare from.
        if (QString::fromUtf8(name).endsWith(u"jpg")) {
            EXPECT_EQ(scanData(*copy), scanData(picture));
        }
        // The picture itself is not changed.
        EXPECT_TRUE(ImageSource::properties(picture)->contains(ImageSource::Key::gps));
    }
}

TEST(ImageToolsTest, removingEverythingKeepsOnlyTheOrientation)
{
    TempTree tree;
    const QString turned = tree.path("Turned.jpg");
    const QString plain = tree.path("Plain.jpg");
    ASSERT_TRUE(writePattern(turned));
    ASSERT_TRUE(writePattern(plain));
    for (const QString& picture : {turned, plain})
        ASSERT_TRUE(TestPictures::tag(picture, "Leica", 10.0));
    // Orientation 6 tells a viewer to turn the picture by 90 degrees clockwise. If it were
    // stripped with the rest, the copy would appear on its side.
    ASSERT_TRUE(setOrientation(turned, 6));
    ASSERT_EQ(ImageSource::properties(turned)->value(ImageSource::Key::orientation).toInt(), 6);

    const auto turnedCopy = ImageTools::strippingMetadata(turned, true);
    ASSERT_TRUE(turnedCopy.has_value());
    QVariantMap properties = *ImageSource::properties(*turnedCopy);
    EXPECT_EQ(properties.value(ImageSource::Key::orientation).toInt(), 6);
    EXPECT_FALSE(properties.contains(ImageSource::Key::gps));
    // Orientation is itself a TIFF tag, so that group may remain; the camera make must be gone
    // from it.
    EXPECT_FALSE(properties.value(ImageSource::Key::tiff).toMap().contains(ImageSource::Key::make));
    EXPECT_EQ(scanData(*turnedCopy), scanData(turned));

    const auto plainCopy = ImageTools::strippingMetadata(plain, true);
    ASSERT_TRUE(plainCopy.has_value());
    properties = *ImageSource::properties(*plainCopy);
    EXPECT_FALSE(properties.contains(ImageSource::Key::orientation));
    EXPECT_FALSE(properties.contains(ImageSource::Key::gps));
    EXPECT_FALSE(properties.contains(ImageSource::Key::tiff));
    EXPECT_FALSE(properties.contains(ImageSource::Key::exif));
}

TEST(ImageToolsTest, strippingWhatIsNoPictureFailsAndLeavesNothing)
{
    TempTree tree(QStringLiteral("fake.jpg = not a picture"));
    const auto copy = ImageTools::strippingMetadata(tree.path("fake.jpg"), true);
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(copy.error().message, QStringLiteral("Couldn’t read “fake.jpg”."));
    EXPECT_EQ(ImageTools::strippingMetadata(tree.path("gone.png"), false).error().message,
              QStringLiteral("Couldn’t read “gone.png”."));
    // Stripped copies get names with a leading dot, so one left over from a failed attempt would
    // show up in this list.
    EXPECT_TRUE(hiddenFiles(tree.root()).isEmpty());
}

TEST(ImageToolsTest, combiningKeepsTheOrderThePagesAndTheirSizes)
{
    TempTree tree;
    const QString pdf = tree.path("b.pdf");
    ASSERT_TRUE(writeTextPDF(pdf, {QSizeF(200, 100), QSizeF(300, 100), QSizeF(400, 100)}));
    // A picture that states 72 pixels per inch.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // 2835 dots per metre * 0.0254 is about 72.01 per inch, so 120 pixels come to just under 120
    // points, and pageSizes() rounds them to 120.
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    ASSERT_TRUE(picture.save(tree.path("a.png")));
    ASSERT_TRUE(writeEmptyPDF(tree.path("empty.pdf")));

    // The files are not in alphabetical order, so sorting them by name would put a.png first and
    // fail the size check below.
    const auto combined = ImageTools::combineIntoPDF({pdf, tree.path("empty.pdf"), tree.path("a.png")});
    ASSERT_TRUE(combined.has_value()) << combined.error().message.toStdString();
    EXPECT_EQ(*combined, tree.path("b (combined).pdf"));
    // The picture's page has its size at its resolution; the empty PDF adds nothing.
    EXPECT_EQ(pageSizes(*combined), (QList<QSize>{{200, 100}, {300, 100}, {400, 100}, {120, 80}}));
    EXPECT_TRUE(hiddenFiles(tree.root()).isEmpty());

    // One picture alone makes a PDF too, and names never collide.
    EXPECT_EQ(ImageTools::combineIntoPDF({pdf}).value(), tree.path("b (combined) 2.pdf"));
    EXPECT_EQ(ImageTools::combineIntoPDF({tree.path("a.png")}).value(), tree.path("a (combined).pdf"));
}

TEST(ImageToolsTest, combiningFailsOnTheFirstBadFileAndWritesNothing)
{
    TempTree tree(QStringLiteral("broken.pdf = no pdf\nnotes.png = no picture"));
    ASSERT_TRUE(writeTextPDF(tree.path("open.pdf"), {QSizeF(100, 100)}));
    ASSERT_TRUE(writeLocked(tree.path("Scan.pdf"), tree.path("open.pdf")));
    ASSERT_TRUE(TestPictures::write(tree.path("a.png"), 20, 20));
    // The first unusable file in list order decides the message. Scan.pdf and notes.png are both
    // bad and swap places between the second and third case, so checking PDFs and pictures in
    // separate passes would fail one of them.
    const struct {
        QStringList files;
        const char* message;
    } cases[] = {
        {{}, "Nothing to combine."},
        {{"a.png", "Scan.pdf", "notes.png"}, "“Scan.pdf” is locked with a password."},
        {{"open.pdf", "notes.png", "Scan.pdf"}, "Couldn’t read “notes.png” as a picture."},
        {{"open.pdf", "broken.pdf"}, "Couldn’t read “broken.pdf”."},
        {{"open.pdf", "gone.pdf"}, "Couldn’t read “gone.pdf”."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.message);
        QList<QString> files;
        for (const QString& name : entry.files)
            files << tree.path(name);
        const auto combined = ImageTools::combineIntoPDF(files);
        ASSERT_FALSE(combined.has_value());
        EXPECT_EQ(combined.error().message, QString::fromUtf8(entry.message));
    }
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("combined")), QStringList{});
    EXPECT_TRUE(hiddenFiles(tree.root()).isEmpty());
}

TEST(ImageToolsTest, theCutOutIsFullSizeAndTransparentAroundTheSubject)
{
    TempTree tree;
    const QString photo = tree.path("Photo.jpg");
    ASSERT_TRUE(discPicture(600, 400).save(photo, "jpeg", 95));

    const auto cut = ImageTools::removeBackground(photo);
    ASSERT_TRUE(cut.has_value()) << cut.error().message.toStdString();
    EXPECT_EQ(*cut, tree.path("Photo (cut out).png"));
    const QImage image(*cut);
    EXPECT_EQ(image.size(), QSize(600, 400));
    ASSERT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(300, 200)), 255);
    // Compares with the photo as decoded, not with the brush colour, because saving as JPEG may
    // have shifted it.
    EXPECT_EQ(qRed(image.pixel(300, 200)), QImage(photo).pixelColor(300, 200).red());
    // Four points lie near the corners. The fifth, (150, 200), is level with the centre and 30
    // pixels left of the disc's edge at x = 180, so the cut has to follow the subject fairly
    // closely.
    for (const QPoint corner : {QPoint(5, 5), QPoint(594, 5), QPoint(5, 394), QPoint(594, 394), QPoint(150, 200)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();

    EXPECT_EQ(ImageTools::removeBackground(photo).value(), tree.path("Photo (cut out) 2.png"));
}

TEST(ImageToolsTest, aPictureWithoutASubjectFailsAndWritesNothing)
{
    TempTree tree(QStringLiteral("text.png = no picture"));
    ASSERT_TRUE(TestPictures::write(tree.path("Flat.png"), 300, 200));
    EXPECT_EQ(ImageTools::removeBackground(tree.path("Flat.png")).error().message,
              QStringLiteral("Couldn’t find a subject in “Flat.png”."));
    EXPECT_EQ(ImageTools::removeBackground(tree.path("text.png")).error().message,
              QStringLiteral("Couldn’t read “text.png”."));
    // The two files are the inputs themselves. Hidden names are counted too, so a half-written
    // file would be noticed as well as a result.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(ImageToolsTest, printedTextIsReadPictureByPictureAndPageByPage)
{
    TempTree tree(QStringLiteral("notes.txt = no picture\nbroken.pdf = no pdf"));
    ASSERT_TRUE(TextPictures::printed({QStringLiteral("INVOICE NUMBER 2024"), QStringLiteral("TOTAL DUE FORTY EUROS")})
                    .save(tree.path("first.png")));
    ASSERT_TRUE(TextPictures::printed({QStringLiteral("THANK YOU")}).save(tree.path("second.png")));
    ASSERT_TRUE(TextPictures::writeScan(tree.path("Scan.pdf"), {TextPictures::printed({QStringLiteral("FIRST PAGE")}),
                                                                 TextPictures::printed({QStringLiteral("SECOND PAGE")})}));

    const auto text = ImageTools::recognizeText({tree.path("first.png"), tree.path("notes.txt"), tree.path("second.png"),
                                                 tree.path("broken.pdf"), tree.path("Scan.pdf")});
    ASSERT_TRUE(text.has_value()) << text.error().message.toStdString();
    // There are two layers: the outer one holds an error or a result, and the inner optional is
    // what a cancelled reading leaves empty.
    ASSERT_TRUE(text->has_value());
    // Lines of one picture are joined by a single line break, pictures and pages by an empty line.
    // Skipped files add no separator of their own.
    EXPECT_EQ(**text, QStringLiteral("INVOICE NUMBER 2024\nTOTAL DUE FORTY EUROS\n\nTHANK YOU\n\nFIRST PAGE\n\nSECOND PAGE"));

    // Files without text, or unreadable, give the empty text.
    EXPECT_EQ(ImageTools::recognizeText({tree.path("notes.txt"), tree.path("broken.pdf")}).value(), QString());
    ASSERT_TRUE(TestPictures::write(tree.path("blank.png"), 200, 100, {}, Qt::white));
    EXPECT_EQ(ImageTools::recognizeText({tree.path("blank.png")}).value(), QString());
    EXPECT_EQ(ImageTools::recognizeText({}).value(), QString());

    // A cancelled reading gives no text at all.
    CancelFlag cancel;
    cancel.cancel();
    const auto cancelled = ImageTools::recognizeText({tree.path("first.png")}, cancel);
    // Cancelling is not an error, and it differs from the empty text above: the outer value is
    // there, the inner one is not.
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->has_value());
}

TEST(ImageToolsTest, onlyTheFirstPagesOfALongPDFAreDrawnForReading)
{
    TempTree tree;
    QList<QSizeF> pages(30, QSizeF(60, 40));
    ASSERT_TRUE(writeTextPDF(tree.path("Long.pdf"), pages));
    int drawn = 0;
    QSize size;
    EXPECT_TRUE(PdfFile::renderPages(tree.path("Long.pdf"), ImageTools::recognitionPageLimit,
                                     ImageTools::recognitionPageScale, [&](const QImage& page) {
                                         ++drawn;
                                         size = page.size();
                                         EXPECT_FALSE(page.hasAlphaChannel());
                                         return true;
                                     }));
    // These numbers pin both constants: 20 of the 30 pages are drawn, and 60 by 40 points at a
    // scale of 2 give 120 by 80 pixels.
    EXPECT_EQ(drawn, 20);
    EXPECT_EQ(size, QSize(120, 80));
    // The visitor can stop early; a file that is no PDF draws nothing.
    drawn = 0;
    // The visitor returns true for the first two pages and false on the third, which has been
    // drawn by then, so the count stops at 3.
    PdfFile::renderPages(tree.path("Long.pdf"), 20, 1, [&](const QImage&) { return ++drawn < 3; });
    EXPECT_EQ(drawn, 3);
    EXPECT_FALSE(PdfFile::renderPages(tree.path("none.pdf"), 20, 1, [](const QImage&) { return true; }));
}
