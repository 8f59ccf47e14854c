#include "platform/files/FileRewriter.h"
#include "platform/files/FolderHandle.h"

#include "support/NameText.h"
#include "support/Paths.h"

#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileRewriter {
namespace {

Error rewriteError(const QString& path, int code, const char* what)
{
    return Error::fromErrno(code, QStringLiteral("“%1” couldn’t be %2. %3.")
                                      .arg(NameText::singleLine(Paths::fileName(path)), QString::fromLatin1(what),
                                           QString::fromLocal8Bit(std::strerror(code))));
}

bool writeAllBytes(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

// Writes `contents` whole into a new temporary file beside `target`
// (".tollin-save-…", made like any new file: 0666 less the umask, under a
// name nobody holds), after `prepare` has set its mode and attributes on the
// open file, and flushes it to disk. Gives its name, ready to be renamed into
// place, or an errno; on failure nothing remains.
std::expected<QByteArray, int> writeTemporary(const QByteArray& target, const QByteArray& contents,
                                              const std::function<int(int)>& prepare)
{
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = target.left(slash + 1) + QByteArrayLiteral(".tollin-save-") +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::unexpected(errno);
    // The mode and attributes come first, so the contents are never readable under the default mode.
    int code = prepare(fd);
    if (code == 0 && !writeAllBytes(fd, contents))
        code = errno;
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(temporary.constData());
        return std::unexpected(code);
    }
    return temporary;
}

// The names of the file's attributes, NUL-separated; nothing when they cannot be listed.
std::optional<QByteArray> attributeNames(const char* file)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::listxattr(file, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
        QByteArray names(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : ::listxattr(file, names.data(), size_t(size));
        if (got >= 0) {
            names.truncate(qsizetype(got));
            return names;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> attributeValue(const char* file, const char* name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(file, name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = size == 0 ? 0 : ::getxattr(file, name, value.data(), size_t(size));
        if (got >= 0) {
            value.truncate(qsizetype(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// Copies the "user." attributes of `file` onto the open temporary file; 0 or an errno.
int copyUserAttributes(const char* file, int fd)
{
    const std::optional<QByteArray> names = attributeNames(file);
    if (!names)
        return errno ? errno : EIO;
    for (const QByteArray& name : names->split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const std::optional<QByteArray> value = attributeValue(file, name.constData());
        if (!value) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return errno ? errno : EIO;
        }
        if (::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return errno;
    }
    return 0;
}

bool inGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    QList<gid_t> groups(count);
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.cbegin(), groups.cbegin() + got, group) != groups.cbegin() + got;
}

// Whether the user may write the file: 0, or the errno that refuses it. The
// kernel answers first (with the effective ids, as the write itself would be
// made, so access lists and read-only mounts count). A process running as
// root is told yes whatever the mode says, and would then replace a file its
// owner marked read-only, or one that belongs to someone else: for root the
// write bit of the class that applies (owner, group, others) must be set as
// well. Other users keep the kernel's answer, which also honours access lists
// that the mode bits alone do not show.
int writeRefusal(const char* file, const struct stat& status)
{
    if (::faccessat(AT_FDCWD, file, W_OK, AT_EACCESS) != 0)
        return errno;
    if (::geteuid() != 0)
        return 0;
    const mode_t bit = status.st_uid == ::geteuid() ? S_IWUSR : inGroup(status.st_gid) ? S_IWGRP : S_IWOTH;
    return (status.st_mode & bit) != 0 ? 0 : EACCES;
}

} // namespace

std::expected<QByteArray, Error> read(const QString& path)
{
    const QByteArray file = Paths::encoded(path);
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::unexpected(rewriteError(path, errno, "read"));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int code = S_ISREG(status.st_mode) ? errno : EINVAL;
        ::close(fd);
        return std::unexpected(rewriteError(path, code, "read"));
    }
    QByteArray contents;
    contents.reserve(qsizetype(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return std::unexpected(rewriteError(path, code, "read"));
        }
        if (got == 0)
            break;
        contents.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return contents;
}

std::expected<void, Error> replaceContents(const QString& path, const QByteArray& contents)
{
    const QByteArray given = Paths::encoded(path);
    char resolvedBuffer[PATH_MAX];
    if (!::realpath(given.constData(), resolvedBuffer))
        return std::unexpected(rewriteError(path, errno, "saved"));
    const QByteArray resolved(resolvedBuffer);
    struct stat status {};
    if (::stat(resolved.constData(), &status) != 0)
        return std::unexpected(rewriteError(path, errno, "saved"));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(rewriteError(path, EINVAL, "saved"));
    if (const int code = writeRefusal(resolved.constData(), status); code != 0)
        return std::unexpected(rewriteError(path, code, "saved"));

    const auto keepLooks = [&](int fd) {
        if (::fchmod(fd, status.st_mode & 07777) != 0)
            return errno;
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid())
            (void)::fchown(fd, status.st_uid, status.st_gid); // only where the process may
        // fchown clears set-user-ID and set-group-ID bits: set the mode once more.
        (void)::fchmod(fd, status.st_mode & 07777);
        const int code = copyUserAttributes(resolved.constData(), fd);
        return code == ENOTSUP ? 0 : code;
    };
    const auto temporary = writeTemporary(resolved, contents, keepLooks);
    if (!temporary)
        return std::unexpected(rewriteError(path, temporary.error(), "saved"));
    if (::rename(temporary->constData(), resolved.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary->constData());
        return std::unexpected(rewriteError(path, code, "saved"));
    }
    return {};
}

std::expected<void, Error> createNew(const QString& path, const QByteArray& contents)
{
    const QByteArray target = Paths::encoded(path);
    const auto temporary = writeTemporary(target, contents, [](int) { return 0; });
    if (!temporary)
        return std::unexpected(rewriteError(path, temporary.error(), "saved"));
    if (const int code = FileSystem::renameWithoutReplacing(AT_FDCWD, temporary->constData(), target.constData()); code != 0) {
        ::unlink(temporary->constData());
        return std::unexpected(rewriteError(path, code, "saved"));
    }
    return {};
}

} // namespace FileRewriter
