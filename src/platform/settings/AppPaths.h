#pragma once

#include <QString>

// Where Tollin keeps its files, after the XDG base directories.
namespace AppPaths {

// $XDG_DATA_HOME/Tollin (default ~/.local/share/Tollin): the program's JSON files and themes.
QString dataDirectory();

// $XDG_CONFIG_HOME/Tollin (default ~/.config/Tollin): the user defaults.
QString configDirectory();

// $XDG_CACHE_HOME/Tollin (default ~/.cache/Tollin).
QString cacheDirectory();

// $XDG_DATA_HOME/applications (default ~/.local/share/applications): the
// user's own desktop entries.
QString applicationsDirectory();

// A file inside dataDirectory().
QString dataFile(const QString& name);

// The user's home folder.
QString home();

// `path` with a leading "~" (alone or before "/") replaced by the home
// folder, and a leading "~user" by that user's home folder; a path naming an
// unknown user, and any other path, unchanged.
QString expandingTilde(const QString& path, const QString& home = AppPaths::home());

} // namespace AppPaths
