/*
 * Matches text against one value, exactly or with the wildcards * and ?. The constructor folds the
 * value once and picks shortcuts; matchBytes() and matchText() then bring each subject into the
 * same form before comparing. matchBytes() handles pure ASCII directly as bytes and passes other
 * text on to matchText().
 */
#include "platform/metadata/TextPattern.h"

#include <algorithm>
#include <string_view>

namespace {

// Matches the whole text without recursion. On a mismatch it goes back to the last * and lets that
// take one more character; earlier ones need no retry. For a*bc and abbc, the * first takes
// nothing, c then fails against the second b, and with one b taken the rest matches.
template <typename Char>
bool wildcardMatches(const Char* pattern, size_t patternLength, const Char* text, size_t textLength)
{
    size_t p = 0, t = 0;
    size_t starP = size_t(-1), starT = 0;
    while (t < textLength) {
        if (p < patternLength && pattern[p] == Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < patternLength && (pattern[p] == Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so ab* matches ab.
    while (p < patternLength && pattern[p] == Char('*'))
        ++p;
    return p == patternLength;
}

bool isAsciiBytes(const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

void lowerAsciiBytes(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = char(bytes[i] + ('a' - 'A'));
}

} // namespace

namespace MetadataQuery {

QString TextPattern::fold(const QString& text, int options)
{
    QString result;
    if (options & MetadataPredicate::diacriticInsensitive) {
        // Form D splits an accented letter into base and mark, and the loop drops the marks: É
        // becomes E, and then e if case is ignored too.
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        result.reserve(decomposed.size());
        for (QChar c : decomposed)
            if (c.category() != QChar::Mark_NonSpacing)
                result.append(c);
    } else {
        result = text.normalized(QString::NormalizationForm_C);
    }
    if (options & MetadataPredicate::caseInsensitive)
        result = result.toCaseFolded();
    return result;
}

TextPattern::TextPattern(Operator op, const QString& value, int options)
    : m_op(op), m_options(options), m_folded(fold(value, options))
{
    if (m_op == Operator::like) {
        m_matchAll = !m_folded.isEmpty() && std::all_of(m_folded.begin(), m_folded.end(), [](QChar c) { return c == u'*'; });
        // A pattern such as *a* needs only a substring search; *a*b* keeps the general matcher, as
        // its inner part holds a star.
        if (m_folded.size() >= 2 && m_folded.startsWith(u'*') && m_folded.endsWith(u'*')) {
            const QString inner = m_folded.mid(1, m_folded.size() - 2);
            if (!inner.contains(u'*') && !inner.contains(u'?')) {
                m_containsOnly = true;
                m_literal = inner;
            }
        }
    }
    const QByteArray utf8 = m_folded.toUtf8();
    // Judged after folding, so é counts as ASCII when diacritics are ignored.
    m_asciiPattern = isAsciiBytes(utf8.constData(), size_t(utf8.size()));
    if (m_asciiPattern)
        m_ascii.assign(utf8.constData(), size_t(utf8.size()));
    if (m_containsOnly)
        m_asciiLiteral = m_literal.toStdString();
}

bool TextPattern::matchBytes(const char* bytes, size_t length, std::string& scratch) const
{
    if (m_matchAll)
        return true;
    if (isAsciiBytes(bytes, length)) {
        // The wildcards are ASCII, so a pattern that is not ASCII contains a character that this
        // text cannot supply.
        if (!m_asciiPattern)
            return applyNegation(false);
        const char* subject = bytes;
        if (m_options & MetadataPredicate::caseInsensitive) {
            scratch.assign(bytes, length);
            lowerAsciiBytes(scratch.data(), length);
            subject = scratch.data();
        }
        return applyNegation(matchAsciiFolded(subject, length));
    }
    return matchText(QString::fromUtf8(bytes, qsizetype(length)));
}

bool TextPattern::matchText(const QString& text) const
{
    if (m_matchAll)
        return true;
    const QString folded = fold(text, m_options);
    bool matched = false;
    if (m_op == Operator::like)
        matched = m_containsOnly ? folded.contains(m_literal)
                                 : wildcardMatches(m_folded.constData(), size_t(m_folded.size()), folded.constData(), size_t(folded.size()));
    else
        matched = folded == m_folded;
    return applyNegation(matched);
}

// Expects a subject already lowered if case is ignored, and an ASCII pattern, as m_ascii stays
// empty otherwise.
bool TextPattern::matchAsciiFolded(const char* subject, size_t length) const
{
    if (m_op == Operator::like) {
        if (m_containsOnly)
            return std::string_view(subject, length).find(m_asciiLiteral) != std::string_view::npos;
        return wildcardMatches(m_ascii.data(), m_ascii.size(), subject, length);
    }
    return std::string_view(subject, length) == m_ascii;
}

} // namespace MetadataQuery
