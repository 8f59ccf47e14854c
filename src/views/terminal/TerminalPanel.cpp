/*
 * Lays out the terminal of one tab: a header with a button per session over a stack that holds the
 * sessions' own views. The tab's state is the source of truth, so nothing about the selection is
 * cached here: its signals rebuild the strip and then bring the selected session's view to the
 * front. Folder news from the follower reaches the titles and buttons by signal, while clicks go
 * out to the window, the tab state or the follower. The views are borrowed from their sessions and
 * must be taken out of the stack before the panel's children are destroyed.
 */
#include "views/terminal/TerminalPanel.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/TerminalFollow.h"
#include "model/window/WindowState.h"
#include "platform/terminal/TerminalEmulator.h"
#include "services/terminal/TerminalSession.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/terminal/TollinTerminalView.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// These widths are shared by the tab's size hint, its painting and the placing of its close
// button, so a change here moves all three together.
constexpr int tabSpacing = 6;
constexpr int tabLeading = 8;
constexpr int tabTrailingWithClose = 4;
constexpr int tabTrailing = 8;
constexpr int closeSide = 14;
constexpr qreal tabSymbolSize = 10;
constexpr int headerSpacing = 4;
constexpr int stripSpacing = 2;
constexpr int minimumGap = 8;
constexpr int longestNote = 420;

// `text`, a sentence naming a folder between “ and ”, cut to fit `width` by
// shortening the name in its middle, so that the sentence around it stays
// whole. Without such a name, or when the sentence alone is too wide, the
// text is cut at its end.
QString elidedInQuotes(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    // The widths of the two outer parts are measured first, and the name gets what is left. With a
    // width of 420, 150 before and 30 after, the name is elided to 240.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The first opening and the last closing quote are taken, so quotes inside the folder's own
    // name stay part of the name.
    const qsizetype open = text.indexOf(u'“');
    const qsizetype close = text.lastIndexOf(u'”');
    if (open >= 0 && close > open) {
        const QString before = text.left(open + 1);
        const QString after = text.mid(close);
        const qreal room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
        // When not even an ellipsis fits between the quotes, control falls through to cutting the
        // end of the sentence.
        if (room >= metrics.horizontalAdvance(QStringLiteral("…")))
            return before + metrics.elidedText(text.mid(open + 1, close - open - 1), Qt::ElideMiddle, room) + after;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString shortcutText(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

QString followTitle(bool follows)
{
    return follows ? QStringLiteral("Following the Pane's Folder (click to stop)")
                   : QStringLiteral("Follow the Pane's Folder");
}

// The close button of a session's tab: an "xmark" that shows while its tab is
// selected or under the pointer, and keeps its place otherwise.
class TerminalTabClose : public HoverButton {
public:
    explicit TerminalTabClose(QWidget* parent) : HoverButton(parent)
    {
        // The size is fixed whether or not the symbol is painted, so the title does not shift when
        // the pointer enters the tab.
        setFixedSize(closeSide, closeSide);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("Close Terminal"));
        setAccessibleName(QStringLiteral("Close Terminal"));
    }
    QSize sizeHint() const override { return {closeSide, closeSide}; }
    // Affects painting alone: the button keeps its geometry and still takes clicks while this is
    // false. The owning tab sets it and must call update() afterwards.
    bool visibleFace = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!visibleFace)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 8, Theme::textTertiary.color());
    }
};

} // namespace

// MARK: TerminalTab

TerminalTab::TerminalTab(QString title, bool isSelected, bool canClose, std::function<void()> onSelect,
                         std::function<void()> onClose, QWidget* parent)
    : TitledButton(std::move(title), QStringLiteral("terminal"), std::move(onSelect), parent), m_isSelected(isSelected)
{
    // Without a focus policy a click on the tab does not take the keyboard from the terminal.
    setFocusPolicy(Qt::NoFocus);
    // A tab that cannot be closed has no button at all, so m_close stays null and the methods
    // below test it.
    if (canClose) {
        auto* close = new TerminalTabClose(this);
        close->visibleFace = m_isSelected;
        connect(close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
            if (onClose)
                onClose();
        });
        m_close = close;
    }
    setFixedHeight(height);
}

