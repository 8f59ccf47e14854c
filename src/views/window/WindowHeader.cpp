/*
 * Keeps the header's buttons and tab pills in step with the window's model through three levels of
 * signals: window, active tab and active pane. The window's connections are made once, while those
 * to the tab and the pane are dropped and remade when the selection moves. A change at one level
 * also runs the levels below it: `watchActiveTab` ends in `watchActivePane`, which ends in both
 * refreshes. Pills are cached by tab id, so a change of the tab list reuses the widgets of the
 * tabs that stay.
 */
#include "views/window/WindowHeader.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/layout/ReorderContainer.h"
#include "views/controls/style/ControlStyle.h"
#include "views/window/TabPill.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace {

// The keys named in the buttons' titles (text only: the header installs no shortcuts).
QString headerKeys(QKeyCombination keys)
{
    // Native text follows the platform: Ctrl with T reads "Ctrl+T" on Linux, while macOS shows its
    // own symbols.
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

QString headerSidebarTitle(bool shown)
{
    // The title names what a click will do, not the present state: a shown sidebar gives "Hide
    // Sidebar". The other toggle titles follow the same rule.
    return (shown ? QStringLiteral("Hide Sidebar (%1)") : QStringLiteral("Show Sidebar (%1)"))
        .arg(headerKeys(Qt::CTRL | Qt::META | Qt::Key_S));
}

QString headerSplitTitle(bool split)
{
    const QString keys = headerKeys(Qt::CTRL | Qt::Key_Backslash);
    return split ? QStringLiteral("Single Pane (%1)").arg(keys)
                 : QStringLiteral("Split (%1, or drag a folder to a pane's edge)").arg(keys);
}

QString headerTerminalTitle(bool shown)
{
    return (shown ? QStringLiteral("Hide Terminal (%1)") : QStringLiteral("Show Terminal (%1)"))
        .arg(headerKeys(Qt::CTRL | Qt::Key_J));
}

QString headerPreviewTitle(bool shown)
{
    return (shown ? QStringLiteral("Hide Preview (Space or %1)") : QStringLiteral("Show Preview (Space or %1)"))
        .arg(headerKeys(Qt::CTRL | Qt::ALT | Qt::Key_P));
}

// Draws a disabled history button faded, an enabled one as it is.
void headerFadeWhenDisabled(GhostButton* button, bool enabled)
{
    button->setEnabled(enabled);
    // The effect is made on the first call and found again on later ones, so a refresh only
    // changes its opacity. The button owns it.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(button);
        button->setGraphicsEffect(effect);
    }
    effect->setOpacity(enabled ? 1.0 : WindowHeader::disabledOpacity);
}

} // namespace

