#include "views/customize/CustomizePanel.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/CardParts.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/GhostButton.h"
#include "views/customize/CustomizePages.h"
#include "views/customize/SettingsText.h"
#include "views/customize/TabButton.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal customizeShadowOpacity = 0.28;
constexpr qreal customizeShadowBlur = 40;
constexpr qreal customizeShadowOffset = 16;

// A page's column: the page padded on every side, at most 720 points wide and
// centred in the width it is given.
class CustomizePageColumn : public QWidget {
public:
    CustomizePageColumn(QWidget* page, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(CustomizePanel::pageInset, CustomizePanel::pageInset, CustomizePanel::pageInset,
                                CustomizePanel::pageInset);
        row->setSpacing(0);
        page->setParent(this);
        page->setMaximumWidth(CustomizePanel::pageMaxWidth);
        row->addStretch(1);
        row->addWidget(page, 1000, Qt::AlignTop);
        row->addStretch(1);
    }
};

} // namespace

CustomizePanel::CustomizePanel(WindowState& window, WindowFocus& focus, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_focus(&focus)
    , m_card(new CardSurface(this))
    , m_shadow(cardRadius, customizeShadowOpacity, customizeShadowBlur, customizeShadowOffset)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    CustomizePages::install();

    // The card itself is drawn by the sheet (rounded); its parts stay clear of
    // its lower rounded corners, so nothing needs cutting to its shape (a
    // mask left the page's moved pixels along its edge when it scrolled).
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, int(std::ceil(cardRadius)));
    column->setSpacing(0);

    auto* header = new QWidget(m_card);
    header->setFixedHeight(headerHeight);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(headerInset, 0, headerInset, 0);
    line->setSpacing(headerSpacing);
    line->addWidget(new SettingsLabel(QStringLiteral("Customize"), 2, QFont::DemiBold, Theme::text,
                                      SettingsLabel::Lines::wrap, header),
                    0, Qt::AlignVCenter);
    line->addStretch(1);
    m_tabs = new SegmentedTabs(header);
    for (CustomizeTab tab : CustomizePages::tabs()) {
        m_tabs->addButton(new TabButton(CustomizePages::title(tab), CustomizePages::symbol(tab), false, [this, tab] {
            // The tab already shown stays as it is.
            if (m_window && m_window->customizing() != tab)
                m_window->setCustomizing(tab);
        }));
    }
    line->addWidget(m_tabs, 0, Qt::AlignVCenter);
    line->addStretch(1);
    m_close = new GhostButton(QStringLiteral("Close (Esc)"), QStringLiteral("xmark"), false, [this] { close(); }, header);
    line->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(new BorderLine(Qt::Horizontal, m_card)); // under the header

    m_pageArea = new QWidget(m_card);
    auto* area = new QVBoxLayout(m_pageArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    column->addWidget(m_pageArea, 1);

    connect(&window, &WindowState::panelChanged, this, &CustomizePanel::followTab);
    connect(&focus, &WindowFocus::changed, this, &CustomizePanel::followFocus);
    ControlStyle::followTheme(this, [this] { update(); });
    followTab();

    if (parent)
        setGeometry(parent->rect());
    placeCard();
    QTimer::singleShot(focusDelayMs, this, [this] {
        if (m_focus)
            m_focus->setValue(FocusTarget::customize());
        followFocus();
    });
}

QSize CustomizePanel::cardSize(QSize window)
{
    return {std::max(0, std::min(window.width() - windowMargin, maxCardWidth)),
            std::max(0, std::min(window.height() - windowMargin, maxCardHeight))};
}

QRect CustomizePanel::cardRect() const
{
    return m_card->geometry();
}

QList<TabButton*> CustomizePanel::tabButtons() const
{
    return m_tabs->buttons();
}

void CustomizePanel::close()
{
    if (m_window)
        close(*m_window);
}

void CustomizePanel::close(WindowState& window)
{
    if (window.customizing())
        window.setCustomizing(std::nullopt);
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

void CustomizePanel::followTab()
{
    if (!m_window || !m_window->customizing())
        return; // closing: the window removes the sheet
    const std::optional<CustomizeTab> tab = CustomizePages::shown(m_window->customizing());
    for (TabButton* button : m_tabs->buttons())
        button->setSelected(tab && button->title() == CustomizePages::title(*tab));
    if (!m_hasPage || tab != m_shownTab)
        showPage(tab);
}

void CustomizePanel::showPage(std::optional<CustomizeTab> tab)
{
    // The old page goes with its scroll area, so the new one starts at the top with fresh state.
    QLayout* area = m_pageArea->layout();
    while (QLayoutItem* item = area->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_scroll = nullptr;
    m_page = nullptr;
    m_shownTab = tab;
    m_hasPage = true;
    const std::optional<CustomizePages::Page> page = tab ? CustomizePages::page(*tab) : std::nullopt;
    if (!page || !m_window)
        return;
    if (!page->scrolls) {
        m_page = page->make(*m_window, m_pageArea);
        area->addWidget(m_page);
        return;
    }
    m_scroll = new QScrollArea(m_pageArea);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_page = page->make(*m_window, nullptr);
    auto* content = new CustomizePageColumn(m_page, nullptr);
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    area->addWidget(m_scroll);
    m_scroll->show();
}

bool CustomizePanel::event(QEvent* event)
{
    // Escape belongs to the sheet, never to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CustomizePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDimmedCard(painter, rect(), dimOpacity, m_shadow, cardRect(), cardRadius, devicePixelRatioF());
}

void CustomizePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void CustomizePanel::placeCard()
{
    const QSize card = cardSize(size());
    m_card->setGeometry((width() - card.width()) / 2, (height() - card.height()) / 2, card.width(), card.height());
    update();
}

void CustomizePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomizePanel::mousePressEvent(QMouseEvent* event)
{
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void CustomizePanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click)
        close();
}

void CustomizePanel::followFocus()
{
    if (!m_focus || m_focus->value() != FocusTarget::customize() || !isVisible())
        return;
    const QWidget* current = QApplication::focusWidget();
    if (current != this && !isAncestorOf(current))
        setFocus(Qt::OtherFocusReason);
}

void CustomizePanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_focus)
        m_focus->setValue(FocusTarget::customize());
}

void CustomizePanel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Another window, a popup or one of the sheet's own controls taking the keyboard leaves the slot as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (isAncestorOf(QApplication::focusWidget()))
        return;
    if (m_focus && m_focus->value() == FocusTarget::customize())
        m_focus->setValue(std::nullopt);
}
