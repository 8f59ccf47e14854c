#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One Finder tag: a name and a label colour index (0 no colour, 1 to 7 the
// standard labels; other values are carried as read).
struct FinderTag {
    QString name;
    qint64 color = 0;
    bool operator==(const FinderTag&) const = default;

    // Tags match by name, ignoring case; the colour never takes part.
    bool matches(const QString& otherName) const { return name.compare(otherName, Qt::CaseInsensitive) == 0; }
};

// The value of the tag attribute: a property list whose root is an array of
// "name\ncolour" strings. Pure; any thread.
namespace FinderTagCodec {

// One stored tag string: the name up to the first line feed, the colour after it.
FinderTag parse(const QString& text);

// The tags of an attribute value in stored order; empty when the value is
// not a property list of strings.
QList<FinderTag> decode(const QByteArray& bytes);

// The attribute value of a list of tags (a binary property list, version
// 1.0); nothing when the encoder fails.
std::optional<QByteArray> encode(const QList<FinderTag>& tags);

} // namespace FinderTagCodec
