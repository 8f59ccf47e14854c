/*
 * Works out which scaled copies a picture should give and writes them as hidden temporary files.
 * `plan` decides names and scales from the path alone; `make` calls it, then takes either the
 * vector way (size in points, drawn afresh for each scale) or the bitmap way (decoded again at
 * each smaller size). Both ways write through `writeTemporary` and collect pairs of temporary and
 * destination. The first failure removes the temporaries collected so far, and putting finished
 * files in place is left to the caller.
 */
#include "services/images/ImageSets.h"

#include "platform/media/ImageFileReader.h"
#include "services/images/ImageTools.h"

#include "platform/media/PdfFile.h"
#include "services/images/PictureIO.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ImageSets {
namespace {

// Scaled copies are written at this quality.
constexpr int setQuality = 90;

ImageTools::Failure setFailure(const QString& opening, const QString& name, const QString& closing)
{
    return {opening + NameText::singleLine(name) + closing};
}

ImageTools::Failure couldNot(const QString& verb, const QString& name)
{
    return setFailure(QStringLiteral("Couldn’t ") + verb + QStringLiteral(" “"), name, QStringLiteral("”."));
}

// A name without extension split into its base and its scale suffix
// ("Icon@2x": Icon, 2); the scale only for @1x to @4x.
std::pair<QString, std::optional<int>> parseScale(const QString& name)
{
    // For "Icon@2x" the @ is at 4 and the size is 7, so `mid(5, 1)` takes the "2" between the @
    // and the closing x. The shortest name with a base, such as "a@1x", has 4 characters.
    const qsizetype at = name.lastIndexOf(u'@');
    if (name.size() < 4 || !name.endsWith(u'x') || at < 0)
        return {name, std::nullopt};
    const QString digits = name.mid(at + 1, name.size() - at - 2);
    bool isNumber = false;
    const int scale = digits.toInt(&isNumber);
    // `toInt` also accepts a sign, so "Icon@+2x" would pass as 2 without the check that each
    // character is a digit. A rejected suffix stays part of the name.
    if (digits.isEmpty() || !isNumber || scale < 1 || scale > 4
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {name, std::nullopt};
    return {name.left(at), scale};
}

// The extension a scaled copy is written with: the source's when that kind
// can be written, else png.
QString writableExtension(const QString& extension)
{
    return PictureIO::canWrite(extension.toLatin1()) ? extension : QStringLiteral("png");
}

void removeTemporaries(const QList<Pair>& pairs)
{
    // Removes only the temporary half of each pair; a file already at a destination is left alone.
    for (const Pair& pair : pairs)
        QFile::remove(pair.first);
}

// Writes the picture to a hidden file beside `destination`.
// A bitmap's copies keep its metadata, but for its resolution and orientation.
std::expected<QString, ImageTools::Failure> writeTemporary(const QImage& picture, const QString& destination,
                                                           const QString& metadataSource = {})
{
    const QString temporary = PictureIO::hiddenTemporary(destination);
    // The format follows the destination's extension, not the source's, since a copy may become a
    // PNG when the source's kind cannot be written.
    QByteArray format = Paths::extension(Paths::fileName(destination)).toLatin1();
    if (format == "jpg")
        format = "jpeg";
    if (!PictureIO::write(picture, temporary, format, setQuality, metadataSource, false))
        return std::unexpected(couldNot(QStringLiteral("write"), Paths::fileName(destination)));
    return temporary;
}

int vectorSide(double points, int scale)
{
    // At least 1 pixel, so a side of 0.2 points at scale 1 still gives something to draw on;
    // 20,000 points at scale 1 stop at 16,384.
    return std::clamp(int(std::lround(points * scale)), 1, largestVectorSide);
}

// Draws the vector document at `scale`; null when it cannot be drawn.
QImage renderVector(const QString& url, bool isPDF, QSizeF points, int scale)
{
    const QSize size(vectorSide(points.width(), scale), vectorSide(points.height(), scale));
    if (isPDF)
        return PdfFile::renderFirstPage(url, size);
    ImageFileReader reader(url, "svg");
    // Set before reading, so that the SVG is drawn at the wanted size instead of being enlarged
    // from its own.
    reader->setScaledSize(size);
    return reader->read();
}

// The document's size in points; none when it does not load.
std::optional<QSizeF> vectorSize(const QString& url, bool isPDF)
{
    QSizeF size;
    if (isPDF) {
        const std::optional<QSizeF> points = PdfFile::firstPageSize(url);
        if (!points)
            return std::nullopt;
        size = *points;
    } else {
        ImageFileReader reader(url, "svg");
        size = reader->size();
    }
    // An SVG without a usable size arrives as an invalid `QSize` with negative sides and ends here
    // too. Written as a negated test, it also turns away sides that are not numbers.
    if (!(size.width() > 0 && size.height() > 0))
        return std::nullopt;
    return size;
}

} // namespace

const QSet<QString>& vectorExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("pdf"), QStringLiteral("svg")};
    return extensions;
}

