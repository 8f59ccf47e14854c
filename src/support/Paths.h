#pragma once

#include <QString>

// File locations are absolute paths held as QString, normalised by one rule:
// "." and ".." resolved, no doubled or trailing slash except for the root "/".
namespace Paths {

QString normalized(const QString& path);

// The last component of a normalised path ("/" for the root).
QString fileName(const QString& path);

// The folder that holds a normalised path ("/" for the root and its children).
QString parent(const QString& path);

// `folder` and `name` joined with one slash; `name` is taken as it is.
QString appending(const QString& folder, const QString& name);

// Lower-cased extension after the last dot of the name; empty when there is
// none or the name only begins with a dot.
QString extension(const QString& name);

// Whether `path` is `folder` itself or lies below it.
bool isWithin(const QString& path, const QString& folder);

// Local 8-bit form for system calls, and back.
QByteArray encoded(const QString& path);
QString decoded(const char* bytes, qsizetype length = -1);

} // namespace Paths
