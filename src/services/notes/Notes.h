#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// The note services the other note features stand on: the vault a note
// belongs to, turning wikilinks into page links before a note is rendered,
// finding the file a wikilink names and creating a note for one that names
// nothing yet. No state; any thread, except as noted.
//
// A wiki name is outside input: the files it may find or create lie within
// the vault of the note that holds the link, or within the note's folder
// when the note has no vault.
namespace Notes {

// The nearest folder above `file` that holds ".obsidian", else the nearest
// that holds ".git"; the walk stops below the home folder and at "/", neither
// of which is examined. None when no such folder is found.
std::optional<QString> vault(const QString& file);

// The path a wiki name's base (without its "#" part) looks for: the base
// with ".md" added when its last component has no extension, so no wiki name
// finds a file whose name has no extension.
QString wikiTarget(const QString& base);

// The file that the wiki name (its "#" part ignored; ".md" added when its
// last component has no extension) names, from the note `from`: the path
// relative to the note's folder when something is there, else the first
// match of the name's end in a walk of the vault (at most 20,000 entries),
// else the name search's match sharing the most leading folders with the
// note. An empty name is the note itself. Awaited on the main thread; every
// look at the disk runs on "File system waits".
QCoro::Task<std::optional<QString>> resolve(QString name, QString from);

// Writes the new note the wiki name names, relative to the note `from`'s
// folder and making its folders, holding "# <title>" and an empty line.
// Never replaces an existing file, and never writes where the folder, with
// its symbolic links followed, lies outside the bound (the vault, or the
// note's folder) with its own links followed. The new note's path, or none.
// Blocking: never on the main thread.
std::optional<QString> create(const QString& name, const QString& from);

// The text with every wikilink "[[name]]" or "[[name|label]]" replaced by the
// Markdown link "[label](tollin-wiki:NAME)", NAME being the trimmed name with
// every character other than a letter, mark or digit percent-encoded as UTF-8.
// Linear in the text, whatever it holds.
QString linkWikilinks(const QString& text);

} // namespace Notes
