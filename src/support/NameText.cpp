#include "support/NameText.h"

namespace {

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

} // namespace

namespace NameText {

QString singleLine(QString text)
{
    for (QChar& c : text)
        c = breakSymbol(c);
    return text;
}

QString brokenLines(const QString& text, int maxLines)
{
    QString lines;
    lines.reserve(text.size() + maxLines);
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        lines += breakSymbol(text[i]);
        if (text[i] == u'\n' && breaks < maxLines - 1 && i + 1 < text.size()) {
            lines += QChar::LineSeparator;
            ++breaks;
        }
    }
    return lines;
}

bool breaksLine(const QString& text)
{
    const qsizetype feed = text.indexOf(u'\n');
    return feed >= 0 && feed + 1 < text.size();
}

} // namespace NameText
