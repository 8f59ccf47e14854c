#include "services/properties/FrontMatter.h"

#include "services/properties/PropertyValue.h"

#include <QRegularExpression>

namespace FrontMatter {
namespace {

// White space here: space, tab and the other Unicode space separators; not line breaks.
bool isFrontMatterBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedOfBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isFrontMatterBlank(text[begin]))
        ++begin;
    while (end > begin && isFrontMatterBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Splits the inside of "[...]" at commas that stand outside double-quoted items.
QStringList inlineListItems(QStringView inside)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = inside.size();
    while (i <= n) {
        qsizetype start = i;
        // A double-quoted item: the first character after blanks is a double quote.
        qsizetype j = i;
        while (j < n && isFrontMatterBlank(inside[j]))
            ++j;
        qsizetype k = j;
        if (j < n && inside[j] == u'"') {
            k = j + 1;
            while (k < n && inside[k] != u'"') {
                if (inside[k] == u'\\' && k + 1 < n && (inside[k + 1] == u'\\' || inside[k + 1] == u'"'))
                    ++k;
                ++k;
            }
            if (k < n)
                ++k; // past the closing quote
        }
        while (k < n && inside[k] != u',')
            ++k;
        const QString piece = unquote(inside.mid(start, k - start).toString());
        if (!piece.isEmpty())
            items.append(piece);
        i = k + 1;
    }
    return items;
}

} // namespace

QString unquote(const QString& value)
{
    const QString text = trimmedOfBlanks(value);
    if (text.size() < 2)
        return text;
    const QChar first = text.front();
    if ((first != u'"' && first != u'\'') || text.back() != first)
        return text;
    const QStringView inner = QStringView(text).mid(1, text.size() - 2);
    if (first == u'\'')
        return inner.toString();
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size() && (inner[i + 1] == u'\\' || inner[i + 1] == u'"')) {
            out += inner[i + 1];
            ++i;
        } else if (inner[i] == u'\\' && i + 1 < inner.size() && (inner[i + 1] == u'n' || inner[i + 1] == u'r')) {
            out += inner[i + 1] == u'n' ? u'\n' : u'\r';
            ++i;
        } else {
            out += inner[i];
        }
    }
    return out;
}

std::optional<QList<Property>> parse(const QString& block)
{
    QList<Property> result;
    std::optional<Property> pending; // a key whose value was empty, collecting items

    for (QStringView line : QStringView(block).split(u'\n')) {
        // A carriage return before the line feed is part of the line end, not of the value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = trimmedOfBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(QLatin1String("- ")) || trimmed == QLatin1String("-")) {
            if (!pending)
                return std::nullopt;
            if (line.front() != u' ' && line.front() != u'-')
                return std::nullopt;
            pending->values.append(unquote(trimmed.mid(1)));
            continue;
        }
        if (line.front() == u' ' || line.front() == u'\t')
            return std::nullopt;
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        if (pending) {
            result.append(*pending);
            pending.reset();
        }
        const QString key = trimmedOfBlanks(QStringView(trimmed).left(colon));
        const QString value = trimmedOfBlanks(QStringView(trimmed).mid(colon + 1));
        if (key.isEmpty())
            return std::nullopt;
        if (value.isEmpty()) {
            pending = Property{key, {}, true};
        } else if (value.startsWith(u'[') && value.endsWith(u']')) {
            result.append(Property{key, inlineListItems(QStringView(value).mid(1, value.size() - 2)), true});
        } else if (value.startsWith(u'{') || value == QLatin1String("|") || value == QLatin1String(">")) {
            return std::nullopt;
        } else {
            result.append(Property{key, {unquote(value)}, false});
        }
    }
    if (pending)
        result.append(*pending);
    return result;
}

