#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The tag attribute of a file: the extended attribute
// "user.com.apple.metadata:_kMDItemUserTags" of the item itself (a symbolic
// link's own attribute, never its target's), holding a property list whose
// root is an array of strings, one per tag: the name, a line feed and the
// colour index in decimal.
namespace TagAttribute {

inline constexpr const char* name = "user.com.apple.metadata:_kMDItemUserTags";

// One stored entry split into name and colour index.
struct Entry {
    QString name;
    qint64 color = 0;
    bool operator==(const Entry&) const = default;
};

// The raw strings of the attribute; empty when it is absent, unreadable or
// does not hold an array of strings. Thread-safe.
QStringList readStrings(const QString& path);

// The strings of an encoded property list (binary or XML); nothing when the
// bytes are no property list whose root is an array of strings.
std::optional<QStringList> decode(const QByteArray& bytes);

// Splits one stored string at its first line feed: the name before it, the
// colour after it (0 when missing or not a plain decimal integer).
Entry parse(const QString& stored);

// The tags of a file, parsed.
QList<Entry> read(const QString& path);

// The tag names of a file (the attribute's entries up to their line feeds).
QStringList names(const QString& path);

} // namespace TagAttribute
