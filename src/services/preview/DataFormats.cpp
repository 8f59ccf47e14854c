/*
 * Parses delimited text into tables and lays out minified JSON, each in one forward pass over the
 * text. For tables, scanRecords splits the text and hands runs of characters to a CsvRecords,
 * which builds fields and records and decides what is stored and what is only counted. parse,
 * parseHead and countRecords differ in the limit they set and in whether the scan may stop early;
 * the first two then mark numeric columns from the stored rows. For JSON, readable measures and
 * validates a text before indent lays out that same text.
 */
#include "services/preview/DataFormats.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace CSV {

QChar delimiter(const QString& path, QStringView firstLine)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"tsv" || extension == u"tab")
        return u'\t';
    // Quotes are ignored here, so a comma inside a quoted header cell counts too. A tab must beat
    // both others outright: one tab and one comma give a comma, while "a;b,c;d" gives a semicolon
    // by two to one. An empty line gives a comma.
    qsizetype commas = 0, semicolons = 0, tabs = 0;
    for (QChar c : firstLine) {
        if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return semicolons > commas ? u';' : u',';
}

namespace {

// Builds records from fields; once enough are stored it only counts, keeping
// no text.
class CsvRecords {
public:
    // A negative limit stores nothing from the start, which is how countRecords gets a bare count.
    // A limit of 0 still stores the header.
    explicit CsvRecords(qsizetype limit) : m_limit(limit) { m_storing = m_limit >= 0; }

    // Answers from the flag, not from m_field, because m_field stays empty once storing has
    // stopped and quotes must still be read the same way.
    bool fieldIsEmpty() const { return !m_fieldHasText; }

    void append(QStringView run)
    {
        if (run.isEmpty())
            return;
        m_fieldHasText = true;
        if (m_storing)
            m_field.append(run);
    }

    void endField()
    {
        if (m_storing)
            m_record.append(std::move(m_field));
        // A moved-from string has no specified content, so it is reset before the next field.
        m_field = QString();
        m_recordHasText = m_recordHasText || m_fieldHasText;
        m_fieldHasText = false;
        ++m_fieldCount;
    }

    void endRecord()
    {
        // One field without text is a blank line, and so is a line holding only "". A line holding
        // only a separator has two fields and counts.
        const bool blank = m_fieldCount == 1 && !m_recordHasText;
        if (!blank) {
            ++m_count;
            if (m_storing) {
                m_stored.append(std::move(m_record));
                // The header takes one place on top of the limit: with limit 2, storing goes on
                // after the first and second record and stops after the third.
                m_storing = m_stored.size() <= m_limit;
            }
        }
        m_record = QStringList();
        m_fieldCount = 0;
        m_recordHasText = false;
    }

    bool recordIsOpen() const { return m_fieldHasText || m_fieldCount > 0; }
    // Whether the header and `limit` rows are stored (records now only count).
    bool isFull() const { return !m_storing; }

    qsizetype count() const { return m_count; }

