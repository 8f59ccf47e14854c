/*
 * Carries out whole-file jobs on pictures and PDFs: cutting out a subject, joining into one PDF,
 * stripping metadata and reading text. Each job checks or decodes its input first and turns a
 * failure into a sentence built by the small helpers at the top. New files get a free name beside
 * the source, or a hidden one when they still have to be moved into place. The engines for
 * cutting, joining and recognition are called from here, and no state is kept between calls.
 */
#include "services/images/ImageTools.h"

#include "platform/media/ImageFileReader.h"

#include "platform/files/FileSystem.h"
#include "platform/media/ImageSource.h"
#include "platform/media/PdfFile.h"
#include "platform/media/PdfJoin.h"
#include "platform/media/SubjectCutout.h"
#include "platform/media/TextRecognizer.h"
#include "services/fileops/FileOperations.h"
#include "services/images/PictureIO.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace ImageTools {

namespace {

QString quotedToolName(const QString& path)
{
    return QStringLiteral("“") + NameText::singleLine(Paths::fileName(path)) + QStringLiteral("”");
}

Failure toolFailure(const QString& before, const QString& path, const QString& after = QStringLiteral("."))
{
    // The pieces bring their own spaces: "Couldn’t read " and a path ending in a.png give:
    // Couldn’t read “a.png”.
    return Failure{before + quotedToolName(path) + after};
}

// The free name "<base><suffix>" in the folder of `file`, its base being its
// name without the extension.
QString outputBeside(const QString& file, const QString& suffix)
{
    const QString name = Paths::fileName(file);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    // "Photo.jpg" with " (cut out).png" becomes "Photo (cut out).png"; `uniqueURL` then settles on
    // a name that is free at this moment.
    return FileOperations::uniqueURL(Paths::appending(Paths::parent(file), base + suffix), false);
}

bool isPDFFile(const QString& file)
{
    return Paths::extension(Paths::fileName(file)).toLower() == u"pdf";
}

// The picture upright at its full size; null when it cannot be decoded.
QImage fullPicture(const QString& path)
{
    ImageFileReader reader(path);
    // Without this, a photo stored sideways with an orientation tag would be cut out or put on its
    // page sideways.
    reader->setAutoTransform(true);
    return reader->read();
}

// A one-page PDF of the picture, the page of the picture's size at its
// resolution (72 pixels per inch when it gives none); empty when it cannot
// be read. The pixels are embedded without loss.
QByteArray picturePage(const QString& path)
{
    const QImage picture = fullPicture(path);
    if (picture.isNull())
        return {};
    double dpi = 72;
    if (const std::optional<QVariantMap> properties = ImageSource::properties(path)) {
        const double stored = properties->value(ImageSource::Key::dpiWidth).toDouble();
        // A missing resolution converts to 0 and fails this test, so 72 stays. The bounds also
        // keep absurd values from giving a page of almost no size or an enormous one.
        if (stored >= 1 && stored <= 10'000)
            dpi = stored;
    }
    // 3000 × 2000 pixels at 300 dpi make a page of 720 × 480 points; at 72 dpi a pixel is a point.
    // The horizontal resolution serves both directions.
    const QSizeF points(picture.width() * 72.0 / dpi, picture.height() * 72.0 / dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        // The inner block destroys the writer before the bytes are returned. The painter is
        // declared after the writer, so it also goes first when a step returns early.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tollin"));
        // The exact match keeps the page at the picture's size instead of snapping to a similar
        // standard one. With no margins, the writer's width and height below cover the whole page.
        if (!writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch))
            || !writer.setPageMargins(QMarginsF(0, 0, 0, 0)))
            return {};
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        // Without this hint the PDF engine may store the picture as a lossy JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), picture);
        painter.end();
    }
    return bytes;
}

// The dots per inch a decoded picture tells (96 when it tells nothing).
int dotsPerInchOf(const QImage& image)
{
    // Picture files often store dots per metre: 11,811 × 0.0254 rounds to 300.
    return image.dotsPerMeterX() > 0 ? int(std::lround(image.dotsPerMeterX() * 0.0254)) : 96;
}

} // namespace

std::expected<QString, Failure> removeBackground(const QString& picture)
{
    const QImage image = fullPicture(picture);
    if (image.isNull())
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t read "), picture));
    const std::expected<QImage, SubjectCutout::Failure> cut = SubjectCutout::cutOut(image);
    if (!cut) {
        if (cut.error() == SubjectCutout::Failure::noSubject)
            return std::unexpected(toolFailure(QStringLiteral("Couldn’t find a subject in "), picture));
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t cut out "), picture));
    }
    const QString output = outputBeside(picture, QStringLiteral(" (cut out).png"));
    // The quality has no effect here, as `PictureIO::write` does not pass it on for PNG. That call
    // creates its file exclusively, so if the free name is taken in the meantime the job fails and
    // the other file survives.
    if (!PictureIO::write(*cut, output, "png", 50))
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t write "), output));
    return output;
}

