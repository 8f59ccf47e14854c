#pragma once

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Delimited text: the delimiter of a file and a bounded parse into a table.
// Pure functions; any thread.
namespace CSV {

struct Table {
    QStringList header;        // the first record; empty when the text holds none
    QList<QStringList> rows;   // at most `limit` data records, each as long as it was written
    qsizetype totalRows = 0;   // every record that is not blank, less the header
    QSet<int> numeric;         // columns whose stored, non-empty cells all read as numbers

    bool operator==(const Table&) const = default;
};

// Tab for a ".tsv" or ".tab" file; else the most frequent of tab, ";" and ","
// on the first line, ties going to "," then ";".
QChar delimiter(const QString& path, QStringView firstLine);

// Parses every record and stores the header and `limit` data rows; quotes
// double as escapes, a CR LF pair is one line break, blank lines are dropped.
// Never fails: an open quote takes the rest of the text.
Table parse(QStringView text, QChar delimiter, qsizetype limit);

// The first records of a text: `parse` up to the record that stores the
// header and `limit` rows, and where in the text it stopped. Counting the
// records after `end` (`countRecords`) and adding them to `totalRows` gives
// what `parse` of the whole text gives.
struct Head {
    Table table;
    qsizetype end = 0; // the text's size when it ended first
};
Head parseHead(QStringView text, QChar delimiter, qsizetype limit);

// The records of a text that are not blank (the header included).
qsizetype countRecords(QStringView text, QChar delimiter);

// A field that the C library's strtod reads whole in the C locale once its
// commas are removed; no leading whitespace, not empty.
bool isNumber(QStringView field);

} // namespace CSV

// Minified JSON laid out one value a line. Pure functions; any thread.
namespace JSONLayout {

// Texts above this many UTF-8 bytes are shown as they are.
inline constexpr qsizetype maxReadableBytes = 5'000'000;
// A text is minified when one of its lines is longer than this.
inline constexpr qsizetype longLineBytes = 500;
// A layout longer than this many UTF-16 units is refused (deep nesting
// multiplies the indentation); the text is then shown as it is.
inline constexpr qsizetype maxLayoutLength = 32 * 1024 * 1024;

// The indented text of valid JSON that has a long line; none when the text
// should be shown unchanged (too long, only short lines, not JSON, or a
// layout above `maxLayoutLength`).
std::optional<QString> readable(const QString& text);

// Two spaces per level, one value per line, strings copied unchanged; no
// check that the text is JSON. With a `maxLength`, none once the layout
// would grow beyond it.
QString indent(QStringView text);
std::optional<QString> indent(QStringView text, qsizetype maxLength);

} // namespace JSONLayout