    Table table()
    {
        Table table;
        if (!m_stored.isEmpty()) {
            table.header = m_stored.takeFirst();
            table.rows = std::move(m_stored);
        }
        // m_count includes records that were not stored, so this can exceed the number of rows.
        // Without the lower bound an empty text would give -1.
        table.totalRows = std::max<qsizetype>(m_count - 1, 0);
        return table;
    }

private:
    qsizetype m_limit;
    bool m_storing = true;
    QString m_field;
    bool m_fieldHasText = false;
    QStringList m_record;
    qsizetype m_fieldCount = 0;
    bool m_recordHasText = false;
    QList<QStringList> m_stored;
    qsizetype m_count = 0;
};

locale_t cLocale()
{
    // Created on the first call and kept for the life of the process. It makes strtod_l take "."
    // as the decimal point whatever locale the program has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Reads records from `text` into `records`; with `stopWhenFull`, stops right
// after the record that filled them (outside quotes, at the start of a line)
// and answers where. Otherwise reads to the end.
qsizetype scanRecords(QStringView text, QChar delimiter, CsvRecords& records, bool stopWhenFull)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype count = text.size();
    const char16_t separator = delimiter.unicode();
    bool inQuotes = false;
    qsizetype i = 0;
    while (i < count) {
        if (inQuotes) {
            qsizetype run = i;
            while (run < count && units[run] != u'"')
                ++run;
            // Up to the next quote everything is field text, separators and line breaks included.
            records.append(text.mid(i, run - i));
            if (run >= count) {
                i = run;
                break;
            }
            // A quote: the end of the text, a doubled quote, or the end of the quoted part.
            if (run + 1 >= count) {
                inQuotes = false;
                i = count;
                break;
            }
            // Half of the pair is kept and the scan stays inside the quotes, so "a""b" gives a"b.
            if (units[run + 1] == u'"') {
                records.append(text.mid(run, 1));
                i = run + 2;
                continue;
            }
            // Text after the closing quote joins the same field: "a"b gives ab.
            inQuotes = false;
            i = run + 1;
            continue;
        }
        const char16_t c = units[i];
        // A quote opens a quoted part only while the field has no text; in 5"x it is an ordinary
        // character.
        if (c == u'"' && records.fieldIsEmpty()) {
            inQuotes = true;
            ++i;
        } else if (c == separator) {
            records.endField();
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            records.endField();
            records.endRecord();
            // A CR LF pair is consumed whole, so the returned position never falls between its two
            // halves.
            i += (c == u'\r' && i + 1 < count && units[i + 1] == u'\n') ? 2 : 1;
            // With limit 1, "h\na\nb\n" stops at 4, the start of "b", and the rest can be scanned
            // afresh.
            if (stopWhenFull && records.isFull())
                return i;
        } else {
            // The character at i is already known to be ordinary, so the run starts past it and
            // the loop always advances.
            qsizetype run = i + 1;
            while (run < count) {
                const char16_t u = units[run];
                if (u == separator || u == u'\n' || u == u'\r')
                    break;
                ++run;
            }
            records.append(text.mid(i, run - i));
            i = run;
        }
    }
    // Closes a last line that has no line break. After "a," the counted first field keeps the
    // record open, so an empty second field is added.
    if (records.recordIsOpen()) {
        records.endField();
        records.endRecord();
    }

    return count;
}

// The numeric columns of the stored rows.
void findNumeric(Table& table)
{
    // Rows keep their written length, so the widest one may reach past the header.
    qsizetype width = table.header.size();
    for (const QStringList& row : std::as_const(table.rows))
        width = std::max(width, row.size());
    for (qsizetype column = 0; column < width && !table.rows.isEmpty(); ++column) {
        bool any = false;
        bool numbers = true;
        for (const QStringList& row : std::as_const(table.rows)) {
            // Missing and empty cells say nothing either way; a column with no other cells is not
            // numeric.
            if (column >= row.size() || row.at(column).isEmpty())
                continue;
            any = true;
            if (!isNumber(row.at(column))) {
                numbers = false;
                break;
            }
        }
        if (any && numbers)
            table.numeric.insert(int(column));
    }
}

} // namespace

Table parse(QStringView text, QChar delimiter, qsizetype limit)
{
    CsvRecords records(limit);
    scanRecords(text, delimiter, records, false);
    Table table = records.table();
    findNumeric(table);
    return table;
}

Head parseHead(QStringView text, QChar delimiter, qsizetype limit)
{
    CsvRecords records(limit);
    Head head;
    head.end = scanRecords(text, delimiter, records, true);
    head.table = records.table();
    findNumeric(head.table);
    return head;
}

qsizetype countRecords(QStringView text, QChar delimiter)
{
    CsvRecords records(-1);
    scanRecords(text, delimiter, records, false);
    return records.count();
}

