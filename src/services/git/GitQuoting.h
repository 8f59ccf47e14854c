#pragma once

#include <QString>
#include <QStringView>

// Git's C quoting of a path in what it prints (diff headers, rename lines):
// a path holding a control character, a double quote or a backslash (and,
// unless core.quotepath is off, any byte outside ASCII) is written between
// double quotes, with "\a", "\b", "\t", "\n", "\v", "\f", "\r", "\"", "\\"
// and three-digit octal escapes of single bytes. Any thread.
namespace GitQuoting {

// The path that `text` writes: the content of a quoted path (from its
// opening to its closing quote, or to the end of `text` when it is cut)
// with its escapes undone and its bytes read as UTF-8 (bytes outside UTF-8
// as `Paths::decoded` keeps them); `text` as it is when it does not begin
// with a double quote.
QString unquoted(QStringView text);

// Where the quoted path that begins at `from` in `text` ends: the index just
// after its closing quote, or the end of `text` when it has none.
qsizetype quotedEnd(QStringView text, qsizetype from);

} // namespace GitQuoting
