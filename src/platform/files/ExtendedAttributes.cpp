/*
 * Wraps the Linux extended attribute calls, each taking its name from `systemName`. The two
 * readers share `readWith` and differ only in the system call they hand it, one for the link
 * itself and one for its target. Readers fold every failure into an empty optional, while the
 * writing and removing calls return the errno.
 */
#include "platform/files/ExtendedAttributes.h"
#include "platform/files/MainThreadCalls.h"

#include "support/Paths.h"

#include <cerrno>
#include <sys/xattr.h>

namespace ExtendedAttributes {

// Linux rejects a name without a namespace prefix; "comment" becomes "user.comment".
QByteArray systemName(const QString& name)
{
    return QByteArrayLiteral("user.") + name.toUtf8();
}

namespace {

using XattrGetter = ssize_t (*)(const char*, const char*, void*, size_t);

// Asks for the size first, then reads into a buffer of exactly that size.
std::optional<QByteArray> readWith(XattrGetter get, const QString& path, const QString& name)
{
    MainThreadCalls::note("getxattr", path);
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    const ssize_t size = get(file.constData(), attribute.constData(), nullptr, 0);
    // Zero must stop here too: a second call with a buffer size of 0 would only ask for the size
    // again.
    if (size <= 0)
        return std::nullopt;
    QByteArray value(qsizetype(size), Qt::Uninitialized);
    // Catches a change between the two calls. If the size was 10, a value grown to 12 fails with
    // ERANGE and one shrunk to 8 returns 8; neither equals 10.
    if (get(file.constData(), attribute.constData(), value.data(), size_t(size)) != size)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QByteArray> read(const QString& path, const QString& name)
{
    return readWith(&::lgetxattr, path, name);
}

std::optional<QByteArray> readFollowingLinks(const QString& path, const QString& name)
{
    return readWith(&::getxattr, path, name);
}

int write(const QString& path, const QString& name, const QByteArray& value)
{
    MainThreadCalls::note("setxattr", path);
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    if (::lsetxattr(file.constData(), attribute.constData(), value.constData(), size_t(value.size()), 0) != 0)
        return errno;
    return 0;
}

int remove(const QString& path, const QString& name)
{
    MainThreadCalls::note("removexattr", path);
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    if (::lremovexattr(file.constData(), attribute.constData()) != 0)
        return errno;
    return 0;
}

int writeFollowingLinks(const QString& path, const QString& name, const QByteArray& value)
{
    MainThreadCalls::note("setxattr", path);
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    if (::setxattr(file.constData(), attribute.constData(), value.constData(), size_t(value.size()), 0) != 0)
        return errno;
    return 0;
}

int removeFollowingLinks(const QString& path, const QString& name)
{
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    if (::removexattr(file.constData(), attribute.constData()) != 0)
        return errno;
    return 0;
}

} // namespace ExtendedAttributes
