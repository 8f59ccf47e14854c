#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Extended attributes. Attribute names are given as the design names them
// ("com.apple.metadata:_kMDItemUserTags") and kept in Linux's "user."
// namespace. `read` looks at a symbolic link itself (never its target); the
// `…FollowingLinks` calls act on what a link leads to.
namespace ExtendedAttributes {

// The Linux name of an attribute: "user." followed by `name`.
QByteArray systemName(const QString& name);

// The attribute's value; nothing when it is absent, empty, unreadable or
// changed while it was read.
std::optional<QByteArray> read(const QString& path, const QString& name);

// As `read`, for the file a symbolic link leads to.
std::optional<QByteArray> readFollowingLinks(const QString& path, const QString& name);

// Creates or replaces the attribute of the path itself (a symbolic link's
// own, which Linux refuses for "user." attributes). 0, or the errno of the failure.
int write(const QString& path, const QString& name, const QByteArray& value);

// Removes the attribute of the path itself. 0, or the errno of the failure
// (ENODATA when it has none).
int remove(const QString& path, const QString& name);

// Creates or replaces the attribute of the file a link leads to. 0, or the errno of the failure.
int writeFollowingLinks(const QString& path, const QString& name, const QByteArray& value);

// Removes the attribute of the file a link leads to. 0, or the errno of the failure.
int removeFollowingLinks(const QString& path, const QString& name);

} // namespace ExtendedAttributes
