#pragma once

#include <QString>

#include <string_view>

// File locations are absolute paths held as QString, normalised by one rule:
// "." and ".." resolved, no doubled or trailing slash except for the root "/".
namespace Paths {

QString normalized(const QString& path);

// The last component of a normalised path ("/" for the root).
QString fileName(const QString& path);

// The same as `fileName`, held in the path's own storage (no allocation of
// its own), for the many entries of a folder. It ends where the path does,
// so it stays null-terminated; a change to either text copies it first.
QString sharedFileName(const QString& path);

// The folder that holds a normalised path ("/" for the root and its children).
QString parent(const QString& path);

// `folder` and `name` joined with one slash; `name` is taken as it is.
QString appending(const QString& folder, const QString& name);

// Lower-cased extension after the last dot of the name; empty when there is
// none or the name only begins with a dot.
QString extension(const QString& name);

// Whether `path` is `folder` itself or lies below it.
bool isWithin(const QString& path, const QString& folder);

// The normalised path with the home folder at its start written as "~"
// ("~/Documents", "~" for the home folder itself); `home` defaults to QDir::homePath().
QString abbreviatingWithTilde(const QString& path, const QString& home = {});

// File-system bytes for system calls, and back, losslessly. Names are read as
// UTF-8; each byte that is not part of well-formed UTF-8 decodes to the lone
// surrogate U+DC00 + byte (U+DC80…U+DCFF), which no valid name produces, and
// encodes back to that byte. Qt's own file classes would re-encode such a
// path lossily: give it to system calls through `encoded`.
QByteArray encoded(const QString& path);
// The same into `bytes`, whose storage is kept for the next path (no
// allocation once it is large enough).
void encode(QStringView path, QByteArray& bytes);
QString decoded(const char* bytes, qsizetype length = -1);
QString decoded(const QByteArray& bytes);
QString decoded(std::string_view bytes);

} // namespace Paths
