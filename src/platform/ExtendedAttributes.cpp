/*
 * Reads an attribute in two calls, first its size and then its bytes, on the link itself if the
 * path is one.
 */
#include "platform/ExtendedAttributes.h"

#include "support/Paths.h"

#include <sys/xattr.h>

namespace ExtendedAttributes {

QByteArray systemName(const QString& name)
{
    return QByteArrayLiteral("user.") + name.toUtf8();
}

std::optional<QByteArray> read(const QString& path, const QString& name)
{
    const QByteArray file = Paths::encoded(path);
    const QByteArray attribute = systemName(name);
    const ssize_t size = ::lgetxattr(file.constData(), attribute.constData(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QByteArray value(qsizetype(size), Qt::Uninitialized);
    // A value that grew fails the call and one that shrank, say from 40 to 25 bytes, returns less;
    // both differ from size.
    if (::lgetxattr(file.constData(), attribute.constData(), value.data(), size_t(size)) != size)
        return std::nullopt;
    return value;
}

} // namespace ExtendedAttributes
