#pragma once

#include "support/Error.h"

#include <QString>
#include <expected>

// Folders of the program's own short-lived files, kept where no other user
// can reach them: the system's temporary folder is shared by every user, so
// these live under $XDG_RUNTIME_DIR (when it is the user's own private
// folder), else under the program's cache folder. Any thread; no state.
namespace PrivateFolder {

// The per-user place for temporary folders: $XDG_RUNTIME_DIR when it is set,
// absolute, a real folder (not a symbolic link) owned by the user, and closed
// to others; else `AppPaths::cacheDirectory()`. Reading it creates nothing.
QString base();

// Makes sure `folder` exists as a private folder: created (the folders above
// it as needed) with mode 0700, and accepted only when it is a real folder,
// not a symbolic link, owned by the user; group and others lose any access.
std::expected<void, Error> prepare(const QString& folder);

// Whether `folder` is a real folder (not a symbolic link) owned by the user.
bool isOwn(const QString& folder);

// Removes `folder` with everything in it, never following a symbolic link,
// and only when it is the user's own folder. Errors are ignored.
void clear(const QString& folder);

} // namespace PrivateFolder
