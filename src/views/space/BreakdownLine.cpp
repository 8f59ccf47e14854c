/*
 * Lays out and paints one row with fixed columns at both ends and a bar column that takes the
 * width left between them. What the middle shows is settled by the two optional values given at
 * construction: a fraction draws a bar, neither value brings a spinner, and bytes alone leave it
 * blank. The values have no setters, so a newly measured size needs a new line.
 */
#include "views/space/BreakdownLine.h"

#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/indicators/UsageBar.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int lineMargin = 8;
constexpr int lineGap = 10;
constexpr int lineIcon = 18;
constexpr int lineBar = 5;

} // namespace

BreakdownLine::BreakdownLine(QString symbol, QString name, std::optional<qint64> bytes, std::optional<double> fraction,
                             std::function<void()> action, QWidget* parent)
    : HoverWidget(parent), m_symbol(std::move(symbol)), m_name(std::move(name)), m_bytes(bytes), m_fraction(fraction),
      m_action(std::move(action))
{
    setFixedHeight(lineHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    if (m_action)
        setCursor(Qt::PointingHandCursor);
    if (showsSpinner()) {
        m_spinner = new Spinner(this);
        m_spinner->resize(12, 12);
    }
    ControlStyle::followTheme(this);
}

bool BreakdownLine::showsSpinner() const
{
    // Needs both to be missing: a line with a size but no share is finished, not waiting.
    return !m_fraction && !m_bytes;
}

QString BreakdownLine::sizeText() const
{
    return m_bytes ? ByteCountFormatter::file(*m_bytes) : QString();
}

// Runs from the end of the name column to the start of the size column. At a width of 700, left is
// 8 + 18 + 10 + 240 + 10 = 286 and right is 700 - 8 - 70 - 10 = 612, so the bar gets 326 pixels.
// In a narrow line the width stops at 0.
QRect BreakdownLine::barColumn() const
{
    const int left = lineMargin + lineIcon + lineGap + nameWidth + lineGap;
    const int right = width() - lineMargin - sizeWidth - lineGap;
    return {left, 0, std::max(0, right - left), height()};
}

void BreakdownLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_spinner) {
        const QRect column = barColumn();
        m_spinner->move(column.left(), (height() - m_spinner->height()) / 2);
    }
}

void BreakdownLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering() && m_action)
        ControlStyle::fillShape(painter, QRectF(rect()), ControlStyle::themeRadius(), Theme::hover);
    const double base = ControlStyle::themeFontSize();
    const int middle = height() / 2;
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(lineMargin + lineIcon / 2.0, middle), lineIcon * 0.8,
                             Theme::textSecondary);
    const QFont nameFont = ControlStyle::font(base);
    const int nameLeft = lineMargin + lineIcon + lineGap;
    painter.setFont(nameFont);
    painter.setPen(QColor(Theme::text));
    painter.drawText(QRect(nameLeft, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameWidth));
    if (m_fraction) {
        const QRect column = barColumn();
        UsageBar::paint(painter, QRectF(column.left(), middle - lineBar / 2.0, column.width(), lineBar), *m_fraction,
                        ControlStyle::faded(Theme::accent, 0.75));
    }
    const QFont sizeFont = ControlStyle::font(base - 1);
    painter.setFont(sizeFont);
    painter.setPen(QColor(Theme::textSecondary));
    painter.drawText(QRect(width() - lineMargin - sizeWidth, 0, sizeWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     sizeText());
}

void BreakdownLine::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void BreakdownLine::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The flag is cleared on any release, wherever it happens; the action runs only if the pointer
    // is still over the line, so dragging off cancels.
    if (std::exchange(m_pressed, false) && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}