namespace {

constexpr QChar byteOrderMark = QChar(0xFEFF);

// A line without the carriage return of a CR LF line end.
QStringView lineContent(QStringView line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

bool isFenceLine(QStringView line)
{
    return trimmedOfBlanks(lineContent(line)) == QLatin1String("---");
}

QString yamlText(const QString& text)
{
    // Anchored at the very end: "$" alone would also match before a final line feed.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9 _./@()+-]+")));
    const QString lower = text.toLower();
    const bool keyword = lower == QLatin1String("true") || lower == QLatin1String("false") || lower == QLatin1String("yes")
        || lower == QLatin1String("no") || lower == QLatin1String("null") || lower == QLatin1String("~");
    if (!text.isEmpty() && !keyword && trimmedOfBlanks(text) == text && plain.match(text).hasMatch())
        return text;
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': quoted += QLatin1String("\\\\"); break;
        case u'"': quoted += QLatin1String("\\\""); break;
        case u'\n': quoted += QLatin1String("\\n"); break;
        case u'\r': quoted += QLatin1String("\\r"); break;
        default: quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

} // namespace

std::optional<QString> block(const QString& note)
{
    QStringView text(note);
    if (text.startsWith(byteOrderMark))
        text = text.mid(1);
    if (!text.startsWith(QLatin1String("---\n")) && !text.startsWith(QLatin1String("---\r\n")))
        return std::nullopt;
    const QList<QStringView> lines = text.split(u'\n');
    if (lines.size() < 2)
        return std::nullopt;
    for (qsizetype close = 1; close < lines.size(); ++close) {
        if (!isFenceLine(lines[close]))
            continue;
        QString inner;
        for (qsizetype i = 1; i < close; ++i) {
            if (i > 1)
                inner += u'\n';
            inner += lines[i];
        }
        return inner;
    }
    return std::nullopt;
}

bool readsAsWritten(const QString& text, bool complete)
{
    QStringView note(text);
    if (note.startsWith(byteOrderMark))
        note = note.mid(1);
    const qsizetype firstEnd = note.indexOf(u'\n');
    if (!isFenceLine(firstEnd < 0 ? note : note.first(firstEnd)) || block(text))
        return true;
    const QList<QStringView> lines = note.split(u'\n');
    // An opening only the writer sees, with its closing line here: the
    // writer would edit a block the reader does not show.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (isFenceLine(lines[i]))
            return false;
    }
    // No closing line: none at all (neither sees a block), or one further on.
    return complete;
}

QString yaml(const PropertyValue& value)
{
    if (value.isText())
        return yamlText(value.textValue());
    if (value.isList()) {
        QStringList items;
        for (const QString& item : value.listValue())
            items.append(yamlText(item));
        return u'[' + items.join(QLatin1String(", ")) + u']';
    }
    return value.textView();
}

bool canHoldKey(const QString& key)
{
    if (key.isEmpty() || trimmedOfBlanks(key) != key)
        return false;
    if (key.contains(u':') || key.contains(u'\n') || key.contains(u'\r'))
        return false;
    return !key.startsWith(u'#') && key != QLatin1String("-") && !key.startsWith(QLatin1String("- "));
}

QString setting(const QString& key, const std::optional<QString>& yamlText, const QString& note)
{
    const bool hasMark = note.startsWith(byteOrderMark);
    const QString text = hasMark ? note.mid(1) : note;
    const QString mark = hasMark ? QString(byteOrderMark) : QString();
    QStringList lines = text.split(u'\n');

    qsizetype close = -1;
    if (isFenceLine(lines.first())) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (isFenceLine(lines[i])) {
                close = i;
                break;
            }
        }
    }
    // New lines take the note's own line end.
    const bool crlf = lines.size() > 1 && lines.first().endsWith(u'\r');
    const QString cr = crlf ? QStringLiteral("\r") : QString();

    if (close < 0) {
        if (!yamlText)
            return note;
        const QString eol = cr + u'\n';
        return mark + QStringLiteral("---") + eol + key + QStringLiteral(": ") + *yamlText + eol + QStringLiteral("---") + eol + text;
    }

    // Every key line of the key: the reader takes the last one, so a value
    // written into the first alone would not be what the note then says.
    QList<qsizetype> found;
    for (qsizetype i = 1; i < close; ++i) {
        const QStringView line = lineContent(lines[i]);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || line.startsWith(u' ') || line.startsWith(u'\t'))
            continue;
        if (trimmedOfBlanks(line.left(colon)) == key)
            found.append(i);
    }
    if (found.isEmpty()) {
        if (!yamlText)
            return note;
        lines.insert(close, key + QStringLiteral(": ") + *yamlText + cr);
        return mark + lines.join(u'\n');
    }
    // Each key line's own lines: indented lines and list items after it. Empty
    // and comment lines between them belong to the run too (the reader skips
    // them), so no item is left behind under another key's line. The first
    // key line takes the value; later ones go, last first.
    for (qsizetype n = found.size() - 1; n >= 0; --n) {
        const qsizetype at = found[n];
        qsizetype end = at + 1;
        for (qsizetype j = at + 1; j < close; ++j) {
            const QStringView line = lineContent(lines[j]);
            const QString trimmed = trimmedOfBlanks(line);
            const bool continues = (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
                || line.startsWith(QLatin1String("- ")) || (line.startsWith(u'-') && trimmed == QLatin1String("-"));
            if (continues)
                end = j + 1;
            else if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
                break;
        }
        const QString ownEnd = lines[at].endsWith(u'\r') ? QStringLiteral("\r") : QString();
        lines.remove(at, end - at);
        if (n == 0 && yamlText)
            lines.insert(at, key + QStringLiteral(": ") + *yamlText + ownEnd);
    }
    return mark + lines.join(u'\n');
}

} // namespace FrontMatter
