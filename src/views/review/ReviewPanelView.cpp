/*
 * Builds the card for one repository and keeps it in step with a single ReviewPanel, which holds
 * the state. Clicks and keys go out as calls on that panel or on GitActions, and the panel's
 * change signals come back to the follow methods, which rewrite the widgets from its current
 * values. The child views hold references to the same panel, so it has to be created before them
 * and outlive them. Keys pass through two steps that must agree: takesShortcut says whether a key
 * is wanted, and keyPressEvent acts on it.
 */
#include "views/review/ReviewPanelView.h"

#include "model/git/GitActions.h"
#include "model/panels/PanelRequest.h"
#include "model/review/ReviewPanel.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/review/ReviewColumns.h"
#include "views/review/ReviewControls.h"
#include "views/review/ReviewLists.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr int reviewHeaderInset = 16;
constexpr int reviewHeaderSpacing = 10;
constexpr int reviewButtonSpacing = 2;
constexpr int reviewBusySpacing = 5;
// The small spinning ring beside the running action's label.
constexpr SpinnerLook reviewSpinner{.diameter = 9, .lineWidth = 1.5, .color = Theme::textTertiary, .turnMs = 960,
                                    .steps = 12, .side = 12, .fixed = true};
constexpr qreal reviewShadowOpacity = 0.28;
constexpr qreal reviewShadowBlur = 40;
constexpr qreal reviewShadowOffset = 16;
constexpr qreal reviewHeaderSymbolSize = 14;

// Modifiers are not looked at, so Ctrl+Return also comes out as returnKey. Callers therefore ask
// isCommitKey first. A key without a meaning here gives nullopt.
std::optional<ReviewPanel::Key> reviewKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return ReviewPanel::Key::escape;
    case Qt::Key_Space:
        return ReviewPanel::Key::space;
    case Qt::Key_A:
        return ReviewPanel::Key::a;
    case Qt::Key_Backspace:
        return ReviewPanel::Key::deleteBackward;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ReviewPanel::Key::returnKey;
    case Qt::Key_Up:
        return ReviewPanel::Key::up;
    case Qt::Key_Down:
        return ReviewPanel::Key::down;
    default:
        return std::nullopt;
    }
}

// Tests that Control is among the modifiers, not that it is the only one: Ctrl+Shift+Return counts
// too, as does Enter on the keypad.
bool isCommitKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

// The hints are written by hand, apart from the mapping in reviewKey and isCommitKey, so a key
// changed there needs its text changed here too.
QString ReviewPanelView::footerText(bool history)
{
    return history ? QStringLiteral("↑↓ commits · right-click a file in Changes for its history")
                   : QStringLiteral("↑↓ files · Space stage · A stage all · Backspace discard · Return message · "
                                    "Ctrl+Return commit · right-click for more");
}

// Each side is the area less margin, capped at its maximum and then raised to minimumCardSide. The
// raising comes last, so it wins: in an area narrower than minimumCardSide the card is wider than
// the area, x turns negative and the card sticks out equally on both sides.
QRect ReviewPanelView::cardRect(QSize size)
{
    // Too small an area keeps a card of the smallest useful size, centred.
    const int width = std::max(std::min(size.width() - margin, maximumWidth), minimumCardSide);
    const int height = std::max(std::min(size.height() - margin, maximumHeight), minimumCardSide);
    return {(size.width() - width) / 2, (size.height() - height) / 2, width, height};
}

