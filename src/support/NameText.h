#pragma once

#include <QString>

// How a name (of a file, a folder, a note) stands in a text the program
// shows: each break it holds as its own symbol, a line feed, U+2028 and
// U+2029 as "␤", a carriage return as "␍", a tab as "␉". Drawn raw, a break
// would show as a space or as nothing (a name "mid⏎dle" as "middle"), or end
// a line as if the text had wrapped there, and a tab as a wide stop; so a
// name never looks like itself with a space or nothing in place of a break.
// Every text that holds a name takes it through here: labels, titles,
// dialogs, tooltips and chips. The controls reach it as
// `ControlStyle::singleLine`. Any thread.
namespace NameText {

// `text` for one line, each break shown as its symbol. Applying it again
// changes nothing.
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

} // namespace NameText
