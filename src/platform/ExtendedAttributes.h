#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Extended attributes of a file itself (a symbolic link's own, never its
// target's). Attribute names are given as the design names them
// ("com.apple.metadata:_kMDItemUserTags") and kept in Linux's "user."
// namespace.
namespace ExtendedAttributes {

// The Linux name of an attribute: "user." followed by `name`.
QByteArray systemName(const QString& name);

// The attribute's value; nothing when it is absent, empty, unreadable or
// changed while it was read.
std::optional<QByteArray> read(const QString& path, const QString& name);

} // namespace ExtendedAttributes
