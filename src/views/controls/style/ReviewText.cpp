/*
 * Shows a text in the theme's font on one line, on a limited number of lines, or on as many as it
 * needs. shownLines() decides what stands on each line for a given width; heightForWidth() counts
 * its result and paintEvent() draws it, so the height asked for and the text drawn agree. The font
 * is made anew from the theme at each use, and followTheme() asks for layout and repaint when the
 * theme changes.
 */
#include "views/controls/style/ReviewText.h"

#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ReviewColors {

QColor green()
{
    return QColor::fromRgbF(0.20f, 0.78f, 0.35f);
}

QColor orange()
{
    return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
}

QColor blue()
{
    return QColor::fromRgbF(0.0f, 0.48f, 1.0f);
}

QColor red()
{
    return QColor::fromRgbF(0.92f, 0.40f, 0.40f);
}

} // namespace ReviewColors

ReviewText::ReviewText(QString text, double sizeOffset, QFont::Weight weight, ThemeColor color,
                       Qt::TextElideMode elide, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_sizeOffset(sizeOffset), m_weight(weight), m_themeColor(color),
      m_elide(elide)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this);
}

void ReviewText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ReviewText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ReviewText::setMaximumLines(int lines)
{
    // 0 means no limit, and negative counts become 0.
    m_maximumLines = std::max(0, lines);
    // Over several lines its height is its height for its width: a fixed
    // policy would hold it to the one line of its size hint.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_maximumLines == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);
    updateGeometry();
}

void ReviewText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont ReviewText::textFont() const
{
    return ControlStyle::font(ControlStyle::themeFontSize() + m_sizeOffset, m_weight);
}

QSize ReviewText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const QMargins margins = contentsMargins();
    const QString text = m_maximumLines == 1 ? ControlStyle::singleLine(m_text) : m_text;
    // The spare pixel beyond the rounded width keeps rounding from cutting the text at its own
    // hint: an advance of 80.2 asks for 82 plus the margins.
    return {int(std::ceil(metrics.horizontalAdvance(text))) + 1 + margins.left() + margins.right(),
            int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize ReviewText::minimumSizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const QMargins margins = contentsMargins();
    // No width is asked for the text itself, so a layout may narrow the widget and the text is
    // then cut or wrapped.
    return {margins.left() + margins.right(), int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QStringList ReviewText::shownLines(int width) const
{
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    // At least 1, even where the margins take up the whole width.
    const qreal available = std::max(1, width - contentsMargins().left() - contentsMargins().right());
    if (m_maximumLines == 1)
        return {ControlStyle::elided(m_text, metrics, m_elide, available)};

    QTextOption option;
    // A word wider than the line is broken inside rather than running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = m_text.split(u'\n');
    QStringList lines;
    // The last line there is room for: the rest of its own line, cut short
    // where it is too wide, and ending in "…" when lines below are left out.
    // Its line feed stays a line's end: the lines below are never run into it.
    const auto isLast = [&] { return m_maximumLines > 0 && lines.size() == m_maximumLines - 1; };
    // `next` is the first paragraph below; blank ones do not count as left out. With a limit of 2,
    // "a", "b" and "c" on their own lines give "a" and "b…". The mark is added before eliding, so
    // a line too wide loses it to the cut and still ends in just one.
    const auto addRest = [&](const QString& rest, qsizetype next) {
        const bool more = std::any_of(paragraphs.cbegin() + next, paragraphs.cend(),
                                      [](const QString& below) { return !below.trimmed().isEmpty(); });
        const QString line = rest.simplified();
        lines.append(metrics.elidedText(more ? line + u'…' : line, Qt::ElideRight, available));
    };
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QString paragraph = paragraphs[p];
        if (paragraph.endsWith(u'\r'))
            paragraph.chop(1);
        // Comes before the test for an empty line, so that an empty last line still shows "…" when
        // text follows.
        if (isLast()) {
            addRest(paragraph, p + 1);
            return lines;
        }
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString()); // an empty line stays a line
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(available);
            if (isLast()) {
                // Takes the rest of the paragraph from this line's start, not just the part that
                // wrapped here, so the cut shows as an ellipsis.
                addRest(paragraph.mid(line.textStart()), p + 1);
                break;
            }
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // After addRest() has filled the last line, isLast() no longer holds, and the next
        // paragraph would be added beyond the limit.
        if (m_maximumLines > 0 && lines.size() == m_maximumLines)
            return lines;
    }
    return lines;
}

int ReviewText::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    // An empty text still takes the height of one line.
    const qsizetype lines = std::max<qsizetype>(1, shownLines(width).size());
    return int(std::ceil(lines * metrics.lineSpacing())) + contentsMargins().top() + contentsMargins().bottom();
}

void ReviewText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(textFont());
    // A colour given by setColor() wins over the theme's, which is resolved at each paint.
    painter.setPen(m_color.value_or(QColor(m_themeColor)));
    const QFontMetricsF metrics(painter.font());
    const QRectF area = contentsRect();
    const Qt::Alignment across = m_alignment & Qt::AlignHorizontal_Mask;
    const QStringList lines = shownLines(width());
    if (m_maximumLines == 1) {
        painter.drawText(area, across | Qt::AlignVCenter, lines.constFirst());
        return;
    }
    const qreal block = lines.size() * metrics.lineSpacing();
    qreal y = area.top();
    // Two lines of 17 in a height of 60 start 13 down. A block taller than the area gives a
    // negative shift, so it overflows equally at top and bottom when centred, and only at the top
    // when aligned to the bottom.
    if (m_alignment & Qt::AlignVCenter)
        y += (area.height() - block) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y += area.height() - block;
    for (const QString& line : lines) {
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.lineSpacing()), across | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}
