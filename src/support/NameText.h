#pragma once

#include <QString>

// How a name (of a file, a folder, a note) stands in a text the program
// shows: each break it holds as its own symbol, a line feed, U+2028 and
// U+2029 as "␤", a carriage return as "␍", a tab as "␉". Drawn raw, a break
// would show as a space or as nothing (a name "mid⏎dle" as "middle"), or end
// a line as if the text had wrapped there, and a tab as a wide stop; so a
// name never looks like itself with a space or nothing in place of a break.
// The explicit direction controls show as their abbreviations in angle
// brackets (U+202A–U+202E as "⟨LRE⟩", "⟨RLE⟩", "⟨PDF⟩", "⟨LRO⟩", "⟨RLO⟩",
// U+2066–U+2069 as "⟨LRI⟩", "⟨RLI⟩", "⟨FSI⟩", "⟨PDI⟩"): drawn raw, they would
// reorder the letters after them, so that "photo⟨RLO⟩gpj.exe" read as
// "photoexe.jpg". And a name (or a path's folder name) that ends in
// right-to-left letters is closed by a left-to-right mark, so that its
// direction never reaches the text after it: the closing quote of a
// sentence, the next folder of a path, a size after it. Right-to-left names
// themselves show as they always do.
// Every text that holds a name takes it through here: labels, titles,
// dialogs, tooltips and chips. The controls reach it as
// `ControlStyle::singleLine`. Any thread.
namespace NameText {

// `text` for one line, each break and direction control shown as its mark.
// Applying it again changes nothing.
QString singleLine(QString text);

// `text` for a label of at most `maxLines` lines: each break shown as its
// symbol, as `singleLine` shows it, and each of the first `maxLines` - 1 line
// feeds also ending its line (U+2028 after the symbol: "mid␤" over
// "dle.txt"), unless it ends the text. The symbol stays at the break, so that
// no name looks like another one wrapped, or like itself without the break.
QString brokenLines(const QString& text, int maxLines);

// Whether `text` takes two lines wherever two are allowed: it holds a line
// feed before its last character.
bool breaksLine(const QString& text);

// The mark the rule shows in place of `c` (a break's symbol, a direction
// control's abbreviation in angle brackets), or an empty text when `c` shows
// as itself. A field that edits a name shows these, and maps them back.
QString mark(QChar c);

} // namespace NameText
