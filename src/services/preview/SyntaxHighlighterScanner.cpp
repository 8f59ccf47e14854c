#include "services/preview/SyntaxHighlighter.h"

namespace SyntaxHighlighter {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isWordUnit(char16_t c) { return isAsciiLetter(c) || isDigit(c) || c == u'_' || c > 0x7F; }
bool isWordStart(char16_t c) { return isAsciiLetter(c) || c == u'_' || c > 0x7F; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The working state of one scan: the units, the language and the tokens so far.
class Scanner {
public:
    Scanner(QStringView text, const Language& language)
        : m_units(reinterpret_cast<const char16_t*>(text.utf16()))
        , m_count(text.size())
        , m_language(language)
    {
        for (QChar quote : language.quotes) {
            if (quote.unicode() < 128)
                m_isQuote[quote.unicode()] = true;
        }
    }

    QList<Token> take() { return std::move(m_tokens); }

    void runCode();
    void runMarkup();

private:
    char16_t at(qsizetype i) const { return m_units[i]; }
    bool has(qsizetype i) const { return i < m_count; }
    bool matches(const QString& marker, qsizetype at) const;
    void add(qsizetype from, qsizetype to, Kind kind) { m_tokens.append({{from, to - from}, kind}); }

    bool comment();
    bool lineKey();
    void string(char16_t quote);
    void number();
    void variable();
    void word();
    bool cssRule(char16_t c);
    bool contains(const QSet<QString>& words, qsizetype from, qsizetype to);

    const char16_t* m_units;
    qsizetype m_count;
    const Language& m_language;
    QList<Token> m_tokens;
    qsizetype m_index = 0;
    bool m_inTag = false;
    bool m_atLineStart = true;
    qsizetype m_cssDepth = 0;

    bool m_isQuote[128] = {};
    QString m_lookup;   // the lowercased word of a case-insensitive language
};

bool Scanner::matches(const QString& marker, qsizetype from) const
{
    if (marker.size() > m_count - from)
        return false;
    for (qsizetype i = 0; i < marker.size(); ++i) {
        if (m_units[from + i] != marker.at(i).unicode())
            return false;
    }
    return true;
}

bool Scanner::contains(const QSet<QString>& words, qsizetype from, qsizetype to)
{
    if (words.isEmpty())
        return false;
    if (m_language.caseInsensitive) {
        m_lookup = QStringView(m_units + from, to - from).toString().toLower();
        return words.contains(m_lookup);
    }
    // A string over the scanned units themselves: the word is looked up without a copy.
    const QString word = QString::fromRawData(reinterpret_cast<const QChar*>(m_units + from), to - from);
    return words.contains(word);
}

bool Scanner::comment()
{
    if (const auto& block = m_language.blockComment; block && matches(block->open, m_index)) {
        qsizetype end = m_count;
        const qsizetype closeLength = block->close.size();
        for (qsizetype i = m_index + block->open.size(); i + closeLength <= m_count; ++i) {
            if (matches(block->close, i)) {
                end = i + closeLength;
                break;
            }
        }
        add(m_index, end, Kind::comment);
        m_index = end;
        return true;
    }
    for (const QString& marker : m_language.lineComments) {
        if (!matches(marker, m_index))
            continue;
        if (m_language.variables && marker == u"#" && m_index > 0) {
            const char16_t before = at(m_index - 1);
            if (!isBlank(before) && before != u'\n')
                continue;
        }
        qsizetype end = m_index + marker.size();
        while (end < m_count && at(end) != u'\n')
            ++end;
        add(m_index, end, Kind::comment);
        m_index = end;
        return true;
    }
    return false;
}

bool Scanner::lineKey()
{
    const char16_t c = at(m_index);
    if (c == u'-' && has(m_index + 1) && at(m_index + 1) == u' ')
        return false;
    if (c == u'[') {
        for (qsizetype i = m_index + 1; i < m_count && at(i) != u'\n'; ++i) {
            if (at(i) == u']') {
                add(m_index, i + 1, Kind::type);
                m_index = i + 1;
                return true;
            }
        }
        return false;
    }
    qsizetype end = m_index;
    while (end < m_count) {
        const char16_t u = at(end);
        if (!(isWordUnit(u) || u == u'"' || u == u'\'' || u == u'-' || u == u'.'))
            break;
        ++end;
    }
    if (end == m_index || end >= m_count)
        return false;
    qsizetype after = end;
    while (after < m_count && isBlank(at(after)))
        ++after;
    if (after >= m_count)
        return false;
    const char16_t sign = at(after);
    if (sign == u':') {
        if (has(after + 1)) {
            const char16_t next = at(after + 1);
            if (!isBlank(next) && next != u'\n')
                return false;
        }
    } else if (sign != u'=') {
        return false;
    }
    add(m_index, end, Kind::property);
    m_index = end;
    return true;
}

void Scanner::string(char16_t quote)
{
    const qsizetype start = m_index;
    qsizetype i = m_index + 1;
    if (m_language.tripleQuotes && has(m_index + 2) && at(m_index + 1) == quote && at(m_index + 2) == quote) {
        i = m_index + 3;
        qsizetype end = m_count;
        while (i < m_count) {
            if (at(i) == u'\\') {
                i += 2;
                continue;
            }
            if (at(i) == quote && has(i + 2) && at(i + 1) == quote && at(i + 2) == quote) {
                end = i + 3;
                break;
            }
            ++i;
        }
        add(start, std::min(end, m_count), Kind::string);
        m_index = std::min(end, m_count);
        return;
    }
    qsizetype end = m_count;
    while (i < m_count) {
        const char16_t u = at(i);
        if (u == u'\\') {
            i += 2;
            continue;
        }
        if (u == quote || (u == u'\n' && quote != u'`')) {
            end = i + 1;
            break;
        }
        ++i;
    }
    end = std::min(end, m_count);
    Kind kind = Kind::string;
    if (m_language.family == Language::Family::json && end < m_count) {
        qsizetype after = end;
        while (after < m_count && isBlank(at(after)))
            ++after;
        if (after < m_count && at(after) == u':')
            kind = Kind::property;
    }
    add(start, end, kind);
    m_index = end;
}

void Scanner::number()
{
    qsizetype end = m_index;
    while (end < m_count) {
        const char16_t u = at(end);
        if (u == u'.') {
            if (has(end + 1) && at(end + 1) == u'.')
                break;
        } else if (!isWordUnit(u)) {
            break;
        }
        ++end;
    }
    add(m_index, end, Kind::number);
    m_index = end;
}

void Scanner::variable()
{
    const qsizetype start = m_index;
    if (!has(start + 1)) {
        add(start, start + 1, Kind::property);
        m_index = start + 1;
        return;
    }
    const char16_t next = at(start + 1);
    if (next == u'(') {
        add(start, start + 2, Kind::keyword);
        m_index = start + 2;
        return;
    }
    if (next == u'{') {
        qsizetype end = m_count;
        for (qsizetype i = start + 2; i < m_count; ++i) {
            if (at(i) == u'}' || at(i) == u'\n') {
                end = i + 1;
                break;
            }
        }
        add(start, end, Kind::property);
        m_index = end;
        return;
    }
    qsizetype end = start + 1;
    if (next == u'@' || next == u'*' || next == u'#' || next == u'?' || next == u'!')
        ++end;
    while (end < m_count && isWordUnit(at(end)))
        ++end;
    add(start, end, Kind::property);
    m_index = end;
}

void Scanner::word()
{
    const bool css = m_language.family == Language::Family::css;
    const qsizetype start = m_index;
    qsizetype end = start + 1;
    while (end < m_count && (isWordUnit(at(end)) || (css && at(end) == u'-')))
        ++end;
    m_index = end;

    if (css) {
        qsizetype p = end;
        while (p < m_count && at(p) == u' ')
            ++p;
        const char16_t next = p < m_count ? at(p) : 0;
        if (m_cssDepth > 0 && next == u':')
            add(start, end, Kind::property);
        else if (contains(m_language.keywords, start, end))
            add(start, end, Kind::keyword);
        else if (m_cssDepth == 0)
            add(start, end, Kind::tag);
        else if (next == u'(')
            add(start, end, Kind::function);
        return;
    }

    if (contains(m_language.keywords, start, end)) {
        add(start, end, Kind::keyword);
    } else if (contains(m_language.builtins, start, end)) {
        add(start, end, Kind::type);
    } else if (m_language.family == Language::Family::json) {
        return;
    } else if (end < m_count && at(end) == u'(') {
        add(start, end, Kind::function);
    } else if (m_language.capitalizedTypes && at(start) >= u'A' && at(start) <= u'Z' && end - start >= 2) {
        add(start, end, Kind::type);
    } else if (at(start) == u'@') {
        add(start, end, Kind::attribute);
    }
}

// The CSS family's own rules; false passes the unit on to the word rules.
bool Scanner::cssRule(char16_t c)
{
    if (c == u'}') {
        m_cssDepth = std::max<qsizetype>(m_cssDepth - 1, 0);
        ++m_index;
        return true;
    }
    if (c == u'{') {
        ++m_cssDepth;
        ++m_index;
        return true;
    }
    if ((c == u'.' || c == u'#') && m_cssDepth == 0) {
        if (!has(m_index + 1))
            return false;
        const char16_t next = at(m_index + 1);
        if (!(isAsciiLetter(next) || next == u'-' || next == u'_' || next > 0x7F))
            return false;
        qsizetype end = m_index + 1;
        while (end < m_count && (isWordUnit(at(end)) || at(end) == u'-'))
            ++end;
        add(m_index, end, Kind::type);
        m_index = end;
        return true;
    }
    if (c == u'#' && m_cssDepth > 0) {
        qsizetype end = m_index + 1;
        while (end < m_count && isWordUnit(at(end)))
            ++end;
        add(m_index, end, Kind::number);
        m_index = end;
        return true;
    }
    return false;
}

void Scanner::runCode()
{
    const bool css = m_language.family == Language::Family::css;
    while (m_index < m_count) {
        const char16_t c = at(m_index);
        if (isBlank(c)) {
            ++m_index;
            continue;
        }
        if (c == u'\n') {
            m_atLineStart = true;
            ++m_index;
            continue;
        }
        if (comment())
            continue;
        const bool wasAtLineStart = m_atLineStart;
        m_atLineStart = false;
        if (m_language.lineKeys && wasAtLineStart && lineKey())
            continue;
        if (c < 0xD800 || c > 0xDFFF) {
            if (c < 128 && m_isQuote[c]) {
                string(c);
                continue;
            }
            if (isDigit(c) || (c == u'.' && has(m_index + 1) && isDigit(at(m_index + 1)))) {
                number();
                continue;
            }
            if (c == u'$' && m_language.variables) {
                variable();
                continue;
            }
        }
        if (css && cssRule(c))
            continue;
        if (isWordStart(c)) {
            word();
            continue;
        }
        if ((c == u'!' || c == u'#' || c == u'@') && has(m_index + 1) && isWordStart(at(m_index + 1))) {
            word();
            continue;
        }
        ++m_index;
    }
}

void Scanner::runMarkup()
{
    while (m_index < m_count) {
        if (comment())
            continue;
        const char16_t c = at(m_index);
        if (m_inTag) {
            if (c == u'"' || c == u'\'') {
                qsizetype end = m_count;
                for (qsizetype i = m_index + 1; i < m_count; ++i) {
                    if (at(i) == c) {
                        end = i + 1;
                        break;
                    }
                }
                add(m_index, end, Kind::string);
                m_index = end;
            } else if ((c == u'/' || c == u'?') && has(m_index + 1) && at(m_index + 1) == u'>') {
                add(m_index, m_index + 2, Kind::tag);
                m_index += 2;
                m_inTag = false;
            } else if (c == u'>') {
                add(m_index, m_index + 1, Kind::tag);
                m_index += 1;
                m_inTag = false;
            } else if (isWordStart(c) || c == u'@' || c == u':') {
                qsizetype end = m_index + 1;
                while (end < m_count) {
                    const char16_t u = at(end);
                    if (!(isWordUnit(u) || u == u'-' || u == u'.' || u == u':' || u == u'@'))
                        break;
                    ++end;
                }
                add(m_index, end, Kind::attribute);
                m_index = end;
            } else {
                ++m_index;
            }
            continue;
        }
        if (c == u'<' && has(m_index + 1)) {
            const char16_t next = at(m_index + 1);
            if (isWordStart(next) || next == u'!' || next == u'/' || next == u'?') {
                qsizetype end = m_index + 1;
                if (next == u'!' || next == u'/' || next == u'?')
                    ++end;
                while (end < m_count) {
                    const char16_t u = at(end);
                    if (!(isWordUnit(u) || u == u'-' || u == u'.' || u == u':'))
                        break;
                    ++end;
                }
                add(m_index, end, Kind::tag);
                m_index = end;
                m_inTag = true;
                continue;
            }
        }
        if (c == u'&' && has(m_index + 1)) {
            qsizetype look = m_index + 1;
            while (look < m_count && look - m_index < 10 && (isWordUnit(at(look)) || at(look) == u'#'))
                ++look;
            if (look < m_count && at(look) == u';') {
                add(m_index, look + 1, Kind::number);
                m_index = look + 1;
                continue;
            }
        }
        ++m_index;
    }
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::keyword: return QStringLiteral("keyword");
    case Kind::string: return QStringLiteral("string");
    case Kind::number: return QStringLiteral("number");
    case Kind::comment: return QStringLiteral("comment");
    case Kind::type: return QStringLiteral("type");
    case Kind::function: return QStringLiteral("function");
    case Kind::tag: return QStringLiteral("tag");
    case Kind::attribute: return QStringLiteral("attribute");
    case Kind::property: return QStringLiteral("property");
    }
    return {};
}

QList<Token> tokens(QStringView text, const Language& language)
{
    if (text.isEmpty() || text.size() > maxScannedLength)
        return {};
    Scanner scanner(text, language);
    if (language.family == Language::Family::markup)
        scanner.runMarkup();
    else
        scanner.runCode();
    return scanner.take();
}

} // namespace SyntaxHighlighter
