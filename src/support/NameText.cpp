#include "support/NameText.h"

namespace {

constexpr QChar leftToRightMark = u'\u200E';

QChar breakSymbol(QChar c)
{
    if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return u'\u2424';
    if (c == u'\r')
        return u'\u240D';
    if (c == u'\t')
        return u'\u2409';
    return c;
}

// The abbreviation of an explicit direction control, or nullptr.
const char16_t* directionControl(QChar c)
{
    switch (c.unicode()) {
    case 0x202A: return u"⟨LRE⟩";
    case 0x202B: return u"⟨RLE⟩";
    case 0x202C: return u"⟨PDF⟩";
    case 0x202D: return u"⟨LRO⟩";
    case 0x202E: return u"⟨RLO⟩";
    case 0x2066: return u"⟨LRI⟩";
    case 0x2067: return u"⟨RLI⟩";
    case 0x2068: return u"⟨FSI⟩";
    case 0x2069: return u"⟨PDI⟩";
    default: return nullptr;
    }
}

bool isRightToLeft(QChar c)
{
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// Whether the rule changes anything in `text` (a break, a direction control
// or a right-to-left letter): most names hold none of them.
bool needsRule(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 ? (u == u'\n' || u == u'\r' || u == u'\t') : u >= 0x0590)
            return true;
    }
    return false;
}

// `text` with each break shown as its symbol and each direction control as
// its mark, a line separator after each of the first `lineBreaks` line feeds
// that do not end the text, and a left-to-right mark at the end of each part
// (up to a "/" or the end) whose last letter with a direction reads right to
// left.
QString ruled(const QString& text, int lineBreaks)
{
    QString out;
    out.reserve(text.size() + 8);
    bool rightToLeft = false; // the part's last letter with a direction reads right to left
    const auto closePart = [&] {
        if (rightToLeft)
            out += leftToRightMark;
        rightToLeft = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (const char16_t* control = directionControl(c)) {
            out += QString::fromUtf16(control);
            rightToLeft = false; // its mark's letters read left to right
            continue;
        }
        if (c == u'/')
            closePart();
        out += breakSymbol(c);
        if (c == u'\n' && lineBreaks > 0 && i + 1 < text.size()) {
            closePart();
            out += QChar::LineSeparator;
            --lineBreaks;
        }
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirL)
            rightToLeft = false;
        else if (isRightToLeft(c))
            rightToLeft = true;
    }
    closePart();
    return out;
}

} // namespace

namespace NameText {

QString singleLine(QString text)
{
    if (!needsRule(text))
        return text;
    return ruled(text, 0);
}

QString brokenLines(const QString& text, int maxLines)
{
    if (!needsRule(text))
        return text;
    return ruled(text, std::max(0, maxLines - 1));
}

bool breaksLine(const QString& text)
{
    const qsizetype feed = text.indexOf(u'\n');
    return feed >= 0 && feed + 1 < text.size();
}

QString mark(QChar c)
{
    if (const char16_t* control = directionControl(c))
        return QString::fromUtf16(control);
    const QChar symbol = breakSymbol(c);
    return symbol == c ? QString() : QString(symbol);
}

} // namespace NameText
