#include "views/controls/layout/LabelSizes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {

// The height of the box QLabel measures its text in, and the width it gives
// a text that does not wrap.
constexpr int measureBox = 2000;
// The line width of a text that does not wrap.
constexpr qreal unwrappedLineWidth = 0x01000000;
// A text holding this character has several length variants, the longest
// first; QLabel measures the variant that fits.
constexpr char16_t lengthVariantSeparator = u'\x9c';

// The text as it is laid out: carriage returns become spaces, line feeds
// line separators, and tabs spaces unless they are expanded.
QString laidOutText(QString text, bool expandsTabs)
{
    for (QChar& c : text) {
        if (c == u'\r' || (c == u'\t' && !expandsTabs))
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    return text;
}

} // namespace

LabelSizes::LabelSizes() = default;
LabelSizes::~LabelSizes() = default;

bool LabelSizes::covers(const QLabel& label)
{
    return label.textFormat() == Qt::PlainText
           && !(label.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
           && !label.buddy() && label.pixmap().isNull() && !label.text().isEmpty()
           && !label.text().contains(lengthVariantSeparator);
}

QSize LabelSizes::sizeHint(const QLabel& label)
{
    label.ensurePolished();
    return sizeForWidth(label, -1);
}

QSize LabelSizes::minimumSizeHint(const QLabel& label)
{
    label.ensurePolished();
    const QSize hint = sizeForWidth(label, -1);
    // The height of the text on as few lines as it can take, and the width of its widest word.
    QSize minimum(sizeForWidth(label, 0).width(), sizeForWidth(label, QWIDGETSIZE_MAX).height());
    if (hint.height() < minimum.height())
        minimum.setHeight(hint.height());
    return minimum;
}

int LabelSizes::heightForWidth(const QLabel& label, int width)
{
    return sizeForWidth(label, width).height();
}

void LabelSizes::follow(const QLabel& label)
{
    // QLabel always expands tabs.
    Inputs inputs{label.text(),
                  label.font(),
                  int(label.alignment()) | Qt::TextExpandTabs | (label.wordWrap() ? int(Qt::TextWordWrap) : 0),
                  label.contentsMargins(),
                  label.margin(),
                  label.indent(),
                  label.frameWidth(),
                  label.minimumSize(),
                  label.maximumWidth()};
    if (inputs == m_inputs)
        return;
    if (inputs.text != m_inputs.text || inputs.font != m_inputs.font || inputs.alignment != m_inputs.alignment)
        m_layout.reset();
    m_inputs = std::move(inputs);
    m_byWidth.clear();
}

QSize LabelSizes::sizeForWidth(const QLabel& label, int width)
{
    constexpr qsizetype widthsKept = 8;
    follow(label);
    for (const auto& [known, size] : std::as_const(m_byWidth))
        if (known == width)
            return size;
    const QSize size = workOutSizeForWidth(width);
    if (m_byWidth.size() == widthsKept)
        m_byWidth.removeFirst();
    m_byWidth.append({width, size});
    return size;
}

// QLabel's own arithmetic for a text label: its margin and indent around the
// text, the text's bounds at the width left, and for the size hint of a
// wrapping text a width tried at 80 average characters, then at a half and a
// quarter of that while the text stays short.
QSize LabelSizes::workOutSizeForWidth(int width)
{
    const Inputs& in = m_inputs;
    if (in.minimumSize.width() > 0)
        width = qMax(width, in.minimumSize.width());
    const QSize contentsMargin(in.contentsMargins.left() + in.contentsMargins.right(),
                               in.contentsMargins.top() + in.contentsMargins.bottom());
    int hextra = 2 * in.margin;
    int vextra = hextra;
    const QFontMetrics metrics(in.font);
    const Qt::LayoutDirection direction = in.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = int(QStyle::visualAlignment(direction, QFlag(in.alignment)));
    int indent = in.indent;
    if (indent < 0 && in.frameWidth)
        indent = metrics.horizontalAdvance(u'x') - in.margin * 2;
    if (indent > 0) {
        if ((align & Qt::AlignLeft) || (align & Qt::AlignRight))
            hextra += indent;
        if ((align & Qt::AlignTop) || (align & Qt::AlignBottom))
            vextra += indent;
    }
    // Centring only places the text: it is left out, as QLabel leaves it out.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const bool tryWidth = width < 0 && (align & Qt::TextWordWrap);
    if (tryWidth)
        width = qMin(metrics.averageCharWidth() * 80, in.maximumWidth);
    else if (width < 0)
        width = measureBox;
    width -= hextra + contentsMargin.width();
    QRect bounds = textBounds(width, flags);
    if (tryWidth && bounds.height() < 4 * metrics.lineSpacing() && bounds.width() > width / 2)
        bounds = textBounds(width / 2, flags);
    if (tryWidth && bounds.height() < 2 * metrics.lineSpacing() && bounds.width() > width / 4)
        bounds = textBounds(width / 4, flags);
    const QSize contentsSize(bounds.width() + hextra, bounds.height() + vextra);
    return (contentsSize + contentsMargin).expandedTo(in.minimumSize);
}

QRect LabelSizes::textBounds(int width, int flags)
{
    // Measured without a painter, a text is laid out left to right.
    flags = int(QStyle::visualAlignment(Qt::LeftToRight, QFlag(flags)));
    const bool wraps = (flags & Qt::TextWordWrap) || (flags & Qt::TextWrapAnywhere);
    const QFontMetricsF metrics(m_inputs.font);
    if (!m_layout) {
        // A label's text expands its tabs, to stops eight x wide, where it starts at the left.
        const bool expandsTabs = (flags & Qt::TextExpandTabs) && (flags & Qt::AlignLeft);
        m_layout = std::make_unique<QTextLayout>(laidOutText(m_inputs.text, expandsTabs), m_inputs.font);
        QTextOption option;
        if (expandsTabs && m_inputs.text.contains(u'\t'))
            option.setTabStopDistance(qRound(metrics.horizontalAdvance(u'x') * 8));
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
        if (flags & Qt::TextWrapAnywhere)
            option.setWrapMode(QTextOption::WrapAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
        // The layout session stays open: lines are cleared and made again for
        // each width, and the shaped text is kept between them.
        m_layout->beginLayout();
    }
    m_layout->clearLayout();
    const qreal lineWidth = wraps ? qMax<qreal>(0, width) : unwrappedLineWidth;
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal textWidth = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        // Lines stand on whole pixels.
        height = qCeil(height);
        height += line.ascent() + line.descent();
        textWidth = qMax(textWidth, line.naturalTextWidth());
    }
    qreal x = 0;
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = measureBox - height;
    else if (flags & Qt::AlignVCenter)
        y = (measureBox - height) / 2;
    if (flags & Qt::AlignRight)
        x = width - textWidth;
    else if (flags & Qt::AlignHCenter)
        x = (width - textWidth) / 2;
    return QRectF(x, y, textWidth, height).toAlignedRect();
}
