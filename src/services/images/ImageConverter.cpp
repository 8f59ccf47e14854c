#include "services/images/ImageConverter.h"

#include "platform/desktop/Pasteboard.h"
#include "platform/files/FileSystem.h"
#include "services/fileops/FileOperations.h"
#include "services/images/PictureIO.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace ImageConverter {
namespace {

// WebP and every other format are written at this quality.
constexpr int conversionQuality = 85;
constexpr int placementAttempts = 8;

std::unexpected<Failure> conversionFailure(const QString& name)
{
    return std::unexpected(Failure{name});
}

int percentOf(double factor)
{
    return int(std::lround(factor * 100));
}

// The picture writer's name for `format`; empty for WebP, which the
// encoder tool writes.
QByteArray writerFormat(Format format)
{
    switch (format.value) {
    case Format::png: return QByteArrayLiteral("png");
    case Format::jpeg: return QByteArrayLiteral("jpeg");
    case Format::webp: return {};
    case Format::avif: return QByteArrayLiteral("avif");
    case Format::heic: return QByteArrayLiteral("heic");
    }
    return {};
}

// Encodes the picture with cwebp into `output` (which must not exist): an
// intermediate PNG in the temporary folder, removed on every way out.
bool writeWebP(const QImage& picture, const QString& output)
{
    const std::optional<QString>& encoder = cwebp();
    if (!encoder)
        return false;
    const QString intermediate =
        Paths::appending(QDir::tempPath(), QStringLiteral("tollin-") + PictureIO::newUUID() + QStringLiteral(".png"));
    const auto cleanUp = qScopeGuard([&] { QFile::remove(intermediate); });
    if (!PictureIO::write(picture, intermediate, QByteArrayLiteral("png"), 100))
        return false;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(*encoder, {QStringLiteral("-quiet"), QStringLiteral("-q"), QString::number(conversionQuality),
                             QStringLiteral("-metadata"), QStringLiteral("icc"), intermediate, QStringLiteral("-o"), output});
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QFile::remove(output);
        return false;
    }
    return QFileInfo::exists(output);
}

} // namespace

QList<Format> Format::allCases()
{
    return {Format::png, Format::jpeg, Format::webp, Format::avif, Format::heic};
}

QList<Format> Format::available()
{
    QList<Format> formats;
    for (const Format format : allCases()) {
        if (format != Format::webp || cwebp().has_value())
            formats.append(format);
    }
    return formats;
}

std::optional<Format> Format::fromRawValue(const QString& raw)
{
    for (const Format format : allCases()) {
        if (format.rawValue() == raw)
            return format;
    }
    return std::nullopt;
}

QString Format::rawValue() const
{
    switch (value) {
    case png: return QStringLiteral("png");
    case jpeg: return QStringLiteral("jpeg");
    case webp: return QStringLiteral("webp");
    case avif: return QStringLiteral("avif");
    case heic: return QStringLiteral("heic");
    }
    return {};
}

QString Format::title() const
{
    return rawValue().toUpper();
}

QString Format::fileExtension() const
{
    return value == jpeg ? QStringLiteral("jpg") : rawValue();
}

const QList<Resize>& Resize::choices()
{
    static const QList<Resize> sizes{Resize::scale(0.5), Resize::scale(0.25), Resize::fit(2560),
                                     Resize::fit(1920),  Resize::fit(1280),   Resize::fit(800)};
    return sizes;
}

QString Resize::title() const
{
    if (kind == Kind::scale)
        return QString::number(percentOf(factor)) + u'%';
    return QStringLiteral("Fit in ") + QString::number(pixels) + QStringLiteral(" px");
}

QString Failure::message() const
{
    return QStringLiteral("Couldn’t convert “") + NameText::singleLine(name) + QStringLiteral("”.");
}

const std::optional<QString>& cwebp()
{
    static const std::optional<QString> path = []() -> std::optional<QString> {
        for (const QString& candidate : {QStringLiteral("/usr/bin/cwebp"), QStringLiteral("/usr/local/bin/cwebp")}) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable())
                return candidate;
        }
        return std::nullopt;
    }();
    return path;
}

Format sourceFormat(const QString& source)
{
    const QString extension = Paths::extension(Paths::fileName(source));
    if (extension == u"png")
        return Format::png;
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe")
        return Format::jpeg;
    if (extension == u"webp")
        return Format::webp;
    if (extension == u"avif")
        return Format::avif;
    if (extension == u"heic")
        return Format::heic;
    return Format::png;
}

QString destination(const QString& source, Format format, std::optional<Resize> resize)
{
    const QString name = Paths::fileName(source);
    const qsizetype dot = name.lastIndexOf(u'.');
    QString base = dot > 0 ? name.left(dot) : name;
    if (resize) {
        if (resize->kind == Resize::Kind::fit)
            base += u' ' + QString::number(resize->pixels) + QStringLiteral("px");
        else if (resize->factor == 0.5 && base.endsWith(QStringLiteral("@2x")))
            base.chop(3);
        else
            base += u' ' + QString::number(percentOf(resize->factor)) + u'%';
    }
    const QString wanted = Paths::appending(Paths::parent(source), base + u'.' + format.fileExtension());
    return FileOperations::uniqueURL(wanted, false);
}

std::expected<QString, Failure> convert(const QString& source, std::optional<Format> to, std::optional<Resize> resize)
{
    const QString name = Paths::fileName(source);
    const std::optional<QSize> stored = PictureIO::storedSize(source);
    if (!stored)
        return conversionFailure(name);
    const int longest = std::max(stored->width(), stored->height());
    int length = longest;
    if (resize && resize->kind == Resize::Kind::fit)
        length = std::min(resize->pixels, longest);
    else if (resize)
        length = PictureIO::scaledLength(longest, resize->factor);
    const QImage picture = PictureIO::readScaled(source, length);
    if (picture.isNull())
        return conversionFailure(name);

    const Format format = to.value_or(sourceFormat(source));
    // Written under a hidden name, then moved onto a free name; a name taken
    // meanwhile is chosen again, never replaced.
    QString output = destination(source, format, resize);
    const QString temporary = PictureIO::hiddenTemporary(output);
    // The EXIF, GPS and IPTC data go along; WebP keeps only its colour profile.
    if (format == Format::webp) {
        if (!writeWebP(picture, temporary))
            return conversionFailure(Paths::fileName(output));
    } else if (!PictureIO::write(picture, temporary, writerFormat(format), conversionQuality, source)) {
        return conversionFailure(name);
    }
    for (int attempt = 0;; ++attempt) {
        const auto placed = FileSystem::rename(temporary, output);
        if (placed)
            return output;
        if (placed.error().code != EEXIST || attempt >= placementAttempts) {
            QFile::remove(temporary);
            return conversionFailure(name);
        }
        output = destination(source, format, resize);
    }
}

ReadImages readImages(const QList<QString>& urls)
{
    ReadImages read;
    for (const QString& url : urls) {
        QImage picture(url);
        if (picture.isNull())
            continue;
        if (read.first.isNull())
            read.first = picture;
        read.files.append(url);
    }
    return read;
}

bool copyImages(const ReadImages& read)
{
    if (read.files.isEmpty())
        return false;
    // The desktop's clipboard holds one picture: the first; the files go
    // along as URIs, so a paste into a file manager gets them all.
    std::unique_ptr<QMimeData> data = Pasteboard::mimeDataForFiles(read.files);
    data->setImageData(read.first);
    Pasteboard::general().setMimeData(data.release());
    return true;
}

} // namespace ImageConverter
