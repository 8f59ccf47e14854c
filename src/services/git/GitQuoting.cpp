/*
 * Undoes git's quoting of paths: one function finds where the quoted text stops, the other gathers
 * its inside as bytes and decodes them together at the end. An octal escape is a single byte, so a
 * character outside ASCII becomes whole only in that buffer.
 */
#include "services/git/GitQuoting.h"

#include "support/Paths.h"

#include <QByteArray>

namespace {

bool isOctal(QChar c)
{
    return c >= u'0' && c <= u'7';
}

} // namespace

namespace GitQuoting {

qsizetype quotedEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        // Skips the character after a backslash, so that an escaped quote does not end the path.
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            return i + 1;
    }
    return text.size();
}

QString unquoted(QStringView text)
{
    if (!text.startsWith(u'"'))
        return text.toString();
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype end = quotedEnd(text, 0);
    // For a lone opening quote `end` is 1, and that quote must not count as the closing one.
    const qsizetype contentEnd = end > 1 && text[end - 1] == u'"' ? end - 1 : end;
    for (qsizetype i = 1; i < contentEnd; ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 >= contentEnd) {
            // A run of plain characters at once, so a pair of surrogates stays whole.
            qsizetype run = i + 1;
            while (run < contentEnd && text[run] != u'\\')
                ++run;
            bytes += Paths::encoded(text.sliced(i, run - i).toString());
            i = run - 1;
            continue;
        }
        const QChar next = text[++i];
        if (isOctal(next) && i + 2 < contentEnd && isOctal(text[i + 1]) && isOctal(text[i + 2])) {
            // "\303" gives 3 << 6 | 0 << 3 | 3 = 195, the first byte of a two-byte UTF-8
            // character.
            bytes += char(((next.unicode() - u'0') << 6) | ((text[i + 1].unicode() - u'0') << 3) | (text[i + 2].unicode() - u'0'));
            i += 2;
            continue;
        }
        switch (next.unicode()) {
        case u'a': bytes += '\a'; break;
        case u'b': bytes += '\b'; break;
        case u't': bytes += '\t'; break;
        case u'n': bytes += '\n'; break;
        case u'v': bytes += '\v'; break;
        case u'f': bytes += '\f'; break;
        case u'r': bytes += '\r'; break;
        default: bytes += Paths::encoded(QString(next)); break; // "\"", "\\" and any other escaped character
        }
    }
    return Paths::decoded(bytes);
}

} // namespace GitQuoting
