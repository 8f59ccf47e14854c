/*
 * Builds the settings sheet's card and keeps its page matched to the window's customizing field. A
 * tab button only writes that field; the window's panelChanged signal then runs followTab(), which
 * marks the button and calls showPage() if the tab is another one. Closing goes the same way:
 * close() clears the field and the window removes the sheet.
 */
#include "views/customize/CustomizePanel.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/customize/CustomizePages.h"
#include "views/customize/SettingsText.h"
#include "views/customize/TabButton.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

namespace {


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
        // The large stretch lets the page take nearly all the width until it meets its maximum;
        // what is left goes to the two sides equally. In a column 920 wide the insets leave 880,
        // the page takes 720 and each side gets 80.
        row->addWidget(page, 1000, Qt::AlignTop);
        row->addStretch(1);
    }
};

} // namespace

CustomizePanel::CustomizePanel(WindowState& window, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = cardRadius, .dim = dimOpacity},
                {.size = [](QSize area) { return cardSize(area); }, .heightMargin = 0, .top = std::nullopt},
                {.onEscape = true, .onOutsidePress = true, .close = [this] { close(); }},
                {.target = FocusTarget::customize(), .claimDelayMs = focusDelayMs, .take = Take::unlessInside,
                 .takesBackOnSlot = true, .slotFollowsKeyboard = true},
                parent)
    , m_window(&window)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Must come before the loop over tabs() below, which makes buttons only for pages registered
    // by then.
    CustomizePages::install();

    // The card itself is drawn by the sheet (rounded); its parts stay clear of
    // its lower rounded corners, so nothing needs cutting to its shape (a
    // mask left the page's moved pixels along its edge when it scrolled).
    QVBoxLayout* column = cardColumn();
    column->setContentsMargins(0, 0, 0, int(std::ceil(cardRadius)));

    PanelHeader* header = addHeader({.symbol = {},
                                     .title = new SettingsLabel(QStringLiteral("Customize"), 2, QFont::DemiBold,
                                                                Theme::text, SettingsLabel::Lines::wrap),
                                     .height = headerHeight,
                                     .margins = {headerInset, 0, headerInset, 0},
                                     .spacing = headerSpacing});
    header->addStretch(1);
    m_tabs = new SegmentedTabs(header);
    for (CustomizeTab tab : CustomizePages::tabs()) {
        m_tabs->addButton(new TabButton(CustomizePages::title(tab), CustomizePages::symbol(tab), false, [this, tab] {
            // The tab already shown stays as it is.
            if (m_window && m_window->customizing() != tab)
                m_window->setCustomizing(tab);
        }));
    }
    header->add(m_tabs);
    header->addStretch(1);
    m_close = header->closeButton();
    addRule(); // under the header

    m_pageArea = new QWidget(card());
    Layouts::column(m_pageArea);
    column->addWidget(m_pageArea, 1);

    connect(&window, &WindowState::panelChanged, this, &CustomizePanel::followTab);
    // The field was set before this sheet was there to hear the signal, so its tab is shown by
    // hand.
    followTab();
    placeCard();
}

// A window of 1000 by 600 gives a card of 920 by 560. The lower bound of 0 keeps a window smaller
// than the margin from giving a negative size.
QSize CustomizePanel::cardSize(QSize window)
{
    return {std::max(0, std::min(window.width() - windowMargin, maxCardWidth)),
            std::max(0, std::min(window.height() - windowMargin, maxCardHeight))};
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
    // The request is a counter: adding one makes a new value each time, even when the sheet was
    // already closed or the last request was the same.
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

void CustomizePanel::followTab()
{
    if (!m_window || !m_window->customizing())
        return; // closing: the window removes the sheet
    const std::optional<CustomizeTab> tab = CustomizePages::shown(m_window->customizing());
    // Buttons are matched by title, so no two tabs may share one. Without any page to show, all
    // are unselected.
    for (TabButton* button : m_tabs->buttons())
        button->setSelected(tab && button->title() == CustomizePages::title(*tab));
    // An empty m_shownTab may mean that nothing was shown yet or that no tab has a page; m_hasPage
    // tells the two apart. A panel change that keeps the tab leaves the page alone, with its state
    // and scroll position.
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
            // Deleted only once control is back in the event loop, so a handler of the old page
            // that is still running can finish; hide() takes it out of sight until then.
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it doesn't delete the widget.
        delete item;
    }
    // Cleared before the early returns below, so scrollArea() can't hand out the area being
    // deleted.
    m_scroll = nullptr;
    m_page = nullptr;
    m_shownTab = tab;
    m_hasPage = true;
    const std::optional<CustomizePages::Page> page = tab ? CustomizePages::page(*tab) : std::nullopt;
    if (!page || !m_window)
        return;
    // Such a page goes straight into the page area, without the inset and the width limit of the
    // column, and m_scroll stays null.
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
    // Made without a parent: the column takes it in, and setWidget() then makes the scroll area
    // the owner of both.
    m_page = page->make(*m_window, nullptr);
    auto* content = new CustomizePageColumn(m_page, nullptr);
    m_scroll->setWidget(content);
    // After setWidget(), which turns the filling on.
    content->setAutoFillBackground(false);
    area->addWidget(m_scroll);
    m_scroll->show();
}

// The request goes unused, as the tab to show comes from the window's customizing field.
QWidget* CustomizePanel::create(WindowState& window, WindowFocus& focus, const PanelRequest&, QWidget* parent)
{
    return new CustomizePanel(window, focus, parent);
}
