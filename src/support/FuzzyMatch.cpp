/*
 * Scores how well a typed query matches a text, in two walks that share one point scheme. The
 * entry point at the end lowercases the query and drops its whitespace, then tries a single pass
 * over code units. A text that this pass cannot treat as one unit per character goes to the slower
 * walk over grapheme clusters. Both walks are greedy: each query character takes its earliest
 * occurrence after the previous one, and no better placement is looked for later. No state
 * outlives a call.
 */
#include "support/FuzzyMatch.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

namespace FuzzyMatch {
namespace {

constexpr qint64 matchPoints = 1;
constexpr qint64 runPoints = 11;       // instead of matchPoints, right after the previous match
constexpr qint64 wordStartPoints = 8;
constexpr qint64 namePoints = 3;       // at or after the start of the last path component
constexpr qint64 nameStartPoints = 15; // first query character on the first character of the name

using AsciiQuery = QVarLengthArray<char16_t, 64>;

constexpr bool isAsciiSpace(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0d); }
constexpr bool isAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
constexpr bool isAsciiLower(char16_t c) { return c >= u'a' && c <= u'z'; }
constexpr char16_t asciiLower(char16_t c) { return isAsciiUpper(c) ? char16_t(c + 32) : c; }
constexpr bool isSeparator(char16_t c) { return c == u'/' || c == u' ' || c == u'-' || c == u'_' || c == u'.'; }

// One point outweighs 99 characters of length, so among texts with equal points the shorter one
// ranks higher. The result can be negative for a long text with few points.
qint64 finish(qint64 total, qsizetype length) { return total * 100 - qint64(length); }

// The query lowercased without its whitespace, when it is plain ASCII.
bool asciiQuery(const QString& query, AsciiQuery& q)
{
    // On a false return `q` may already hold the characters before the first one outside ASCII, so
    // the caller has to clear it before using it again.
    for (const QChar ch : query) {
        const char16_t c = ch.unicode();
        if (c >= 0x80)
            return false;
        if (!isAsciiSpace(c))
            q.append(asciiLower(c));
    }
    return true;
}

enum class Outcome { matched, unmatched, needsUnicode };

// One pass over a text of ASCII characters, where every code unit is one
// character and lowercasing is per unit. Gives up (needsUnicode) at the first
// unit that is not ASCII and at a CR LF pair, which is one character.
Outcome scoreAscii(const AsciiQuery& q, QStringView text, qint64& result)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    const qsizetype m = q.size();
    QVarLengthArray<qsizetype, 64> positions(m);
    qsizetype k = 0;
    // Two below the first index, so that a match at 0 is not taken for the continuation of a run;
    // -1 would make it one.
    qsizetype last = -2;
    qsizetype lastSlash = -1;
    qint64 total = 0;
    // The loop goes on after the last query character is matched, because a later slash still
    // moves the start of the name and a later unit may still call for the other walk.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x80)
            return Outcome::needsUnicode;
        if (c == u'/')
            lastSlash = i;
        else if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            return Outcome::needsUnicode;
        // Taking the earliest occurrence can miss the name: "b" against "ab/b" matches at 1, earns
        // a single point and scores 100 - 4 = 96.
        if (k < m && asciiLower(c) == q[k]) {
            qint64 points = i == last + 1 ? runPoints : matchPoints;
            // A word starts at the text's start, after a separator, or where a capital follows a
            // small letter, as at the "B" of "fooBar". The test for 0 comes first because the
            // others read the unit before.
            if (i == 0 || isSeparator(s[i - 1]) || (isAsciiUpper(c) && isAsciiLower(s[i - 1])))
                points += wordStartPoints;
            total += points;
            positions[k] = i;
            last = i;
            ++k;
        }
    }
    if (k < m)
        return Outcome::unmatched;
    // Known only once the whole text was seen, which is why the positions were kept. "fb" against
    // "foo/bar.txt" has 9 + 9 points from the loop, and the "b" at 4 adds 3 here: 21 * 100 - 11 =
    // 2089.
    const qsizetype nameStart = lastSlash + 1;
    for (qsizetype j = 0; j < m; ++j) {
        if (positions[j] >= nameStart)
            total += namePoints;
    }
    // Needs at least one query character; `score` has already answered an empty query.
    if (positions[0] == nameStart)
        total += nameStartPoints;
    result = finish(total, n);
    return Outcome::matched;
}

// A string split into grapheme clusters.
struct Characters {
    // The views that `at` returns point into this string, so they must not outlive the object.
    QString string;
    QList<std::pair<qsizetype, qsizetype>> bounds; // start, length

    explicit Characters(QString s)
        : string(std::move(s))
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
        qsizetype start = 0;
        for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
            if (next > start)
                bounds.append({start, next - start});
            start = next;
        }
    }

    qsizetype size() const { return bounds.size(); }
    QStringView at(qsizetype i) const { return QStringView(string).mid(bounds[i].first, bounds[i].second); }
};

