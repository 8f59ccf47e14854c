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
// level only, taking the types the listing gives: only links and entries
// listed without a type are looked up, as a folder read looks up its
// entries, and one whose lookup does not answer is left out. Callable on any
// thread but the main one.
QStringList subfolders(const QString& of, bool includeHidden);

// The bare names of the same folders, unsorted (for callers that keep only
// some): those the listing typed in its order, then the looked-up ones.
QStringList names(const QString& of, bool includeHidden);

} // namespace SubfolderList
