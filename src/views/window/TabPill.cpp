/*
 * Paints one tab as a pill and turns pointer input into calls on the window: select, close, or
 * drop files into the active pane's folder. Title, symbol, colours and width are worked out on
 * demand from the window, the tab and its active pane, so none of them can go stale in a copy.
 * Signals from the window, the tab, the watched pane and the theme all end in one refresh, which
 * renews the size hint, the close button and the painting. When the active pane changes, the pane
 * connections are replaced first.
 */
#include "views/window/TabPill.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileDragWatcher.h"
#include "records/Listing.h"
#include "support/Paths.h"
#include "views/controls/layout/PointerPosition.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/header/ListingTitle.h"

#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The weight depends on selection, and so does the text's width. Measuring and painting both take
// the font from here; with different fonts the title could be cut although there is room.
QFont tabPillTitleFont(bool selected)
{
    return ControlStyle::font(ControlStyle::themeFontSize(), selected ? QFont::Medium : QFont::Normal);
}

int tabPillIconSide()
{
    // Rounded up to whole pixels and shared by sizeHint and paintEvent, so that the room reserved
    // and the title's left edge agree.
    return int(std::ceil(ControlStyle::symbolSide(TabPill::iconSize)));
}

} // namespace

// TabPillCloseButton

TabPillCloseButton::TabPillCloseButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    // A click on it leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Close Tab"));
    tollinTooltip(this, QStringLiteral("Close Tab (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_W).toString(QKeySequence::NativeText)));
    // Matches the initial hidden state. setShown returns early when nothing changes, so it would
    // not set this for a first call with false.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TabPillCloseButton::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Hidden, it keeps its place and the pill takes the clicks there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
}

void TabPillCloseButton::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), symbolSize, Theme::textTertiary);
}

// TabPill

TabPill::TabPill(WindowState& window, std::shared_ptr<TabState> tab, QWidget* parent)
    : HoverWidget(parent), m_window(window), m_tab(std::move(tab)), m_close(new TabPillCloseButton(this))
{
    setFixedHeight(pillHeight);
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_window.closeTab(m_tab->id()); });
    // Each pill listens for itself, so the one losing the selection repaints as well as the one
    // gaining it.
    connect(&window, &WindowState::selectedTabIDChanged, this, &TabPill::refresh);
    // The number of tabs decides whether there is a close button, which changes the width.
    connect(&window, &WindowState::tabsChanged, this, &TabPill::refresh);
    connect(m_tab.get(), &TabState::columnsChanged, this, &TabPill::watchActivePane);
    connect(m_tab.get(), &TabState::activePaneIDChanged, this, &TabPill::watchActivePane);
    ControlStyle::followTheme(this, [this] { refresh(); });
    // Also performs the first refresh.
    watchActivePane();
}

QString TabPill::title(const TabState& tab)
{
    const TabState::Pane pane = tab.activePane();
    const std::optional<Listing>& listing = pane->listing();
    if (!listing) {
        // Without a listing the title comes from the pane's location; the root has no last
        // component, hence the slash.
        const QString name = Paths::fileName(pane->url());
        return name.isEmpty() ? QStringLiteral("/") : name;
    }
    return ListingTitle::title(*listing);
}

QString TabPill::icon(const TabState& tab)
{
    // Counts panes and ignores their arrangement: three or more give the grid symbol, and two give
    // the same symbol whether side by side or stacked.
    const qsizetype panes = tab.panes().size();
    if (panes > 2)
        return QStringLiteral("rectangle.split.2x2");
    if (panes == 2)
        return QStringLiteral("rectangle.split.2x1");
    const std::optional<Listing>& listing = tab.activePane()->listing();
    const QString symbol = listing ? ListingTitle::symbol(*listing) : QString();
    return symbol.isEmpty() ? QStringLiteral("folder") : symbol;
}

bool TabPill::isSelected() const
{
    return m_window.selectedTabID() == m_tab->id();
}

bool TabPill::showsCloseButton() const
{
    return m_window.tabs().size() >= 2;
}

std::optional<ThemeColor> TabPill::background() const
{
    // Selection comes before hover and drop here, while borderColor puts the drop target first. A
    // selected pill under a file drag thus keeps its elevated fill and gets the accent border.
    if (isSelected())
        return Theme::elevated;
    if (isHovering() || m_isDropTarget)
        return Theme::hover;
    return std::nullopt;
}

std::optional<ThemeColor> TabPill::borderColor() const
{
    if (m_isDropTarget)
        return Theme::accent;
    if (isSelected())
        return Theme::border;
    return std::nullopt;
}