// `c` must not be empty, which holds for clusters from `Characters`, as it keeps no empty ones.
char32_t firstScalar(QStringView c)
{
    if (c.size() >= 2 && c[0].isHighSurrogate() && c[1].isLowSurrogate())
        return QChar::surrogateToUcs4(c[0], c[1]);
    return c[0].unicode();
}

bool isSingleScalar(QStringView c, char32_t first)
{
    return c.size() == (QChar::requiresSurrogates(first) ? 2 : 1);
}

// Whether the cluster has a case at all. Clusters of several scalars, such as a letter with a
// combining mark that has no composed form, are judged by whether case mapping changes them.
bool isCased(QStringView c, const QString& string)
{
    const char32_t first = firstScalar(c);
    if (isSingleScalar(c, first) &&
        (QChar::isUpper(first) || QChar::isLower(first) || QChar::isTitleCase(first)))
        return true;
    return string.toLower() != string || string.toUpper() != string;
}

bool isUppercase(QStringView c)
{
    const char32_t first = firstScalar(c);
    if (isSingleScalar(c, first) && QChar::isUpper(first))
        return true;
    const QString string = c.toString();
    // A digit or a sign equals its own uppercase too, so without the second test it would pass for
    // a capital letter.
    return string.toUpper() == string && isCased(c, string);
}

bool isLowercase(QStringView c)
{
    const char32_t first = firstScalar(c);
    if (isSingleScalar(c, first) && QChar::isLower(first))
        return true;
    const QString string = c.toString();
    return string.toLower() == string && isCased(c, string);
}

bool isSeparator(QStringView c)
{
    return c.size() == 1 && isSeparator(c[0].unicode());
}

// The general walk over grapheme clusters: T (lowercased, NFC) for equality,
// O (as passed, NFC) for the word-start tests, read only where O has a character.
std::optional<qint64> scoreCharacters(const QList<QString>& q, const QString& text)
{
    const Characters lowered(text.toLower().normalized(QString::NormalizationForm_C));
    const Characters original(text.normalized(QString::NormalizationForm_C));
    const qsizetype n = lowered.size();
    const qsizetype m = q.size();

    qsizetype nameStart = 0;
    // The name's start is found before the walk, so the name's points can be added at once and the
    // walk can stop at the last match.
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (lowered.at(i) == u"/") {
            nameStart = i + 1;
            break;
        }
    }

    qsizetype k = 0;
    qsizetype last = -2;
    qint64 total = 0;
    for (qsizetype i = 0; i < n && k < m; ++i) {
        if (lowered.at(i) != q[k])
            continue;
        qint64 points = i == last + 1 ? runPoints : matchPoints;
        bool wordStart = i == 0;
        // Lowercasing can change the number of clusters, so the two sequences are paired by index
        // alone and each read of `original` is checked against its own size.
        if (!wordStart && i - 1 < original.size())
            wordStart = isSeparator(original.at(i - 1));
        if (!wordStart && i < original.size())
            wordStart = isUppercase(original.at(i)) && isLowercase(original.at(i - 1));
        if (wordStart)
            points += wordStartPoints;
        if (i >= nameStart)
            points += namePoints;
        if (i == nameStart && k == 0)
            points += nameStartPoints;
        total += points;
        last = i;
        ++k;
    }
    if (k < m)
        return std::nullopt;
    // The length counts clusters here, so a letter and its combining marks cost one character.
    return finish(total, n);
}

bool isAscii(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> score(const QString& query, const QString& text)
{
    AsciiQuery ascii;
    QList<QString> q;
    if (asciiQuery(query, ascii)) {
        // A query of nothing but whitespace matches any text, with a plain 0 and no deduction for
        // length.
        if (ascii.isEmpty())
            return 0;
    } else {
        // For "aé" the failed attempt has left an "a" behind, which would otherwise be there
        // twice.
        ascii.clear();
        const Characters characters(query.toLower().normalized(QString::NormalizationForm_C));
        bool allAscii = true;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const QStringView c = characters.at(i);
            if (QChar::isSpace(firstScalar(c)))
                continue;
            q.append(c.toString());
            // A query with characters outside ASCII can still end up plain: a no-break space is
            // skipped, and the Kelvin sign lowercases to "k". Such a query can take the fast pass
            // below.
            if (c.size() == 1 && c[0].unicode() < 0x80)
                ascii.append(c[0].unicode());
            else
                allAscii = false;
        }
        if (q.isEmpty())
            return 0;
        if (!allAscii) {
            // A character outside ASCII never equals one of an ASCII text.
            if (isAscii(text))
                return std::nullopt;
            return scoreCharacters(q, text);
        }
    }

    qint64 result = 0;
    switch (scoreAscii(ascii, text, result)) {
    case Outcome::matched:
        return result;
    case Outcome::unmatched:
        return std::nullopt;
    case Outcome::needsUnicode:
        break;
    }
    // Still empty only when the query was plain ASCII from the start; otherwise the clusters were
    // collected above.
    if (q.isEmpty()) {
        for (const char16_t c : ascii)
            q.append(QString(QChar(c)));
    }
    return scoreCharacters(q, text);
}

} // namespace FuzzyMatch
