/*
 * Keeps paths in one normal form, takes them apart and joins them at their slashes, and converts
 * them to and from file-system bytes. The functions that cut or compare work on the text alone and
 * expect normalised input; `abbreviatingWithTilde` is the one that normalises for itself. `encode`
 * and `decoded` mirror each other: a byte outside well-formed UTF-8 becomes a lone low surrogate
 * on the way in and that same byte on the way out.
 */
#include "support/Paths.h"

#include <QDir>

#include <cstring>

namespace Paths {

namespace {

// Whether `path` is already in the form cleanPath gives: no empty, "." or
// ".." segment and no trailing slash. Most paths are, and keep their storage.
bool isClean(const QString& path)
{
    const qsizetype size = path.size();
    qsizetype start = path.startsWith(u'/') ? 1 : 0;
    if (start == size)
        return true;    // "/"
    // `start` may equal `size` for one more round, which is how a trailing slash shows up: in
    // "/a/" the last segment starts at 3, has length 0 and fails the test.
    while (start <= size) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = size;
        const qsizetype length = end - start;
        // The length limit lets names such as "..." or ".b" pass, since just "." and ".." are
        // special.
        if (length == 0 || (length <= 2 && path[start] == u'.' && (length == 1 || path[start + 1] == u'.')))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

QString normalized(const QString& path)
{
    if (path.isEmpty() || isClean(path))
        return path;
    QString clean = QDir::cleanPath(path);
    // cleanPath leaves a leading ".." of an absolute path in place ("/../a").
    while (clean.startsWith(QLatin1String("/../")))
        clean.remove(0, 3);
    // The loop needs a slash after the dots, so "/../.." comes out of it as "/..", which is the
    // root as well.
    if (clean == QLatin1String("/.."))
        clean = QStringLiteral("/");
    return clean;
}

QString fileName(const QString& path)
{
    if (path == QLatin1String("/"))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString sharedFileName(const QString& path)
{
    // Both the pointer and the size move by the same amount, so the end stays put: in "/a/bc" the
    // slash is at 2, the pointer advances 3 and the size drops from 5 to 2. The whole path's
    // storage stays alive as long as the name does.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path.size() == 1)
        return path;
    QString::DataPointer tail = path.data_ptr(); // takes a reference to the storage
    tail.ptr += slash + 1;
    tail.size -= slash + 1;
    return QString(std::move(tail));
}

QString parent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // The slash at 0 in "/a" belongs to the root and must stay, where `left(0)` would give an
    // empty text. A text without a slash also yields "/".
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString appending(const QString& folder, const QString& name)
{
    // The root already ends in its slash, so "/" and "a" give "/a" and not "//a".
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Position 0 is a hidden name such as ".profile", and a dot at the very end has nothing after
    // it; "x.tar.GZ" gives "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

bool isWithin(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    // The slash test keeps "/home/ab" from counting as inside "/home/a", and the size test before
    // it keeps `at` in range. The root is handled above because its own slash is its last
    // character.
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

QString abbreviatingWithTilde(const QString& path, const QString& home)
{
    const QString clean = normalized(path);
    const QString base = normalized(home.isEmpty() ? QDir::homePath() : home);
    // With "/" as home every absolute path would lie within it and lose its leading slash, so
    // nothing is abbreviated then.
    if (base == QLatin1String("/") || !isWithin(clean, base))
        return clean;
    return u'~' + clean.mid(base.size());
}

void encode(QStringView path, QByteArray& bytes)
{
    const qsizetype count = path.size();
    // At most three bytes for each UTF-16 unit (a pair of them makes four).
    bytes.resize(count * 3);
    char* out = bytes.data();
    const char* const start = out;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = path[i].unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
            continue;
        }
        char32_t code = unit;
        // Must come before the surrogate tests, which would turn these units into U+FFFD. U+DCE9
        // goes out as the byte E9. The low half of a real pair never arrives here, because the
        // pair branch skips it.
        if (unit >= 0xDC80 && unit <= 0xDCFF) {
            *out++ = char(unit - 0xDC00);
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(path[i + 1].unicode())) {
            // The pair D83D DE00 makes U+1F600, written below as F0 9F 98 80.
            code = QChar::surrogateToUcs4(unit, path[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            code = 0xFFFD; // a lone surrogate no name can hold
        }
        if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    bytes.resize(out - start);
}

QByteArray encoded(const QString& path)
{
    QByteArray bytes;
    encode(path, bytes);
    return bytes;
}

namespace {

// Length of the well-formed UTF-8 sequence at `at` (and its code point), or 0.
int validSequence(const unsigned char* at, qsizetype available, char32_t& code)
{
    const unsigned char lead = at[0];
    int length = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so they
    // are refused at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is refused before its missing bytes are read.
    if (available < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((at[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[k] & 0x3F);
    }
    // `minimum` refuses overlong forms, such as E0 80 80 for zero. Surrogates must be refused too:
    // ED B2 80 would decode to U+DC80, which `encode` writes as the single byte 80, and the round
    // trip would be lost.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decoded(const char* bytes, qsizetype length)
{
    // A negative length means the bytes end at a null character.
    if (length < 0)
        length = qsizetype(std::strlen(bytes));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype ascii = 0;
    while (ascii < length && data[ascii] < 0x80)
        ++ascii;
    if (ascii == length && length > 0)
        return QString::fromLatin1(bytes, length);
    QString text;
    // Enough for any input, as no byte yields more than one UTF-16 unit; four bytes make at most a
    // pair.
    text.reserve(length);
    qsizetype i = 0;
    while (i < length) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            text.append(QChar(char16_t(byte)));
            ++i;
            continue;
        }
        char32_t code = 0;
        const int sequence = validSequence(data + i, length - i, code);
        if (sequence == 0) {
            // Just one byte is consumed, so reading resumes at the next: FF 41 gives U+DCFF and
            // then "A".
            text.append(QChar(char16_t(0xDC00 + byte)));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += sequence;
    }
    return text;
}

QString decoded(const QByteArray& bytes)
{
    return decoded(bytes.constData(), bytes.size());
}

QString decoded(std::string_view bytes)
{
    // The length goes along because a view need not end in a null character.
    return decoded(bytes.data(), qsizetype(bytes.size()));
}

} // namespace Paths
