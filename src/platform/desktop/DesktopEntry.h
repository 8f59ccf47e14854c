#pragma once

#include <QString>

// Applications on Linux are desktop entries (".desktop" files) and AppImages;
// names ending in ".app" mean nothing here.
namespace DesktopEntry {

// Whether a file of this lower-cased extension is an application.
bool isApplicationExtension(const QString& extension);

// The "Icon" value of the entry's "[Desktop Entry]" group, unescaped and
// trimmed: an icon theme name, or an absolute path to an image. Empty when
// the file is not a regular readable file, is larger than `maxEntryBytes`,
// or has no such value. Reads without blocking on special files; any thread.
QString iconName(const QString& path);

constexpr qint64 maxEntryBytes = 1024 * 1024;

// Whether `path` (absolute) names a regular file of at most `maxBytes` bytes.
bool isRegularFile(const QString& path, qint64 maxBytes);

} // namespace DesktopEntry
