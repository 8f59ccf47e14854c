/*
 * Reads the icon out of a desktop entry file directly, without GIO, and tests files by type and
 * size. `iconName` loads the file through `readEntryFile`, walks its lines until the first Icon
 * key of the main group, and passes the value to `unescapedValue`. Nothing is cached, so each call
 * reads the file again.
 */
#include "platform/desktop/DesktopEntry.h"

#include "support/Paths.h"

#include <QByteArray>
#include <QStringView>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DesktopEntry {
namespace {

// The whole file, when it is a regular file within the size limit.
std::optional<QByteArray> readEntryFile(const QString& path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
    // tested. The type and size are then taken from this descriptor, so they describe the very
    // file that is read.
    const int fd = ::open(Paths::encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<QByteArray> contents;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxEntryBytes) {
        QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype filled = 0;
        // A read may return fewer bytes than asked or be interrupted by a signal, so it repeats.
        // If the file shrank meanwhile, the loop ends early and the truncation cuts off the
        // uninitialized tail.
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += got;
        }
        bytes.truncate(filled);
        contents = std::move(bytes);
    }
    ::close(fd);
    return contents;
}

// The escapes of desktop-entry string values: \s, \n, \t, \r and \\.
QString unescapedValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        // Both characters of an escape are consumed together, so an escaped backslash followed by
        // "s" gives a backslash and an "s", not a space. Unknown escapes keep both characters.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        case '\\': out.append(u'\\'); break;
        default: out.append(c).append(next); break;
        }
    }
    return out;
}

} // namespace

bool isApplicationExtension(const QString& extension)
{
    return extension == QLatin1String("desktop") || extension == QLatin1String("appimage");
}

QString iconName(const QString& path)
{
    const std::optional<QByteArray> contents = readEntryFile(path);
    if (!contents)
        return {};
    bool inEntry = false;
    for (const QByteArray& raw : contents->split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header ends the main group, so the Icon of a "[Desktop Action …]"
            // group is not taken.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // The whole key must match, which passes over localized keys such as "Icon[de]".
        if (equals <= 0 || QStringView(line).left(equals).trimmed() != QLatin1String("Icon"))
            continue;
        // Trimmed again because "\s" or "\t" at either end turns into white space only after
        // unescaping.
        return unescapedValue(QStringView(line).mid(equals + 1).trimmed()).trimmed();
    }
    return {};
}

bool isRegularFile(const QString& path, qint64 maxBytes)
{
    struct stat status {};
    // `stat` follows symbolic links, so a link to a regular file counts.
    return ::stat(Paths::encoded(path).constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxBytes;
}

} // namespace DesktopEntry
