#include "services/notes/NoteAttachments.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace NoteAttachments {
namespace {

// Creates a file at the first free name for `wanted` and writes the bytes
// that `fill` hands over; a name taken meanwhile is skipped, never replaced.
std::expected<QString, Error> createFreeFile(const QString& wanted, const std::function<std::expected<void, Error>(int)>& fill)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString path = FileOperations::uniqueURL(wanted, false);
        const int fd = ::open(Paths::encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            return std::unexpected(Error::fromErrno(error, QString::fromLocal8Bit(std::strerror(error))));
        }
        std::expected<void, Error> filled = fill(fd);
        if (::close(fd) != 0 && filled) {
            const int error = errno;
            filled = std::unexpected(Error::fromErrno(error, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (!filled) {
            ::unlink(Paths::encoded(path).constData());
            return std::unexpected(filled.error());
        }
        return path;
    }
    return std::unexpected(Error::fromErrno(EEXIST, QString::fromLocal8Bit(std::strerror(EEXIST))));
}

std::expected<void, Error> writeAllTo(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            return std::unexpected(Error::fromErrno(error, QString::fromLocal8Bit(std::strerror(error))));
        }
        data += written;
        size -= written;
    }
    return {};
}

QStringList attachmentComponents(const QString& path)
{
    QStringList components{QStringLiteral("/")};
    components += path.split(u'/', Qt::SkipEmptyParts);
    return components;
}

QString encodedAttachmentComponent(const QString& component)
{
    // Unreserved characters stay, and so do the sub-delimiters and "/:@".
    return QString::fromLatin1(QUrl::toPercentEncoding(component, QByteArrayLiteral("!$&'*+,/:;=@")));
}

} // namespace

const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("avif"), QStringLiteral("svg"),
        QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("bmp"),
    };
    return extensions;
}

std::expected<QString, Error> attachments(const QString& note)
{
    const QString folder = Paths::appending(Paths::parent(Paths::normalized(note)), QStringLiteral("attachments"));
    if (!QDir().mkpath(folder))
        return std::unexpected(Error{QStringLiteral("The folder “attachments” couldn’t be created."), 0});
    return folder;
}

QString link(const QString& picture, const QString& note)
{
    const QStringList from = attachmentComponents(Paths::parent(Paths::normalized(note)));
    const QStringList to = attachmentComponents(Paths::normalized(picture));
    qsizetype shared = 0;
    while (shared < from.size() && shared < to.size() && from[shared] == to[shared])
        ++shared;
    QStringList parts;
    for (qsizetype i = shared; i < from.size(); ++i)
        parts.append(QStringLiteral(".."));
    for (qsizetype i = shared; i < to.size(); ++i)
        parts.append(encodedAttachmentComponent(to[i]));
    QString alt = Paths::fileName(Paths::normalized(picture));
    if (const qsizetype dot = alt.lastIndexOf(u'.'); dot > 0)
        alt.truncate(dot);
    alt.remove(u'[');
    alt.remove(u']');
    return QStringLiteral("![") + alt + QStringLiteral("](") + parts.join(u'/') + u')';
}

std::expected<QString, Error> place(const QString& picture, const QString& note)
{
    const QString source = Paths::normalized(picture);
    const QString folder = Paths::parent(Paths::normalized(note));
    if (source.startsWith(folder == QLatin1String("/") ? folder : folder + u'/'))
        return source;
    const auto into = attachments(note);
    if (!into)
        return std::unexpected(into.error());
    QFile input;
    if (!FileSystem::openRegular(input, source))
        return std::unexpected(FileSystem::posixError(errno));
    return createFreeFile(Paths::appending(*into, Paths::fileName(source)), [&](int fd) -> std::expected<void, Error> {
        while (true) {
            const QByteArray chunk = input.read(1 << 20);
            if (chunk.isEmpty())
                return input.error() == QFileDevice::NoError ? std::expected<void, Error>{}
                                                             : std::unexpected(Error{input.errorString(), 0});
            if (auto written = writeAllTo(fd, chunk.constData(), chunk.size()); !written)
                return written;
        }
    });
}

std::optional<QByteArray> pngData(const QMimeData& pasteboard)
{
    const QByteArray png = pasteboard.data(QStringLiteral("image/png"));
    if (!png.isEmpty())
        return png;
    QImage image;
    const QByteArray tiff = pasteboard.data(QStringLiteral("image/tiff"));
    if (!tiff.isEmpty())
        image = QImage::fromData(tiff);
    else if (pasteboard.hasImage())
        image = qvariant_cast<QImage>(pasteboard.imageData());
    if (image.isNull())
        return std::nullopt;
    QByteArray converted;
    QBuffer buffer(&converted);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return converted;
}

std::optional<Pictures> pictures(const QMimeData& pasteboard)
{
    QStringList files;
    for (const QUrl& url : pasteboard.urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    if (!files.isEmpty()) {
        for (const QString& file : files) {
            if (!imageExtensions().contains(Paths::extension(Paths::fileName(file))))
                return std::nullopt;
        }
        return Pictures{files, {}};
    }
    if (pasteboard.hasText())
        return std::nullopt;
    const std::optional<QByteArray> png = pngData(pasteboard);
    if (!png)
        return std::nullopt;
    return Pictures{{}, *png};
}

std::expected<QString, Error> links(const Pictures& pictures, const QString& note)
{
    if (!pictures.files.isEmpty()) {
        QStringList links;
        for (const QString& file : pictures.files) {
            const auto placed = place(file, note);
            if (!placed)
                return std::unexpected(placed.error());
            links.append(link(*placed, note));
        }
        return links.join(u'\n');
    }
    const auto into = attachments(note);
    if (!into)
        return std::unexpected(into.error());
    const QString name = QStringLiteral("pasted-image-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".png");
    const QByteArray& png = pictures.png;
    const auto saved = createFreeFile(Paths::appending(*into, name), [&](int fd) { return writeAllTo(fd, png.constData(), png.size()); });
    if (!saved)
        return std::unexpected(saved.error());
    return link(*saved, note);
}

} // namespace NoteAttachments