QList<Output> plan(const QString& url)
{
    const QString folder = Paths::parent(url);
    const QString fileName = Paths::fileName(url);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot does not start an extension: ".icon" is all stem.
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot + 1).toLower() : QString();
    const auto [base, scale] = parseScale(stem);
    const auto at = [&](const QString& name) { return Paths::appending(folder, name); };

    QList<Output> outputs;
    if (vectorExtensions().contains(extension)) {
        outputs.append({1, at(base + QStringLiteral(".png"))});
        for (int n = 2; n <= 3; ++n)
            outputs.append({n, at(base + u'@' + QString::number(n) + QStringLiteral("x.png"))});
        return outputs;
    }
    // A bitmap without a suffix counts as @3x. `make` relies on the same default, so the two must
    // change together.
    const int sourceScale = scale.value_or(3);
    if (sourceScale == 1)
        return {};
    const QString written = writableExtension(extension);
    for (int n = sourceScale - 1; n >= 1; --n) {
        QString name = base + u'@' + QString::number(n) + QStringLiteral("x.") + written;
        if (n == 1 && (scale || written != extension))
            name = base + u'.' + written;
        outputs.append({n, at(name)});
    }
    return outputs;
}

std::expected<QList<Pair>, ImageTools::Failure> make(const QString& url)
{
    const QString name = Paths::fileName(url);
    const QList<Output> outputs = plan(url);
    if (outputs.isEmpty())
        return std::unexpected(setFailure(QStringLiteral("“"), name, QStringLiteral("” is already @1x.")));
    const QString extension = Paths::extension(name);
    QList<Pair> pairs;
    // Captures the list by reference, so it removes whatever has been written by the time it is
    // called. The copy that just failed is not in the list; `PictureIO::write` leaves nothing
    // behind for it.
    const auto fail = [&pairs](ImageTools::Failure failure) {
        removeTemporaries(pairs);
        return std::unexpected(std::move(failure));
    };

    if (vectorExtensions().contains(extension)) {
        const bool isPDF = extension == u"pdf";
        const std::optional<QSizeF> points = vectorSize(url, isPDF);
        if (!points)
            return fail(couldNot(QStringLiteral("read"), name));
        for (const Output& output : outputs) {
            const QImage picture = renderVector(url, isPDF, *points, output.scale);
            if (picture.isNull())
                return fail(couldNot(QStringLiteral("draw"), name));
            const auto written = writeTemporary(picture, output.url);
            if (!written)
                return fail(written.error());
            pairs.append({*written, output.url});
        }
        return pairs;
    }

    const std::optional<QSize> stored = PictureIO::storedSize(url);
    if (!stored)
        return fail(couldNot(QStringLiteral("read"), name));
    // Reads the scale from the stem as `plan` does, since the outputs carry only their own scales
    // and not the source's.
    const int sourceScale = parseScale(name.left(name.lastIndexOf(u'.') > 0 ? name.lastIndexOf(u'.') : name.size()))
                                .second.value_or(3);
    const int longest = std::max(stored->width(), stored->height());
    for (const Output& output : outputs) {
        // The length is taken from the stored longest side each time, so rounding does not add up
        // from copy to copy. A 300-pixel @3x source gives 200 for scale 2 and 100 for scale 1.
        const int length = PictureIO::scaledLength(longest, double(output.scale) / sourceScale);
        const QImage picture = PictureIO::readScaled(url, length);
        if (picture.isNull())
            return fail(couldNot(QStringLiteral("scale"), name));
        const auto written = writeTemporary(picture, output.url, url);
        if (!written)
            return fail(written.error());
        pairs.append({*written, output.url});
    }
    return pairs;
}

} // namespace ImageSets
