#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads the front matter block of a note: the lines between its two "---"
// fence lines. It understands single values, inline lists in brackets, block
// lists of "- " item lines and quoted values, and refuses anything else as a
// whole. Pure; any thread.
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
// quotes "\\" and "\"" stand for a backslash and a double quote.
QString unquote(const QString& value);

} // namespace FrontMatter