// Adds up the same parts that paintEvent lays out. With a symbol side of 12 and a title 70 wide, a
// closable tab needs 8 + 12 + 6 + 70 + 6 + 14 + 4 = 120, and one without a close button 104.
// Rounding up keeps a fractional width from eliding a title that should just fit.
QSize TerminalTab::sizeHint() const
{
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const qreal symbol = ControlStyle::symbolSide(tabSymbolSize);
    qreal width = tabLeading + symbol + tabSpacing + metrics.horizontalAdvance(ControlStyle::singleLine(title()));
    width += m_close ? tabSpacing + closeSide + tabTrailingWithClose : tabTrailing;
    return {std::min(maxWidth, int(std::ceil(width))), height};
}

void TerminalTab::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // The close button is placed by hand from the right edge: in a tab 180 wide it sits at x 162,
    // and 5 from the top.
    if (m_close)
        m_close->move(width() - tabTrailingWithClose - closeSide, (height - closeSide) / 2);
}

void TerminalTab::hoverChanged()
{
    // The cast relies on the constructor, which stores nothing but a TerminalTabClose in m_close.
    // A null pointer passes through it and skips the block.
    if (auto* close = static_cast<TerminalTabClose*>(m_close)) {
        close->visibleFace = isHovering() || m_isSelected;
        close->update();
    }
}

void TerminalTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = ControlStyle::themeRadius();
    // Selection wins over hovering, so the selected tab looks the same under the pointer.
    if (m_isSelected)
        ControlStyle::fillShape(painter, bounds, radius, Theme::elevated);
    else if (isHovering())
        ControlStyle::fillShape(painter, bounds, radius, Theme::hover);
    if (m_isSelected)
        ControlStyle::strokeInside(painter, bounds, radius, Theme::border, 1);

    const qreal symbol = ControlStyle::symbolSide(tabSymbolSize);
    ControlStyle::drawSymbol(painter, this->symbol(), QPointF(tabLeading + symbol / 2, bounds.center().y()),
                             tabSymbolSize, m_isSelected ? Theme::accent.color() : Theme::textTertiary.color());
    const qreal textLeft = tabLeading + symbol + tabSpacing;
    // The title stops before the close button even while its symbol is not painted. At 180 wide
    // with a close button the text ends at 156.
    const qreal textRight = m_close ? width() - tabTrailingWithClose - closeSide - tabSpacing : width() - tabTrailing;
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    painter.setFont(font);
    painter.setPen(m_isSelected ? Theme::text.color() : Theme::textSecondary.color());
    // A tab squeezed below its fixed parts would give a negative width, so the text area is held
    // at zero.
    const QRectF textRect(textLeft, 0, std::max<qreal>(0, textRight - textLeft), height);
    const QString shown = ControlStyle::elided(title(), QFontMetricsF(font), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

// MARK: TerminalPanel

TerminalPanel::TerminalPanel(WindowState& window, std::shared_ptr<TabState> tab, QWidget* parent)
    : QWidget(parent), m_window(window), m_tab(std::move(tab))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0); // the rule is painted in the top point
    column->setSpacing(0);

    m_host = new QWidget(this);
    m_stack = new QStackedLayout;
    auto* hostRow = new QHBoxLayout(m_host);
    // Only the left side is inset; the terminal view reaches the right and bottom edges.
    hostRow->setContentsMargins(inset, 0, 0, 0);
    hostRow->setSpacing(0);
    hostRow->addLayout(m_stack);

    // The header is built while m_follow is still null. The refresh methods it calls allow for
    // that: titles read "Terminal" and the waiting text and note stay hidden until the follower
    // exists.
    buildHeader();
    column->addWidget(m_header);
    column->addWidget(m_host, 1);

    m_follow = new TerminalFollow(window, this);
    connect(m_follow, &TerminalFollow::pendingChanged, this, &TerminalPanel::refreshButtons);
    connect(m_follow, &TerminalFollow::noteChanged, this, &TerminalPanel::refreshButtons);
    connect(m_follow, &TerminalFollow::foldersChanged, this, [this] {
        refreshTitles();
        refreshButtons();
    });
    connect(m_tab.get(), &TabState::terminalsChanged, this, [this] {
        refreshTabs();
        showSession();
    });
    // A tab's selected state is fixed at construction, so a new selection rebuilds the strip
    // instead of changing two tabs in place.
    connect(m_tab.get(), &TabState::selectedTerminalIDChanged, this, [this] {
        refreshTabs();
        showSession();
    });
    // The header is built anew for each theme; the terminal views re-colour
    // themselves, and the background follows them on the next paint.
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, [this, column] {
        // buildHeader overwrites m_header and every pointer to its parts, so the old header must
        // be kept here first.
        QWidget* old = m_header;
        buildHeader();
        // replaceWidget hands back the old layout item, which the caller owns; deleting it does
        // not delete the header widget inside, which goes separately.
        delete column->replaceWidget(old, m_header);
        old->hide();
        old->deleteLater();
        update();
    });
    ControlStyle::followTheme(this, [this] { update(); });
    showSession();
}

