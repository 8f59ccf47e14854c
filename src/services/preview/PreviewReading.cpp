/*
 * Reads files for the preview in bounded amounts and reports trouble through the returned values.
 * Both readers open the path through FileSystem::openRegular and fill a buffer of fixed size in a
 * loop. Text then passes a zero-byte probe and a strict decoding before it counts as valid UTF-8.
 */
#include "services/preview/PreviewReading.h"

#include "platform/files/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace PreviewReading {

Text readText(const QString& path)
{
    Text binary{std::nullopt, true, false, false, false};
    QFile file;
    if (!FileSystem::openRegular(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return binary;
    QByteArray bytes(textLimit + 1, Qt::Uninitialized);
    qint64 total = 0;
    bool failed = false;
    // An unbuffered read may return fewer bytes than asked, so the loop goes on until the buffer
    // is full, the file ends or a read fails.
    while (total < bytes.size()) {
        const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    file.close();
    // Bytes already read are dropped, so part of a file cannot pass for the whole.
    if (failed)
        return Text{QString(), false, false, true, true};
    const bool truncated = total > textLimit;
    bytes.truncate(std::min(total, textLimit));
    // An empty file has no zero byte and goes on as valid, empty text.
    if (QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), binaryProbe)).contains('\0'))
        return binary;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = strict.decode(bytes);
    if (!strict.hasError())
        return Text{std::move(decoded), false, truncated, true, false};
    return Text{QString::fromUtf8(bytes), false, truncated, false, false};
}

Head readHead(const QString& path, qint64 limit)
{
    QFile file;
    if (!FileSystem::openRegular(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Head head;
    const qint64 size = file.size();
    head.size = std::max<qint64>(0, size);
    file.seek(0);
    QByteArray bytes(std::max<qint64>(0, limit), Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
        if (got <= 0) {
            // The size found earlier stays in the result even then.
            if (got < 0)
                total = 0; // a failed read shows nothing rather than part of the file
            break;
        }
        total += got;
    }
    bytes.truncate(total);
    head.bytes = std::move(bytes);
    return head;
}

Stamp stamp(const QString& path)
{
    const QFileInfo info(path);
    // Without this test a missing file would get a size of 0 instead of none.
    if (!info.exists())
        return {};
    return Stamp{info.lastModified().toUTC(), info.size()};
}

QStringView firstLine(QStringView text)
{
    const qsizetype feed = text.indexOf(u'\n');
    if (feed < 0)
        return text;
    // "a\r\nb" gives "a"; without a line feed, a final carriage return stays.
    QStringView line = text.first(feed);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace PreviewReading