QSize TabPill::sizeHint() const
{
    // Whole points that hold the title's fractional width, so that it is not cut.
    const int titleWidth = int(std::ceil(QFontMetricsF(tabPillTitleFont(isSelected())).horizontalAdvance(ControlStyle::singleLine(title(*m_tab)))));
    int width = leadingPadding + tabPillIconSide() + spacing + titleWidth;
    // The end takes 6 + 14 + 4 = 24 with a close button and 10 without, so opening a second tab
    // widens a pill by 14, up to the limit of 200.
    width += showsCloseButton() ? spacing + TabPillCloseButton::side + trailingPaddingWithClose : trailingPaddingAlone;
    return {std::min(width, int(maximumWidth)), pillHeight};
}

void TabPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = ControlStyle::themeRadius();
    if (const std::optional<ThemeColor> fill = background())
        ControlStyle::fillShape(painter, bounds, radius, *fill);
    if (const std::optional<ThemeColor> line = borderColor())
        ControlStyle::strokeInside(painter, bounds, radius, *line, 1);

    const bool selected = isSelected();
    const int iconSide = tabPillIconSide();
    const QPointF iconCentre(leadingPadding + iconSide / 2.0, bounds.center().y());
    ControlStyle::drawSymbol(painter, icon(*m_tab), iconCentre, iconSize, selected ? Theme::accent : Theme::textTertiary);

    const int titleLeft = leadingPadding + iconSide + spacing;
    // Reads the button's actual position, so placeCloseButton must have run for the current width;
    // resizeEvent and refresh see to that.
    const int titleRight = showsCloseButton() ? m_close->geometry().left() - spacing : width() - trailingPaddingAlone;
    const QFont font = tabPillTitleFont(selected);
    painter.setFont(font);
    painter.setPen(QColor(selected ? Theme::text : Theme::textSecondary));
    // A pill narrower than its fixed parts gets an empty title area instead of a negative width.
    const QRect titleRect(titleLeft, 0, std::max(0, titleRight - titleLeft), height());
    const QString text = ControlStyle::elided(title(*m_tab), QFontMetricsF(font), Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

void TabPill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
}

void TabPill::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The window system sends no leave when a pill moves away from under a
    // still pointer (a new tab laid out where another stood), so ask it.
    if (isHovering() && !rect().contains(mapFromGlobal(PointerPosition::global())))
        setHovering(false);
}

void TabPill::placeCloseButton()
{
    // Visibility follows the number of tabs, whereas setShown follows the pointer. A visible
    // button that is not shown still takes up its room, so the title does not jump on hover.
    m_close->setVisible(showsCloseButton());
    // Placed from the right edge: in a pill 200 wide and 28 high it sits at x = 200 - 4 - 14 = 182
    // and y = 7.
    m_close->move(width() - trailingPaddingWithClose - TabPillCloseButton::side, (height() - TabPillCloseButton::side) / 2);
}

void TabPill::hoverChanged()
{
    m_close->setShown(isHovering());
}

void TabPill::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only noted here; selection waits for the release, so a press can still turn into a drag,
        // or be given up by releasing outside the pill.
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TabPill::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that became a reorder drag never arrives here.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint()))
            m_window.setSelectedTabID(m_tab->id());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TabPill::setDropTarget(bool target)
{
    if (target == m_isDropTarget)
        return;
    m_isDropTarget = target;
    update();
}

void TabPill::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that is accepted lights up the pill.
    if (FileDragWatcher::acceptAsCopy(*event))
        setDropTarget(true);
}

void TabPill::dragMoveEvent(QDragMoveEvent* event)
{
    // Every move is answered anew. The result is not needed, as the highlight was settled on
    // entry.
    FileDragWatcher::acceptAsCopy(*event);
}

void TabPill::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(false);
}

void TabPill::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight is cleared here, ahead of the
    // early return for an empty list.
    setDropTarget(false);
    // Reported as a copy: the transfer decides between copying and moving,
    // and the tab stays unselected.
    const QList<QString> urls = FileDragWatcher::takeAsCopy(*event);
    if (urls.isEmpty())
        return;
    // The local pointer keeps the pane alive during the call, even if the tab's active pane
    // changes meanwhile.
    const TabState::Pane pane = m_tab->activePane();
    m_window.drop(urls, pane->url(), *pane);
}

void TabPill::watchActivePane()
{
    // Old connections go first. Otherwise the pill would keep following a pane that is no longer
    // active, and a change of columns with the same active pane would connect it twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
    m_paneWatch.clear();
    const TabState::Pane pane = m_tab->activePane();
    m_paneWatch.append(connect(pane.get(), &PaneState::urlChanged, this, &TabPill::refresh));
    m_paneWatch.append(connect(pane.get(), &PaneState::listingChanged, this, &TabPill::refresh));
    refresh();
}

void TabPill::refresh()
{
    // Tells the surrounding layout that the size hint may have changed. The button is placed
    // directly as well, because a pill whose width stays the same gets no resize event.
    updateGeometry();
    placeCloseButton();
    update();
}