std::expected<QString, Failure> combineIntoPDF(const QList<QString>& files)
{
    if (files.isEmpty())
        return std::unexpected(Failure{QStringLiteral("Nothing to combine.")});
    // Exactly one input is appended per file, in order. The error handling after the join depends
    // on this, since it uses the input's index to find the file to name.
    QList<PdfJoin::Input> inputs;
    for (const QString& file : files) {
        if (isPDFFile(file)) {
            // Each PDF is checked before anything is written, so a locked or damaged one ends the
            // job without leaving a file.
            if (const std::optional<PdfJoin::Problem> problem = PdfJoin::check(file)) {
                if (*problem == PdfJoin::Problem::locked)
                    return std::unexpected(Failure{quotedToolName(file) + QStringLiteral(" is locked with a password.")});
                return std::unexpected(toolFailure(QStringLiteral("Couldn’t read "), file));
            }
            inputs.append(PdfJoin::Input{file, {}});
            continue;
        }
        // Picture pages are held in memory until the join, so no temporary files are needed for
        // them.
        QByteArray page = picturePage(file);
        if (page.isEmpty())
            return std::unexpected(toolFailure(QStringLiteral("Couldn’t read "), file, QStringLiteral(" as a picture.")));
        inputs.append(PdfJoin::Input{file, std::move(page)});
    }
    const QString output = outputBeside(files.first(), QStringLiteral(" (combined).pdf"));
    // Written under a hidden name, then put in place without replacing anything.
    const QString temporary = PictureIO::hiddenTemporary(output);
    if (const auto joined = PdfJoin::join(inputs, temporary); !joined) {
        // An error with an input concerns that file; one without is reported as a failure to write
        // the output.
        if (const std::optional<qsizetype> input = joined.error().input) {
            const QString& file = files[*input];
            if (joined.error().problem == PdfJoin::Problem::locked)
                return std::unexpected(Failure{quotedToolName(file) + QStringLiteral(" is locked with a password.")});
            return std::unexpected(toolFailure(QStringLiteral("Couldn’t read "), file));
        }
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t write "), output));
    }
    if (!FileSystem::rename(temporary, output)) {
        QFile::remove(temporary);
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t write "), output));
    }
    return output;
}

std::expected<QString, Failure> strippingMetadata(const QString& picture, bool everything)
{
    // Tells an unreadable picture apart from a failed copy, and does so before a copy is made.
    if (!PictureIO::storedSize(picture))
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t read "), picture));
    const QString copy = PictureIO::hiddenTemporary(picture);
    // The metadata is removed from the copy, so a failure halfway leaves the original as it was.
    if (!QFile::copy(picture, copy)) {
        QFile::remove(copy);
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t write "), picture));
    }
    if (!ImageSource::removeMetadata(copy, everything)) {
        QFile::remove(copy);
        return std::unexpected(toolFailure(QStringLiteral("Couldn’t rewrite "), picture));
    }
    return copy;
}

// There are three outcomes: a failure, an empty optional after a cancel, and a text, which is an
// empty string when nothing was found. A cancel is deliberately not a failure, so callers must
// look at the optional too.
Recognized recognizeText(const QList<QString>& files, const CancelFlag& cancel)
{
    QStringList blocks;
    std::optional<Failure> failure;
    // Reads one picture or page; false ends the reading (a cancel or a failure).
    const auto read = [&](const QImage& image, int dotsPerInch) {
        if (cancel.isCancelled())
            return false;
        const std::expected<QStringList, QString> lines = TextRecognizer::lines(image, dotsPerInch, cancel);
        if (!lines) {
            failure = Failure{lines.error()};
            return false;
        }
        // A cancel during recognition may leave only some of the lines, so they are dropped and
        // not added as a block.
        if (cancel.isCancelled())
            return false;
        // A picture without text adds no block, which would otherwise leave extra blank lines in
        // the result.
        if (!lines->isEmpty())
            blocks.append(lines->join(u'\n'));
        return true;
    };
    for (const QString& file : files) {
        if (cancel.isCancelled())
            return std::optional<QString>();
        if (isPDFFile(file)) {
            // A point is 1/72 inch, so two pixels per point make 144 dots per inch.
            const int dotsPerInch = int(std::lround(72 * recognitionPageScale));
            PdfFile::renderPages(file, recognitionPageLimit, recognitionPageScale,
                                 [&](QImage page) { return read(page, dotsPerInch); });
        } else {
            ImageFileReader reader(file);
            reader->setAutoTransform(true);
            const QImage picture = reader->read();
            // The result can be ignored: a failure is picked up just below, a cancel at the next
            // file or after the loop.
            if (!picture.isNull())
                read(picture, dotsPerInchOf(picture));
        }
        if (failure)
            return std::unexpected(*failure);
    }
    // Catches a cancel during the last file, after which the loop does not test the flag again.
    if (cancel.isCancelled())
        return std::optional<QString>();
    return std::optional<QString>(blocks.join(QStringLiteral("\n\n")));
}

} // namespace ImageTools
