#include "views/content/panel/ModeSwitch.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int switchPadding = 2;
constexpr int segmentGap = 1;
constexpr int segmentHeight = 22;
constexpr int labelInset = 8;
constexpr qreal outerRadius = 7;
constexpr qreal segmentRadius = 5;
} // namespace

ModeSwitch::ModeSwitch(QList<DocumentMode> modes, DocumentMode selection, OnSelect onSelect, QWidget* parent)
    : QWidget(parent)
    , m_modes(std::move(modes))
    , m_selection(selection)
    , m_onSelect(std::move(onSelect))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    ControlStyle::followTheme(this);
}

void ModeSwitch::setModes(const QList<DocumentMode>& modes, DocumentMode selection)
{
    if (modes == m_modes && selection == m_selection)
        return;
    m_modes = modes;
    m_selection = selection;
    updateGeometry();
    update();
}

QString ModeSwitch::label(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::preview: return QStringLiteral("Preview");
    case DocumentMode::edit: return QStringLiteral("Edit");
    case DocumentMode::split: return QStringLiteral("Split");
    }
    return {};
}

QString ModeSwitch::help(DocumentMode mode)
{
    return mode == DocumentMode::edit ? QStringLiteral("Edit (Ctrl+E)") : label(mode);
}

QFont ModeSwitch::labelFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

QList<QRect> ModeSwitch::segments(const QList<DocumentMode>& modes)
{
    const QFontMetricsF metrics(labelFont());
    QList<QRect> rects;
    int x = switchPadding;
    for (DocumentMode mode : modes) {
        const int width = int(std::ceil(metrics.horizontalAdvance(label(mode)))) + 2 * labelInset;
        rects.append(QRect(x, switchPadding, width, segmentHeight));
        x += width + segmentGap;
    }
    return rects;
}

QRect ModeSwitch::segmentRect(DocumentMode mode) const
{
    const qsizetype index = m_modes.indexOf(mode);
    return index < 0 ? QRect() : segments().at(index);
}

QSize ModeSwitch::sizeHint() const
{
    return sizeFor(m_modes);
}

QSize ModeSwitch::sizeFor(const QList<DocumentMode>& modes)
{
    const QList<QRect> rects = segments(modes);
    const int width = rects.isEmpty() ? 2 * switchPadding : rects.last().right() + 1 + switchPadding;
    return {width, segmentHeight + 2 * switchPadding};
}

void ModeSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size = sizeHint();
    ControlStyle::fillShape(painter, QRectF(QPointF(0, 0), size), outerRadius, Theme::hover);
    painter.setFont(labelFont());
    const QList<QRect> rects = segments();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const bool selected = m_modes.at(i) == m_selection;
        if (selected)
            ControlStyle::fillShape(painter, rects.at(i), segmentRadius, Theme::elevated);
        painter.setPen(selected ? QColor(Theme::text) : QColor(Theme::textTertiary));
        painter.drawText(rects.at(i), Qt::AlignCenter, label(m_modes.at(i)));
    }
}

void ModeSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QList<QRect> rects = segments();
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (rects.at(i).adjusted(0, -switchPadding, 0, switchPadding).contains(event->position().toPoint())) {
            if (m_onSelect)
                m_onSelect(m_modes.at(i));
            return;
        }
}

bool ModeSwitch::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QList<QRect> rects = segments();
        for (qsizetype i = 0; i < rects.size(); ++i)
            if (rects.at(i).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), ModeSwitch::help(m_modes.at(i)), this, rects.at(i));
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