TerminalPanel::~TerminalPanel()
{
    // This has to run before QWidget's destructor, which would delete the host and with it the
    // views the sessions still refer to. After an earlier call to retire() it finds a null
    // follower and no views, and does nothing.
    retire();
}

void TerminalPanel::retire()
{
    // The follower goes first, so it cannot react while the views are being taken out. The other
    // methods read the null pointer as "not following any more".
    delete m_follow;
    m_follow = nullptr;
    // The views belong to their sessions; a view that another panel has taken
    // since stays there.
    for (TollinTerminalView* view : m_host->findChildren<TollinTerminalView*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Removing the view from the layout does not change its parent, so it is also hidden and
        // detached. It then lives on without a window until a panel places it again.
        m_stack->removeWidget(view);
        view->hide();
        view->setParent(nullptr);
    }
}

std::shared_ptr<TerminalSession> TerminalPanel::shown() const
{
    return m_tab->terminal();
}

// The cast yields null when the stack is empty, so callers have to check the result.
TollinTerminalView* TerminalPanel::shownView() const
{
    return qobject_cast<TollinTerminalView*>(m_stack->currentWidget());
}

QList<TerminalTab*> TerminalPanel::tabs() const
{
    QList<TerminalTab*> shown;
    for (TerminalTab* tab : m_strip->widget()->findChildren<TerminalTab*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Tabs waiting for deleteLater() are still children of the strip. The property set in
        // refreshTabs keeps them out of the list, or a refresh before the next event loop pass
        // would handle them twice.
        if (!tab->property("retired").toBool())
            shown.append(tab);
    }
    return shown;
}

QString TerminalPanel::title(const TerminalSession& session) const
{
    if (!m_follow)
        return QStringLiteral("Terminal");
    const auto found = m_follow->folders().constFind(session.id());
    if (found == m_follow->folders().cend())
        return QStringLiteral("Terminal");
    const QString& folder = found.value();
    // The comparison is between whole strings, so the home path is normalized before it is
    // compared with the folder. Only the home folder itself becomes "~"; a folder "src" below it
    // is titled "src".
    if (folder == Paths::normalized(QDir::homePath()))
        return QStringLiteral("~");
    const QString name = Paths::fileName(folder);
    return name.isEmpty() ? QStringLiteral("/") : name;
}