// The base class is built before m_panel, so the close callback captures `this` and reads the
// member only when it runs; it must not be called during the base's construction. `root` is moved
// into the panel, so later code asks m_panel->root() for it.
ReviewPanelView::ReviewPanelView(WindowState& window, QString root, WindowFocus& focus, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = radius, .dim = backdropOpacity, .shadowOpacity = reviewShadowOpacity,
                 .shadowBlur = reviewShadowBlur, .shadowOffset = reviewShadowOffset},
                {.size = [](QSize area) { return cardRect(area).size(); }, .heightMargin = 0, .top = std::nullopt},
                // Escape goes to the panel's state with its other keys.
                {.onEscape = false, .close = [this] { m_panel->close(); }},
                {.target = FocusTarget::customize(), .claimDelayMs = focusDelayMs, .take = Take::always,
                 .setsFocusedTarget = true, .clearsSlotWhenGone = true},
                parent),
      m_panel(new ReviewPanel(window, std::move(root), this))
{
    QVBoxLayout* column = cardColumn();
    column->setContentsMargins(1, 1, 1, 1); // the outline stays visible
    buildHeader();
    column->addWidget(new BorderLine(Qt::Horizontal, card()));
    m_banner = new OperationBanner(card());
    m_bannerRule = new BorderLine(Qt::Horizontal, card());
    column->addWidget(m_banner);
    column->addWidget(m_bannerRule);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_left = new QStackedWidget(card());
    m_left->setFixedWidth(leftColumnWidth);
    auto* changes = new QWidget(m_left);
    auto* changesColumn = Layouts::column(changes);
    m_fileList = new ChangedFileList(*m_panel, changes);
    m_commitBox = new CommitBox(*m_panel, changes);
    changesColumn->addWidget(m_fileList, 1);
    changesColumn->addWidget(new BorderLine(Qt::Horizontal, changes));
    changesColumn->addWidget(m_commitBox);
    m_commitList = new CommitList(*m_panel, m_left);
    // The order of the pages is a contract with followMode: index 0 is Changes and index 1 is
    // History, in m_left and m_right alike. A page inserted before these would pair the wrong
    // columns.
    m_left->addWidget(changes);
    m_left->addWidget(m_commitList);
    m_right = new QStackedWidget(card());
    m_diffPane = new DiffPane(*m_panel, m_right);
    m_commitView = new CommitView(*m_panel, m_right);
    m_right->addWidget(m_diffPane);
    m_right->addWidget(m_commitView);
    body->addWidget(m_left);
    body->addWidget(new BorderLine(Qt::Vertical, card()));
    // The left column has a fixed width, so this stretch gives the right one all the remaining
    // width when the card is resized.
    body->addWidget(m_right, 1);
    column->addLayout(body, 1);
    column->addWidget(new BorderLine(Qt::Horizontal, card()));

    auto* footerRow = new QWidget(card());
    footerRow->setFixedHeight(footerHeight);
    auto* footerLine = new QHBoxLayout(footerRow);
    footerLine->setContentsMargins(reviewHeaderInset, 0, reviewHeaderInset, 0);
    m_footer = new ReviewText(QString(), -2, QFont::Medium, Theme::textTertiary, Qt::ElideRight, footerRow);
    // Ignored keeps the long hint's width from counting in the layout, so it is cut with an
    // ellipsis instead of forcing the card wider.
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    footerLine->addWidget(m_footer, 1, Qt::AlignVCenter);
    column->addWidget(footerRow);

    connect(m_panel, &ReviewPanel::statusChanged, this, &ReviewPanelView::followStatus);
    connect(m_panel, &ReviewPanel::busyChanged, this, &ReviewPanelView::followBusy);
    connect(m_panel, &ReviewPanel::modeChanged, this, &ReviewPanelView::followMode);
    connect(m_panel, &ReviewPanel::moreOpenChanged, this, [this] {
        m_more->setActive(m_panel->moreOpen());
        m_morePopover->setPresented(m_panel->moreOpen());
    });
    // The signals report only changes made after they were connected, so each follow method runs
    // once by hand to show the state the panel already has.
    followStatus();
    followBusy();
    followMode();
    placeCard();
}

