/*
 * Reads whole files within a size limit, parses them as JSON, and replaces them in one step when
 * writing. Reading is layered: `readContent` checks and fetches the bytes, `read` parses them, and
 * `readSettingAside` also renames a file that failed. Failures come back as values that carry a
 * kind and a message, and the kind decides whether there is anything to rename.
 */
#include "support/JsonFile.h"

#include "support/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JsonFile {

namespace {

ReadError unreadable(QString message)
{
    return ReadError{ReadFailure::unreadable, std::move(message)};
}

ReadError unreadableBecause(int code)
{
    return unreadable(QString::fromLocal8Bit(std::strerror(code)) + u'.');
}

ReadError notRegular(QString message = QStringLiteral("It isn’t a regular file."))
{
    return ReadError{ReadFailure::notRegular, std::move(message)};
}

ReadError tooLarge()
{
    return ReadError{ReadFailure::tooLarge, QStringLiteral("The file is too large.")};
}

// Whether anything, even a broken link, has the name `path`.
bool nameTaken(const QString& path)
{
    struct stat status {};
    return ::lstat(Paths::encoded(path).constData(), &status) == 0;
}

} // namespace

std::expected<QByteArray, ReadError> readContent(const QString& path, qint64 limit)
{
    // A FIFO is never waited on: nothing but a regular file is opened, and
    // the open does not block.
    const QByteArray encoded = Paths::encoded(path);
    struct stat before {};
    if (::stat(encoded.constData(), &before) != 0) {
        // A broken link is there to be set aside; only no name at all is missing.
        const int code = errno;
        // `stat` follows links and `lstat` does not, so a name that only `lstat` finds is a link
        // whose target is gone. The first error is kept in `code` because the second call may
        // overwrite `errno`.
        if (code == ENOENT && ::lstat(encoded.constData(), &before) != 0 && errno == ENOENT)
            return std::unexpected(ReadError{ReadFailure::missing, QStringLiteral("The file doesn’t exist.")});
        if (code == ENOENT)
            return std::unexpected(notRegular(QStringLiteral("The link leads nowhere.")));
        return std::unexpected(unreadableBecause(code));
    }
    // Applied to the name before opening and to the descriptor after it. A file of exactly `limit`
    // bytes passes.
    const auto refusal = [limit](const struct stat& status) -> std::optional<ReadError> {
        if (!S_ISREG(status.st_mode))
            return notRegular();
        if (status.st_size > limit)
            return tooLarge();
        return std::nullopt;
    };
    if (auto refused = refusal(before))
        return std::unexpected(*refused);
    int fd = -1;
    do
        fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::unexpected(unreadableBecause(errno));
    // The name may have changed between the two looks: check what was opened.
    struct stat status {};
    // From here on a failure is stored instead of returned, so that every path reaches the one
    // `close` below.
    std::optional<ReadError> refused
        = ::fstat(fd, &status) != 0 ? std::optional(unreadableBecause(errno)) : refusal(status);
    QByteArray bytes;
    if (!refused) {
        // The spare byte lets the end show without growing the buffer: a file of 10 bytes gets 11,
        // the first read can fill 10, and the next one returns 0.
        bytes.resize(qsizetype(status.st_size) + 1);
        qsizetype filled = 0;
        while (!refused) {
            if (filled == bytes.size()) {
                // The file grew while it was read.
                if (filled > limit) {
                    refused = tooLarge();
                    break;
                }
                // The cap of one byte past the limit is what reveals a file that is too large.
                // With a limit of 100 and a file first seen at 40 bytes, the buffer goes 41, 82,
                // 101; once 101 bytes are filled, the file is refused.
                bytes.resize(qsizetype(std::min<qint64>(limit + 1, qint64(bytes.size()) * 2)));
            }
            const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                refused = unreadableBecause(errno);
            else if (got == 0)
                break;
            else
                filled += got;
        }
        // Drops the part of the buffer that was never filled.
        bytes.truncate(filled);
    }
    ::close(fd);
    if (refused)
        return std::unexpected(*refused);
    return bytes;
}

std::expected<QJsonDocument, ReadError> read(const QString& path, qint64 limit)
{
    const auto bytes = readContent(path, limit);
    if (!bytes)
        return std::unexpected(bytes.error());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(ReadError{ReadFailure::malformed, parseError.errorString()});
    return document;
}

std::optional<QString> setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    // `rename` replaces an existing target without asking, so a second file set aside within the
    // same second gets "-2" after the stamp, the next one "-3".
    for (int n = 2; nameTaken(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + u'-' + QString::number(n);
    // The name itself moves: a symbolic link is set aside as the link, and
    // what it points to is never opened or copied.
    if (::rename(Paths::encoded(path).constData(), Paths::encoded(target).constData()) != 0)
        return std::nullopt;
    return target;
}

std::optional<QJsonDocument> readSettingAside(const QString& path)
{
    auto result = read(path);
    if (result)
        return *result;
    // Every other failure, including a file that is too large or not regular, moves the name out
    // of the way.
    if (result.error().failure != ReadFailure::missing)
        setAside(path);
    return std::nullopt;
}

std::expected<void, Error> write(const QString& path, const QJsonDocument& document, QJsonDocument::JsonFormat format)
{
    // The result is not looked at: without the folder, opening the file fails and reports the
    // error.
    QDir().mkpath(Paths::parent(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(Error{file.errorString()});
    file.write(document.toJson(format));
    // The old file stays in place until this succeeds. A failed write is remembered by `QSaveFile`
    // and makes the commit fail, so it is reported here.
    if (!file.commit())
        return std::unexpected(Error{file.errorString()});
    return {};
}

std::optional<QStringList> strings(const QJsonValue& value)
{
    // An empty array gives an empty list, which is not the same as nothing.
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

} // namespace JsonFile
