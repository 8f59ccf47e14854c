#include "views/window/WindowHeader.h"

#include "model/PaneState.h"
#include "model/WindowState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/ControlStyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int headerTabPadding = 12;
constexpr int headerTabSpacing = 4;

QString headerTabTitle(const TabState& tab)
{
    return Paths::fileName(tab.activePane()->url());
}

} // namespace

WindowHeader::WindowHeader(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setFixedHeight(headerHeight);
    const auto refresh = [this] { update(); };
    connect(&window, &WindowState::tabsChanged, this, refresh);
    connect(&window, &WindowState::selectedTabIDChanged, this, refresh);
    connect(&window, &WindowState::sessionChanged, this, refresh);
    ControlStyle::followTheme(this, refresh);
}

QList<QPair<QUuid, QRect>> WindowHeader::tabRects() const
{
    const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    QList<QPair<QUuid, QRect>> rects;
    int x = headerTabSpacing;
    for (const WindowState::Tab& tab : m_window.tabs()) {
        const int width = metrics.horizontalAdvance(headerTabTitle(*tab)) + 2 * headerTabPadding;
        rects.append({tab->id(), QRect(x, 8, width, headerHeight - 16)});
        x += width + headerTabSpacing;
    }
    return rects;
}

void WindowHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    const QUuid selected = m_window.activeTab()->id();
    const QList<QPair<QUuid, QRect>> rects = tabRects();
    for (qsizetype index = 0; index < rects.size(); ++index) {
        const auto& [id, rect] = rects[index];
        if (id == selected)
            ControlStyle::fillShape(painter, rect, ControlStyle::themeRadius(), QColor(Theme::hover));
        painter.setPen(QColor(id == selected ? Theme::text : Theme::textSecondary));
        painter.drawText(rect, Qt::AlignCenter, headerTabTitle(*m_window.tabs()[index]));
    }
    painter.fillRect(QRect(0, headerHeight - 1, width(), 1), QColor(Theme::border));
}

void WindowHeader::mousePressEvent(QMouseEvent* event)
{
    for (const auto& [id, rect] : tabRects()) {
        if (rect.contains(event->position().toPoint())) {
            m_window.setSelectedTabID(id);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}
