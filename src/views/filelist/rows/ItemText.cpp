/*
 * Shortens item names to a given number of lines. Both wrapping functions first lay out the whole
 * text and return it if it fits; otherwise one cuts the middle and the other the end.
 */
#include "views/filelist/rows/ItemText.h"

#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ItemText {

namespace {

// Collects up to one line more than stopAfter, and that extra line is how callers see that the
// text does not fit: a limit of 2 gives 3 lines for any longer text.
QStringList itemTextLayoutLines(const QString& text, const QFont& font, qreal width, int stopAfter)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() <= stopAfter) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QString displayName(const FileItem& item)
{
    // The length check keeps a name that is just ".app" from becoming empty.
    if (item.category == FileCategory::app && item.name.size() > 4
        && item.name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return item.name.chopped(4);
    return item.name;
}

QStringList wrappedMiddle(const QString& name, const QFont& font, qreal width, int maxLines)
{
    const QString text = ControlStyle::brokenLines(name, maxLines);
    // An empty name gives one empty line, not an empty list.
    if (text.isEmpty() || maxLines < 1)
        return {text};
    width = std::max<qreal>(width, 1);
    QStringList lines = itemTextLayoutLines(text, font, width, maxLines);
    if (lines.size() <= maxLines)
        return lines;
    // The longest middle cut that fits: keep `kept` characters, split between start and end.
    qsizetype low = 0, high = text.size() - 1;
    QStringList best = {QStringLiteral("…")};
    while (low <= high) {
        // Binary search on the number of characters kept. For "abcdefghij" the first try keeps 4,
        // "ab…ij"; if that fits, the next keeps 7, "abcd…hij", the odd one going to the start. If
        // nothing fits, the lone "…" remains.
        const qsizetype kept = (low + high) / 2;
        const qsizetype head = (kept + 1) / 2;
        const QString candidate = text.left(head) + u'…' + text.right(kept - head);
        QStringList attempt = itemTextLayoutLines(candidate, font, width, maxLines);
        if (attempt.size() <= maxLines) {
            best = std::move(attempt);
            low = kept + 1;
        } else {
            high = kept - 1;
        }
    }
    return best;
}

} // namespace ItemText

namespace ItemText {

QStringList wrappedTail(const QString& name, const QFont& font, qreal width, int maxLines)
{
    const QString text = ControlStyle::brokenLines(name, maxLines);
    if (text.isEmpty() || maxLines < 1)
        return {text};
    width = std::max<qreal>(width, 1);
    QStringList lines = itemTextLayoutLines(text, font, width, maxLines);
    if (lines.size() <= maxLines)
        return lines;
    lines = lines.mid(0, maxLines);
    // The last line takes the rest of the text, cut at its end.
    qsizetype consumed = 0;
    // The lines are trimmed, so their lengths alone do not give offsets; each is searched for from
    // the end of the one before.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        consumed = text.indexOf(lines[i], consumed) + lines[i].size();
    // The ellipsis is added before eliding, so it shows even when the rest fits the width.
    const QString rest = text.mid(consumed).trimmed() + u'…';
    lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    if (!lines.last().endsWith(u'…'))
        lines.last() = lines.last().chopped(1) + u'…';
    return lines;
}

} // namespace ItemText