// m_panel is a child of this object and would otherwise be deleted along with the other children
// by the QObject destructor, in an order not decided here. Only direct children are listed because
// deleting each one deletes its own descendants; a recursive list would hold pointers to widgets
// already gone.
ReviewPanelView::~ReviewPanelView()
{
    // The card's views read the panel's state: they go first.
    qDeleteAll(card()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void ReviewPanelView::buildHeader()
{
    auto* title = new ReviewText(Paths::fileName(m_panel->root()), 2, QFont::DemiBold, Theme::text, Qt::ElideRight, card());
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title = title;
    PanelHeader* header = addHeader({.symbol = QStringLiteral("arrow.triangle.branch"),
                                     .symbolSize = reviewHeaderSymbolSize,
                                     .title = title,
                                     .height = headerHeight,
                                     .margins = {reviewHeaderInset, 0, reviewHeaderInset, 0},
                                     .spacing = reviewHeaderSpacing});
    m_close = header->closeButton();
    m_branchButton = new BranchButton(*m_panel, header);
    header->add(m_branchButton);
    m_busyRow = new QWidget(header);
    auto* busyLine = Layouts::row(m_busyRow, reviewBusySpacing);
    busyLine->addWidget(new Spinner(reviewSpinner, m_busyRow), 0, Qt::AlignVCenter);
    m_busyLabel = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, m_busyRow);
    busyLine->addWidget(m_busyLabel, 0, Qt::AlignVCenter);
    header->add(m_busyRow);
    header->addStretch(1);
    m_modePicker = new ModePicker([this] { return m_panel->mode(); }, [this](ReviewPanel::Mode mode) { m_panel->setMode(mode); },
                                  header);
    header->add(m_modePicker);

    auto* group = new QWidget(header);
    auto* groupLine = Layouts::row(group, reviewButtonSpacing);
    // The buttons' callbacks copy the path, so they need neither this view nor the panel to run.
    const QString root = m_panel->root();
    m_fetch = new GhostButton(QStringLiteral("Fetch"), QStringLiteral("arrow.triangle.2.circlepath"), false,
                              [root] { GitActions::fetch(root); }, group);
    m_pull = new CountButton(QStringLiteral("Pull"), QStringLiteral("arrow.down"), 0, [root] { GitActions::pull(root); }, group);
    m_push = new CountButton(QStringLiteral("Push"), QStringLiteral("arrow.up"), 0, [root] { GitActions::push(root); }, group);
    m_more = new GhostButton(QStringLiteral("Stashes and More"), QStringLiteral("ellipsis.circle"), false,
                             [this] { m_panel->setMoreOpen(true); }, group);
    // The menu is made by a callback that reads the status when it runs, so its second argument
    // tells whether there are changed files at that time, not when the header was built. The
    // guarded pointer turns the closing callback into a no-op if it is called after the panel is
    // gone.
    m_morePopover = tollinPopover(m_more, false, [this]() -> QWidget* {
        const std::optional<RepoStatus> status = m_panel->status();
        QPointer<ReviewPanel> panel(m_panel);
        return new MoreMenu(m_panel->root(), status && !status->files.isEmpty(), [panel] {
            if (panel)
                panel->setMoreOpen(false);
        });
    });
    // Whether the menu is open is kept in the panel. A popover that closes by itself has to report
    // back, or moreOpen would stay true with nothing on screen.
    connect(m_morePopover, &PopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (!presented)
            m_panel->setMoreOpen(false);
    });
    groupLine->addWidget(m_fetch);
    groupLine->addWidget(m_pull);
    groupLine->addWidget(m_push);
    groupLine->addWidget(m_more);
    header->add(group);
}

QString ReviewPanelView::footer() const
{
    return m_footer->text();
}

// isHidden asks whether the row itself was hidden, unlike isVisible, which is also false while a
// parent is not shown. The text is thus right even before the card appears.
QString ReviewPanelView::busyText() const
{
    return m_busyRow->isHidden() ? QString() : m_busyLabel->text();
}