bool isNumber(QStringView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (QChar c : field) {
        if (c == u',')
            continue;
        // strtod reads ASCII only; any other character leaves text after the number.
        if (c.unicode() > 0x7F || c.unicode() == 0)
            return false;
        bytes.append(char(c.unicode()));
    }
    if (bytes.isEmpty())
        return false;
    // strtod skips leading whitespace by itself, so " 12" would otherwise be read whole.
    switch (bytes.front()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return false;
    default:
        break;
    }
    char* end = nullptr;
    // Only the stopping point matters: "1,234.5" is read whole as 1234.5, "12 kg" stops at the
    // space. The value is dropped, so an overflowing "1e999" still counts as a number.
    strtod_l(bytes.constData(), &end, cLocale());
    return end == bytes.constData() + bytes.size();
}

} // namespace CSV

namespace JSONLayout {

namespace {

qsizetype utf8Length(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (u >= 0xD800 && u <= 0xDFFF)
        return 2;   // half of a four-byte sequence
    return 3;
}

void appendIndent(QString& out, qsizetype depth)
{
    const qsizetype from = out.size();
    // One resize makes room for the line break and the spaces; the pointer is taken afterwards
    // because resizing may move the buffer. The depth must not be negative.
    out.resize(from + 1 + depth * 2);
    QChar* to = out.data() + from;
    to[0] = u'\n';
    std::fill(to + 1, to + 1 + depth * 2, QChar(u' '));
}

} // namespace

std::optional<QString> indent(QStringView text, qsizetype maxLength)
{
    QString out;
    out.reserve(std::min(text.size() * 2, maxLength));
    qsizetype depth = 0;
    bool inString = false;
    bool escaped = false;
    // The last character that was not whitespace between tokens; it tells an empty container from
    // a filled one.
    char16_t previous = u' ';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (inString) {
            out.append(QChar(c));
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            previous = c;
            continue;
        }
        switch (c) {
        case u'"':
            out.append(QChar(c));
            inString = true;
            break;
        case u'{':
        case u'[':
            out.append(QChar(c));
            ++depth;
            appendIndent(out, depth);
            break;
        case u'}':
        case u']':
            // Unchecked text may close more than it opened, and a negative depth would break
            // appendIndent.
            depth = std::max<qsizetype>(depth - 1, 0);
            if (previous == u'{' || previous == u'[') {
                // Takes back the indentation written after the opening bracket, so an empty
                // container stays on one line as {} or []. The loop stops at that bracket.
                qsizetype keep = out.size();
                while (keep > 0 && (out.at(keep - 1) == u' ' || out.at(keep - 1) == u'\n'))
                    --keep;
                out.truncate(keep);
            } else {
                appendIndent(out, depth);
            }
            out.append(QChar(c));
            break;
        case u',':
            out.append(QChar(c));
            appendIndent(out, depth);
            break;
        case u':':
            out.append(QLatin1StringView(": "));
            break;
        case u' ':
        case u'\t':
        case u'\n':
        case u'\r':
            continue;   // the previous character stays
        default:
            out.append(QChar(c));
            break;
        }
        previous = c;
        if (out.size() > maxLength)
            return std::nullopt;
    }
    // The check in the loop is skipped inside strings, so a text that ends within one is measured
    // here.
    if (out.size() > maxLength)
        return std::nullopt;
    return out;
}

QString indent(QStringView text)
{
    // No string can be longer than this limit, so the result always holds a value.
    return *indent(text, std::numeric_limits<qsizetype>::max());
}

std::optional<QString> readable(const QString& text)
{
    qsizetype bytes = 0;
    qsizetype lineBytes = 0;
    bool longLine = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        bytes += utf8Length(c);
        if (bytes > maxReadableBytes)
            return std::nullopt;
        if (c == u'\n' && !(i > 0 && text.at(i - 1) == u'\r')) {
            lineBytes = 0;
            continue;
        }
        lineBytes += utf8Length(c);
        if (lineBytes > longLineBytes)
            longLine = true;
    }
    if (!longLine)
        return std::nullopt;

    // A top-level scalar is allowed: the text is parsed as the one element of an array.
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("\n]"), &error);
    // The count rejects "1,2", which parses as two elements, and an empty text, which parses as
    // none.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    // The original text is laid out, not the parsed document, so key order and the spelling of
    // numbers survive.
    return indent(text, maxLayoutLength);
}

} // namespace JSONLayout
