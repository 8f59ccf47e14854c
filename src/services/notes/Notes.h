#pragma once

#include <QString>
#include <optional>

// The note services the other note features stand on. For now: the vault a
// note belongs to, and turning wikilinks into page links before a note is
// rendered. No state; any thread.
namespace Notes {

// The nearest folder above `file` that holds ".obsidian", else the nearest
// that holds ".git"; the walk stops below the home folder and at "/", neither
// of which is examined. None when no such folder is found.
std::optional<QString> vault(const QString& file);

// The text with every wikilink "[[name]]" or "[[name|label]]" replaced by the
// Markdown link "[label](tollin-wiki:NAME)", NAME being the trimmed name with
// every character other than a letter, mark or digit percent-encoded as UTF-8.
// Linear in the text, whatever it holds.
QString linkWikilinks(const QString& text);

} // namespace Notes
