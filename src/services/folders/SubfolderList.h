#pragma once

#include <QString>
#include <QStringList>

// The folders directly inside a folder, for menus, completion and pickers
// that need no full listing.
namespace SubfolderList {

// The normalised paths of the folders directly inside `of` (a symbolic link
// to a folder is listed under its own path), sorted by name as the file
// browser sorts them: case-insensitive, digits compared as numbers. Names
// beginning with "." are left out unless `includeHidden`. Never fails: an
// unreadable or missing folder, or a file, gives an empty list. Reads one
// level only; callable on any thread.
QStringList subfolders(const QString& of, bool includeHidden);

// The bare names of the same folders, in the order the folder lists them
// (unsorted: for callers that keep only some).
QStringList names(const QString& of, bool includeHidden);

} // namespace SubfolderList