void ReviewPanelView::followStatus()
{
    const std::optional<RepoStatus> status = m_panel->status();
    m_branchButton->setVisible(status.has_value());
    // Setting an already visible button visible changes nothing in the layout, so the layout is
    // told separately that the button's size may differ under the new status.
    m_branchButton->updateGeometry();
    const bool operation = status && status->operation;
    m_banner->setVisible(operation);
    m_bannerRule->setVisible(operation);
    // `operation` is true only when there is a status, which makes the dereference valid. Without
    // an operation the hidden banner keeps its last content.
    if (operation)
        m_banner->setStatus(*status);
    // Pull counts the commits behind and Push those ahead: with ahead 2 and behind 1, Pull gets 1
    // and Push gets 2. Both get 0 while there is no status.
    m_pull->setCount(status ? status->behind : 0);
    m_push->setCount(status ? status->ahead : 0);
}

void ReviewPanelView::followBusy()
{
    const std::optional<QString> busy = m_panel->busy();
    m_busyRow->setVisible(busy.has_value());
    m_busyLabel->setText(busy.value_or(QString()));
    // The list's type is spelled out because the buttons are of different classes and a bare
    // braced list could not deduce one. All four stay disabled until the panel reports no running
    // action.
    for (QWidget* button : std::initializer_list<QWidget*>{m_fetch, m_pull, m_push, m_more})
        button->setEnabled(!busy);
}

void ReviewPanelView::followMode()
{
    const bool history = m_panel->mode() == ReviewPanel::Mode::history;
    m_left->setCurrentIndex(history ? 1 : 0);
    m_right->setCurrentIndex(history ? 1 : 0);
    m_footer->setText(footerText(history));
    m_modePicker->update();
}

// Only answers and changes nothing. While the message has the focus, everything but Escape and the
// commit key is left to it, so that Space, A, Backspace, Return and the arrows still edit text.
bool ReviewPanelView::takesShortcut(const QKeyEvent* event) const
{
    // Claimed even when a commit is not possible, matching keyPressEvent, which swallows the key
    // in that case.
    if (isCommitKey(event))
        return true;
    const std::optional<ReviewPanel::Key> key = reviewKey(event);
    if (!key)
        return false;
    const bool onChanges = m_panel->mode() == ReviewPanel::Mode::changes && !m_panel->isMessageFocused();
    switch (*key) {
    case ReviewPanel::Key::escape:
        return true;
    case ReviewPanel::Key::space:
    case ReviewPanel::Key::deleteBackward:
        // Without a chosen file there is nothing to stage or discard, so the key is left alone.
        return onChanges && m_panel->selectedFile().has_value();
    case ReviewPanel::Key::a:
    case ReviewPanel::Key::returnKey:
        return onChanges;
    case ReviewPanel::Key::up:
    case ReviewPanel::Key::down:
        if (m_panel->isMessageFocused())
            return false;
        // The arrows move through whichever list the mode shows, and are claimed only if that list
        // has rows.
        if (m_panel->mode() == ReviewPanel::Mode::history)
            return !m_panel->commits().isEmpty();
        return m_panel->status() && !m_panel->status()->files.isEmpty();
    }
    return false;
}

void ReviewPanelView::keyPressEvent(QKeyEvent* event)
{
    // Has to come before reviewKey, which would turn the same press into a plain Return. The event
    // is accepted whether or not canCommit holds, so it never falls through to the other handling.
    if (isCommitKey(event)) {
        event->accept();
        if (m_panel->canCommit())
            m_panel->commit();
        return;
    }
    // A mapped key the panel turns down goes on to the base class, like an unmapped one.
    if (const std::optional<ReviewPanel::Key> key = reviewKey(event); key && m_panel->handleKey(*key)) {
        event->accept();
        return;
    }
    PanelCard::keyPressEvent(event);
}

// The first entry of the request is the repository's root; value(0) gives an empty one instead of
// failing when the list has no entries.
QWidget* ReviewPanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new ReviewPanelView(window, request.urls.value(0), focus, parent);
}