// Creates a complete header and points the members at its parts, without touching the header it
// replaces; the caller puts it in the column. Nothing needs carrying over on a theme change, since
// the last two calls fill the new parts from the current state.
void TerminalPanel::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(headerSpacing);

    // The tab strip scrolls sideways without scroll bars; the new-session
    // button follows the last tab.
    m_strip = new QScrollArea(m_header);
    // A click on the strip's empty part leaves the keyboard with the
    // terminal: a scroll area would take it, and nothing in the strip uses it.
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own width instead of being fitted to the viewport, so it can grow wider
    // than the header and be scrolled.
    m_strip->setWidgetResizable(false);
    m_strip->viewport()->setAutoFillBackground(false);
    m_strip->setFixedHeight(headerHeight);
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_stripRow = Layouts::row(strip, stripSpacing);
    // The strip's size follows the layout's size hint, so adding, removing or retitling tabs
    // resizes it.
    m_stripRow->setSizeConstraint(QLayout::SetFixedSize);
    m_newButton = new GhostButton(QStringLiteral("New Terminal (%1)").arg(shortcutText(Qt::CTRL | Qt::SHIFT | Qt::Key_J)),
                                  QStringLiteral("plus"), false, [this] { m_window.newTerminal(); }, strip);
    // This button is the row's first item. Tabs are later inserted before it by index, which keeps
    // it last.
    m_stripRow->addWidget(m_newButton, 0, Qt::AlignVCenter);
    m_strip->setWidget(strip);
    row->addWidget(m_strip, 1);
    row->addSpacing(minimumGap);

    m_followButton = new GhostButton(followTitle(true), QStringLiteral("link"), true, [this] { toggleFollowing(); }, m_header);
    row->addWidget(m_followButton);
    m_waiting = new QLabel(QStringLiteral("waiting for the command to finish"), m_header);
    m_waiting->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    ControlStyle::tintText(m_waiting, Theme::textTertiary);
    m_waiting->hide();
    row->addWidget(m_waiting);
    m_note = new QLabel(m_header);
    // The note can contain a folder's name; as plain text, characters such as "<" in it are shown
    // rather than read as markup.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setFont(m_waiting->font());
    ControlStyle::tintText(m_note, Theme::textTertiary);
    m_note->hide();
    row->addWidget(m_note);
    m_cdButton = new GhostButton(QStringLiteral("cd to This Pane's Folder"), QStringLiteral("arrow.down.to.line"), false,
                                 [this] { changeToPaneFolder(); }, m_header);
    row->addWidget(m_cdButton);
    m_showFolderButton = new GhostButton(QStringLiteral("Show Terminal's Folder in Pane"), QStringLiteral("folder"), false,
                                         [this] { showFolderInPane(); }, m_header);
    row->addWidget(m_showFolderButton);
    m_hideButton = new GhostButton(QStringLiteral("Hide Terminal (%1)").arg(shortcutText(Qt::CTRL | Qt::Key_J)),
                                   QStringLiteral("chevron.down"), false, [this] { m_window.toggleTerminal(); }, m_header);
    row->addWidget(m_hideButton);

    refreshTabs();
    refreshButtons();
}

// Replaces all tabs by new ones in the order of the tab state's sessions. It can run from inside a
// click on one of the old tabs, because selecting a session emits the signal that leads here.
void TerminalPanel::refreshTabs()
{
    for (TerminalTab* old : tabs()) {
        m_stripRow->removeWidget(old);
        old->setProperty("retired", true);
        old->hide();
        // Deletion waits for the event loop: the tab may be the one whose click handler is still
        // on the stack.
        old->deleteLater();
    }
    const std::shared_ptr<TerminalSession> selected = shown();
    // Counting up from 0 puts the tabs in front of the new-session button: three sessions take
    // places 0 to 2 and the button ends at 3.
    int index = 0;
    for (const TabState::Terminal& session : m_tab->terminals()) {
        // The callbacks hold the session weakly, so a tab does not keep a closed session alive and
        // a late click on it does nothing.
        const std::weak_ptr<TerminalSession> weak = session;
        auto* tab = new TerminalTab(
            title(*session), session == selected, true,
            [this, weak] {
                if (const std::shared_ptr<TerminalSession> chosen = weak.lock()) {
                    m_tab->setSelectedTerminalID(chosen->id());
                    m_window.focusTerminal();
                }
            },
            [this, weak] {
                // Closing may drop this tab's button: leave its click first.
                QMetaObject::invokeMethod(
                    this,
                    [this, weak] {
                        if (const std::shared_ptr<TerminalSession> closed = weak.lock())
                            m_window.closeTerminal(*closed);
                    },
                    Qt::QueuedConnection);
            },
            m_strip->widget());
        // refreshTitles finds the session for an existing tab through this id.
        tab->setProperty("sessionID", session->id());
        m_stripRow->insertWidget(index++, tab, 0, Qt::AlignVCenter);
    }
    // Keep the selected tab in sight.
    if (m_strip->widget()) {
        m_strip->widget()->adjustSize();
        for (TerminalTab* tab : tabs()) {
            // Scrolling is queued so that the new tabs have their places in the layout first. The
            // guarded pointer covers another refresh deleting the tab before the call arrives.
            if (tab->isSelected())
                QMetaObject::invokeMethod(m_strip, [strip = m_strip, tab = QPointer<TerminalTab>(tab)] {
                    if (tab)
                        strip->ensureWidgetVisible(tab, 0, 0);
                }, Qt::QueuedConnection);
        }
    }
}

// Changes the titles in place. A folder change leaves the set of sessions alone, so there is no
// need to rebuild the buttons, and hover state survives.
void TerminalPanel::refreshTitles()
{
    for (TerminalTab* tab : tabs()) {
        const QUuid id = tab->property("sessionID").toUuid();
        for (const TabState::Terminal& session : m_tab->terminals()) {
            if (session->id() == id)
                tab->setTitle(title(*session));
        }
    }
    if (m_strip->widget())
        m_strip->widget()->adjustSize();
}