// The window is kept by reference and must outlive the header. It needs an active tab with an
// active pane already, because the last call here reads both without a null check.
WindowHeader::WindowHeader(WindowState& window, QWidget* parent)
    : QWidget(parent), m_window(window),
      m_tabDrag(std::make_unique<Reorderer<QUuid>>(ReorderAxis::horizontal, QStringLiteral("tabs")))
{
    setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(itemSpacing);

    m_sidebarToggle = new GhostButton(headerSidebarTitle(window.showSidebar()), QStringLiteral("sidebar.left"),
                                      !window.showSidebar(), [this] { m_window.setShowSidebar(!m_window.showSidebar()); }, this);
    // The active tab and pane are looked up at the click, not captured, so these buttons need no
    // rewiring when the selection moves.
    m_back = new GhostButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), false,
                             [this] { m_window.activeTab()->activePane()->goBack(); }, this);
    m_forward = new GhostButton(QStringLiteral("Forward"), QStringLiteral("chevron.right"), false,
                                [this] { m_window.activeTab()->activePane()->goForward(); }, this);
    row->addWidget(m_sidebarToggle);
    row->addWidget(m_back);
    row->addWidget(m_forward);

    // The tab strip: the pills and the New Tab button, scrolled sideways.
    m_strip = new QScrollArea(this);
    // A click on the strip's empty part leaves the keyboard where it is (the
    // file list): a scroll area would take it, and nothing in the strip uses it.
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content fills the strip while there is room. Once its minimum width exceeds the strip's,
    // it keeps that minimum and the strip scrolls.
    m_strip->setWidgetResizable(true);
    m_strip->setAutoFillBackground(false);
    m_strip->viewport()->setAutoFillBackground(false);
    // Made without a parent; `setWidget` below hands it to the scroll area, which then deletes it.
    auto* content = new QWidget;
    auto* stripRow = new QHBoxLayout(content);
    stripRow->setContentsMargins(stripPadding, 0, stripPadding, 0);
    stripRow->setSpacing(itemSpacing);
    // The pill row takes the strip's whole width, so a dragged pill can go
    // anywhere along it; the New Tab button follows the last pill.
    m_pillRow = new ReorderContainer(ReorderAxis::horizontal, itemSpacing, content);
    m_pillRow->setFixedHeight(headerHeight);
    reorderContainer(m_pillRow, *m_tabDrag);
    m_newTab = new GhostButton(QStringLiteral("New Tab (%1)").arg(headerKeys(Qt::CTRL | Qt::Key_T)), QStringLiteral("plus"),
                               false, [this] { m_window.newTab(); }, m_pillRow);
    m_pillRow->setTrailing(m_newTab);
    stripRow->addWidget(m_pillRow, 1);
    m_strip->setWidget(content);
    // The strip draws on the header's background (setWidget turns filling on).
    content->setAutoFillBackground(false);
    row->addWidget(m_strip, 1);
    // A new width of the strip or of its pills keeps the selected tab in view.
    m_strip->installEventFilter(this);
    content->installEventFilter(this);

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(toggleSpacing);
    // Split and terminal start as off whatever the tab's state; `watchActiveTab` at the end of the
    // constructor sets their real titles and states.
    m_split = new GhostButton(headerSplitTitle(false), QStringLiteral("rectangle.split.2x1"), false,
                              [this] { m_window.activeTab()->toggleSplit(); }, this);
    m_terminal = new GhostButton(headerTerminalTitle(false), QStringLiteral("terminal"), false,
                                 [this] { m_window.toggleTerminal(); }, this);
    m_preview = new GhostButton(headerPreviewTitle(window.showPreview()), QStringLiteral("sidebar.right"), false, [this] {
        // Hiding the preview also ends its expanded state. Without the second step the toggle
        // would stay lit, since `refreshToggles` lights it for either one. Showing the preview
        // leaves the expanded state alone.
        m_window.setShowPreview(!m_window.showPreview());
        if (!m_window.showPreview() && m_window.previewExpanded())
            m_window.setPreviewExpanded(false);
    }, this);
    toggles->addWidget(m_split);
    toggles->addWidget(m_terminal);
    toggles->addWidget(m_preview);
    row->addLayout(toggles);

    connect(&window, &WindowState::showSidebarChanged, this, &WindowHeader::refreshToggles);
    connect(&window, &WindowState::showPreviewChanged, this, &WindowHeader::refreshToggles);
    connect(&window, &WindowState::previewExpandedChanged, this, &WindowHeader::refreshToggles);
    connect(&window, &WindowState::tabsChanged, this, [this] {
        // The pills come first: the reveal looks the selected tab up among them, and a new tab has
        // no pill until the rebuild.
        rebuildPills();
        watchActiveTab();
        revealSelectedTab();
    });
    // Selecting another tab leaves the list of tabs as it was, so the pills are not rebuilt here.
    connect(&window, &WindowState::selectedTabIDChanged, this, [this] {
        watchActiveTab();
        revealSelectedTab();
    });
    ControlStyle::followTheme(this, [this] { update(); });
    // The connections above report later changes only, so the first state is filled in by hand.
    rebuildPills();
    watchActiveTab();
}

// Members are destroyed before QWidget's destructor deletes child widgets. Left to that order, the
// pills would still exist after `m_tabDrag` was gone.
WindowHeader::~WindowHeader()
{
    // The strip's pills and row read the drag state: they go first.
    delete m_strip;
}

QList<TabPill*> WindowHeader::pills() const
{
    QList<TabPill*> result;
    // Goes through the model's tabs because the hash has no order. A tab whose pill has not been
    // made yet is skipped, so the result can be shorter than the tab list.
    for (const WindowState::Tab& tab : m_window.tabs()) {
        if (TabPill* found = m_pills.value(tab->id()))
            result.append(found);
    }
    return result;
}

TabPill* WindowHeader::pill(const QUuid& tabID) const
{
    // An unknown id, or a pill already deleted, gives null.
    return m_pills.value(tabID).data();
}

