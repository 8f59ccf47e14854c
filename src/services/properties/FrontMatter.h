#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class PropertyValue;

// The front matter block of a note: the lines between its two "---" fence
// lines at the very start. The reader understands single values, inline lists
// in brackets, block lists of "- " item lines and quoted values, and refuses
// anything else as a whole; the writer changes one key line and leaves every
// other byte of the note as it was. A note whose lines end in CR LF keeps that
// line end, and a UTF-8 byte-order mark stays in front. Pure; any thread.
namespace FrontMatter {

// One entry of a block, in the order of its key lines.
struct Property {
    QString key;
    QStringList values;
    // An inline list, or a key with an empty value (a block list follows, or nothing).
    bool isList = false;

    bool operator==(const Property&) const = default;
};

// The properties of the block's text (its lines joined by line feeds, fences
// left out); nothing when the block holds anything this reader does not read.
std::optional<QList<Property>> parse(const QString& block);

// The value trimmed and without one pair of matching quotes; inside double
// quotes "\\" and "\"" stand for a backslash and a double quote, "\n" and "\r"
// for a line feed and a carriage return.
QString unquote(const QString& value);

// The text of the note's block (lines joined by line feeds, fences left out):
// the note begins with "---" and a line end (after a byte-order mark, if
// any), and a later line that trims to "---" closes it. Nothing otherwise.
std::optional<QString> block(const QString& note);

// Whether the writer (`setting`) finds the same block in a note as the
// reader (`block`), judged on `text`, the note's first whole lines, which
// are all of it when `complete`. The writer takes any first line that trims
// to "---" for an opening, the reader only "---" itself; and a closing line
// may lie beyond `text`. A note without such a first line agrees.
bool readsAsWritten(const QString& text, bool complete);

// A value as this system writes it after "key: ": safe texts plain, others
// in double quotes with backslash, double quote, line feed and carriage
// return escaped; numbers by the number-to-text rule; lists inline in brackets.
QString yaml(const PropertyValue& value);

// Whether `key` can stand in a key line and be found again: not empty, no
// colon or line break, no blank at either end, not beginning with "#" or
// with a list item's dash.
bool canHoldKey(const QString& key);

// The note with `key` set to the written value `yamlText` (or removed when
// absent): the key's line and the item or indented lines under it are
// replaced (further lines of the same key go, so the note then reads as
// written), a new key goes last in the block, and a note without a block gets
// one in front. The same text when nothing changes. `key` must pass `canHoldKey`.
QString setting(const QString& key, const std::optional<QString>& yamlText, const QString& note);

} // namespace FrontMatter