// Brings the header's buttons and labels in line with the shown session and the follower. Either
// may be missing: without a session the follow button is inactive, and without a follower the
// labels are hidden.
void TerminalPanel::refreshButtons()
{
    const std::shared_ptr<TerminalSession> session = shown();
    const bool follows = session && session->followsPane();
    m_followButton->setActive(follows);
    m_followButton->setTitle(followTitle(follows));
    m_waiting->setVisible(m_follow && m_follow->isWaiting());
    const QString note = ControlStyle::singleLine(m_follow ? m_follow->note() : QString());
    // The label gets the shortened sentence and the tooltip is made from the whole one, so a long
    // folder name can still be read.
    m_note->setText(elidedInQuotes(note, QFontMetricsF(m_note->font()), longestNote));
    m_note->setToolTip(ControlStyle::nameTooltip(note));
    m_note->setVisible(!note.isEmpty());
    // Enabled under the same condition that showFolderInPane needs: the follower knows a folder
    // for this session.
    m_showFolderButton->setEnabled(session && m_follow && m_follow->folders().contains(session->id()));
}

void TerminalPanel::showSession()
{
    const std::shared_ptr<TerminalSession> session = shown();
    if (!session)
        return;
    TollinTerminalView* view = TollinTerminalView::of(*session);
    // The view may be new, or still placed in another panel; adding it to this stack moves it
    // under this host. Adding a view already here would put it in the stack twice.
    if (view->parentWidget() != m_host)
        m_stack->addWidget(view);
    // The panel's background is the shown terminal's: it follows its colours.
    disconnect(m_appearanceWatch);
    // One connection is kept at a time. Without dropping the previous one, sessions shown earlier
    // would go on repainting this panel.
    m_appearanceWatch = connect(&session->terminal(), &TerminalEmulator::appearanceChanged, this, qOverload<>(&QWidget::update));
    m_stack->setCurrentWidget(view);
    refreshButtons();
    update();
}

void TerminalPanel::toggleFollowing()
{
    const std::shared_ptr<TerminalSession> session = shown();
    if (!session || !m_follow)
        return;
    session->setFollowsPane(!session->followsPane());
    // Turning following on reports the pane at once instead of waiting for its next move. Turning
    // it off drops a change of folder still waiting to be made.
    if (session->followsPane())
        m_follow->paneMoved(*session);
    else
        m_follow->setPending(std::nullopt);
    // No signal for the session's follow flag is connected here, so the button is updated by hand.
    refreshButtons();
}

void TerminalPanel::changeToPaneFolder()
{
    const std::shared_ptr<TerminalSession> session = shown();
    if (!session || !m_follow)
        return;
    m_follow->changeDirectory(*session, m_window.activeTab()->activePane()->url());
    // The click was in the header; focus goes back to the terminal so that typing continues there.
    if (TollinTerminalView* view = shownView(); view && view->window())
        view->setFocus(Qt::OtherFocusReason);
}

void TerminalPanel::showFolderInPane()
{
    const std::shared_ptr<TerminalSession> session = shown();
    if (!session || !m_follow)
        return;
    const auto found = m_follow->folders().constFind(session->id());
    // Looked up again at click time, because the folder may have become unknown since the button
    // was enabled.
    if (found == m_follow->folders().cend())
        return;
    m_window.activeTab()->activePane()->navigate(found.value());
}

void TerminalPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One surface: the shown terminal's background behind the header and the
    // inset, under a rule in the border colour.
    const std::shared_ptr<TerminalSession> session = shown();
    painter.fillRect(rect(), session ? session->terminal().backgroundColor() : QColor(Theme::background));
    // Drawn after the background, in the single row that the column's top margin keeps free of
    // child widgets.
    painter.fillRect(QRect(0, 0, width(), 1), QColor(Theme::border));
}

// The panel is tied to the tab that is active at this moment and does not move to another one
// later. Of the arguments only the window and the parent are used.
QWidget* TerminalPanel::create(WindowState& window, WindowFocus&, const PanelRequest&, QWidget* parent)
{
    return new TerminalPanel(window, window.activeTab(), parent);
}