// Matches the pills to the model's tabs. With pills A, B, C and tabs now C, A, D, it keeps C and
// A, makes D, removes B and hands the row the order C, A, D.
void WindowHeader::rebuildPills()
{
    QList<QWidget*> order;
    QSet<QUuid> shown;
    for (const WindowState::Tab& tab : m_window.tabs()) {
        shown.insert(tab->id());
        TabPill* existing = m_pills.value(tab->id());
        if (!existing) {
            existing = new TabPill(m_window, tab, m_pillRow);
            reorderItem(existing, tab->id());
            // A drag asks the model to move the tab; the callback leaves the pills alone, and
            // their order is read back from the model in this method.
            reorderHandle<QUuid>(existing, m_pillRow, tab->id(), *m_tabDrag,
                                 [this](const QUuid& dragged, const QUuid& target) { m_window.moveTab(dragged, target); });
            m_pills.insert(tab->id(), existing);
        }
        order.append(existing);
    }
    // `erase` returns the next entry, so the iterator is advanced by hand only for pills that
    // stay.
    for (auto it = m_pills.begin(); it != m_pills.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // The closing pill may be the sender of the click in progress.
        if (TabPill* gone = it.value()) {
            // Hidden at once, but deleted when control is back in the event loop. Its entry goes
            // now, so `pill` no longer finds it.
            gone->hide();
            gone->deleteLater();
        }
        it = m_pills.erase(it);
    }
    m_pillRow->setItems(order);
}

// Moves the tab connections to the tab now active. Without the disconnecting, tabs left behind
// would go on triggering refreshes, and returning to one would connect it twice.
void WindowHeader::watchActiveTab()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_tabWatch))
        disconnect(connection);
    m_tabWatch.clear();
    const WindowState::Tab tab = m_window.activeTab();
    // A change of columns goes through `watchActivePane` rather than straight to the toggles: it
    // picks up the pane active afterwards and still refreshes the split title at its end.
    m_tabWatch.append(connect(tab.get(), &TabState::columnsChanged, this, &WindowHeader::watchActivePane));
    m_tabWatch.append(connect(tab.get(), &TabState::activePaneIDChanged, this, &WindowHeader::watchActivePane));
    m_tabWatch.append(connect(tab.get(), &TabState::showTerminalChanged, this, &WindowHeader::refreshToggles));
    watchActivePane();
}

// Does for the pane what `watchActiveTab` does for the tab, then refreshes at once, since the new
// pane's history may differ without any signal being sent.
void WindowHeader::watchActivePane()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
    m_paneWatch.clear();
    const TabState::Pane pane = m_window.activeTab()->activePane();
    m_paneWatch.append(connect(pane.get(), &PaneState::listingChanged, this, &WindowHeader::refreshHistory));
    m_paneWatch.append(connect(pane.get(), &PaneState::backStackChanged, this, &WindowHeader::refreshHistory));
    m_paneWatch.append(connect(pane.get(), &PaneState::forwardStackChanged, this, &WindowHeader::refreshHistory));
    refreshHistory();
    refreshToggles();
}

void WindowHeader::refreshHistory()
{
    const TabState::Pane pane = m_window.activeTab()->activePane();
    headerFadeWhenDisabled(m_back, pane->canGoBack());
    headerFadeWhenDisabled(m_forward, !pane->forwardStack().isEmpty());
}

void WindowHeader::refreshToggles()
{
    const bool sidebar = m_window.showSidebar();
    m_sidebarToggle->setTitle(headerSidebarTitle(sidebar));
    // Lit while the sidebar is hidden, the reverse of the toggles below, which are lit while their
    // area shows.
    m_sidebarToggle->setActive(!sidebar);

    const WindowState::Tab tab = m_window.activeTab();
    const bool split = tab->isSplit();
    m_split->setTitle(headerSplitTitle(split));
    m_split->setActive(split);

    const bool terminal = tab->showTerminal();
    m_terminal->setTitle(headerTerminalTitle(terminal));
    m_terminal->setActive(terminal);

    const bool preview = m_window.showPreview();
    m_preview->setTitle(headerPreviewTitle(preview));
    // An expanded preview counts as on even when `showPreview` is false, though the title follows
    // `showPreview` alone.
    m_preview->setActive(preview || m_window.previewExpanded());
}

bool WindowHeader::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks at the resize and passes the event on, so the strip and its content still handle
    // it themselves.
    if (event->type() == QEvent::Resize && (watched == m_strip || watched == m_strip->widget()))
        revealSelectedTab();
    return QWidget::eventFilter(watched, event);
}

// Each call queues one run, which is dropped if the header is destroyed first. The selected pill
// is looked up when the run starts, so a tab closed in the meantime is not touched.
void WindowHeader::revealSelectedTab()
{
    // Once the strip's content has taken its new width. The New Tab button
    // first, then the selected pill, which wins when both cannot show.
    QMetaObject::invokeMethod(this, [this] {
        m_strip->ensureWidgetVisible(m_newTab, stripPadding, 0);
        if (TabPill* selected = pill(m_window.selectedTabID()))
            m_strip->ensureWidgetVisible(selected, stripPadding, 0);
    }, Qt::QueuedConnection);
}

void WindowHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bottom pixel row: at the fixed height of 44 this is y = 43, across the full width.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(Theme::border));
}
