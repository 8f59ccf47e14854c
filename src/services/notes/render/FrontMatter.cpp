#include "services/notes/render/FrontMatter.h"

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

} // namespace FrontMatter
