#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QString>
#include <expected>

// Reading and rewriting a user's own file in place (a note's text, an edited
// document). A rewrite is atomic: the new contents go into a temporary file
// beside the file (".tollin-save-…"), which then replaces it by a rename, so
// the file is either wholly old or wholly new. A symbolic link is resolved and
// its target rewritten (the link stays a link); the file keeps its permission
// bits, its owner and group where the process may set them, and every "user."
// extended attribute. A file the user may not write (by its mode, also when
// running as root, or by an access list) is refused, never replaced. Paths go
// to the system through `Paths::encoded`. Any thread.
namespace FileRewriter {

// The whole file, links followed.
std::expected<QByteArray, Error> read(const QString& path);

// Replaces the contents of the existing regular file at `path` (or that a
// link there leads to). On failure the file is left as it was and no
// temporary file remains.
std::expected<void, Error> replaceContents(const QString& path, const QByteArray& contents);

// Writes a new file at `path` whole or not at all (a temporary file beside
// it, then renamed into place), never replacing anything there: fails with
// EEXIST when the name is taken.
std::expected<void, Error> createNew(const QString& path, const QByteArray& contents);

} // namespace FileRewriter
