/*
 * Draws and drives the small controls around a git review: a mode switch, a button with a count, a
 * branch popover, a stash menu and a banner for an operation in progress. The painted controls
 * measure themselves in sizeHint() and draw in paintEvent() from the same constants, so the two
 * have to change together. The branch list and the stash menu build their rows from an empty list
 * first; a coroutine then reads git and calls a setter, which rebuilds the rows and emits
 * loaded(). Their rows call the done callback before the git action. Whether the branch popover is
 * open is held by ReviewPanel.
 */
#include "views/review/ReviewControls.h"

#include "model/git/GitActions.h"
#include "services/themes/Theme.h"
#include "support/Clock.h"
#include "support/Formatters.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <cmath>

namespace {

// The list can be destroyed while git is still running, so it is held through a QPointer: it is
// then null on resumption and the result is dropped. The root is taken by value because a
// reference might not outlive the first suspension.
QCoro::Task<> loadBranches(QPointer<BranchList> list, QString root)
{
    // A named local keeps the task in the coroutine's frame until the read has ended.
    QCoro::Task<QList<GitBranch>> loading = Git::branches(root);
    const QList<GitBranch> branches = co_await loading;
    if (list)
        list->setBranches(branches);
}

// Works as loadBranches() does: if the menu is gone when the read ends, the stashes are discarded.
QCoro::Task<> loadStashes(QPointer<MoreMenu> menu, QString root)
{
    QCoro::Task<QList<GitStash>> loading = Git::stashes(root);
    const QList<GitStash> stashes = co_await loading;
    if (menu)
        menu->setStashes(stashes);
}

// An absent date gives an absent text, not an empty one. The age is worked out when the row is
// built, so it stands still until the rows are rebuilt.
std::optional<QString> relativeShortcut(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    return Formatters::relativeDate(*date, Clock::now());
}

} // namespace

// ModePicker

ModePicker::ModePicker(std::function<ReviewPanel::Mode()> mode, std::function<void(ReviewPanel::Mode)> setMode,
                       QWidget* parent)
    : QWidget(parent), m_mode(std::move(mode)), m_setMode(std::move(setMode))
{
    // Fixed both ways, so a layout keeps the widget at sizeHint(), the size the segments are laid
    // out for.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Changes or History"));
    ControlStyle::followTheme(this);
}

// Painting, hit testing and sizeHint() all take their rectangles from here, which keeps what is
// drawn and what is clickable the same. With labels 40 and 45.2 wide, the first segment starts at
// x 2 and is 60 wide, and the second starts at 63 and is 66 wide.
QList<QRect> ModePicker::segments() const
{
    // Has to be the font that paintEvent() sets, or the labels would not fit their segments.
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    QList<QRect> result;
    int x = inset;
    for (ReviewPanel::Mode mode : {ReviewPanel::Mode::changes, ReviewPanel::Mode::history}) {
        const int width = int(std::ceil(metrics.horizontalAdvance(ReviewPanel::rawValue(mode)))) + 2 * segmentInset;
        result.append(QRect(x, inset, width, segmentHeight));
        x += width + 1;
    }
    return result;
}

QSize ModePicker::sizeHint() const
{
    const QList<QRect> parts = segments();
    // QRect::right() is the last column inside the rectangle, hence the 1. A last segment at x 63
    // and 66 wide has right() 128, which makes the whole 131 wide; the height is 22 + 2 * 2 = 26.
    return {parts.last().right() + 1 + inset, segmentHeight + 2 * inset};
}

void ModePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    const QList<QRect> parts = segments();
    // The mode is asked for at each paint and not stored, so a change made elsewhere shows at the
    // next repaint.
    const ReviewPanel::Mode current = m_mode();
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    for (int i = 0; i < parts.size(); ++i) {
        // Index 0 is Changes because segments() lists it first; mouseReleaseEvent() relies on the
        // same order.
        const ReviewPanel::Mode mode = i == 0 ? ReviewPanel::Mode::changes : ReviewPanel::Mode::history;
        if (mode == current)
            ControlStyle::fillShape(painter, parts[i], segmentRadius, Theme::background);
        painter.setPen(mode == current ? QColor(Theme::text) : QColor(Theme::textTertiary));
        painter.drawText(parts[i], Qt::AlignCenter, ReviewPanel::rawValue(mode));
    }
}

void ModePicker::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would go on to the parent, and the release would follow it there instead of
    // coming to this widget.
    event->accept();
}

void ModePicker::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QList<QRect> parts = segments();
    // The place of the release decides, not that of the press. The outer inset and the 1 pixel gap
    // belong to neither segment, so a release there changes nothing. Releasing on the current
    // segment still calls the setter.
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].contains(event->position().toPoint())) {
            m_setMode(i == 0 ? ReviewPanel::Mode::changes : ReviewPanel::Mode::history);
            update();
        }
}

// CountButton

QString CountButton::help(const QString& title, int count)
{
    if (count <= 0)
        return title;
    return title + QStringLiteral(" (") + QString::number(count) + QStringLiteral(" commit")
        + (count == 1 ? QString() : QStringLiteral("s")) + u')';
}

// The tooltip's first text comes from help(), which reads the base's title and m_count. Members
// are initialised in the order of their declaration, so m_count has to stay declared before
// m_tooltip.
CountButton::CountButton(QString title, QString symbol, int count, std::function<void()> action, QWidget* parent)
    : TitledButton(std::move(title), std::move(symbol), std::move(action), parent), m_count(count),
      m_tooltip(tollinTooltip(this, help()))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountButton::setCount(int count)
{
    // An unchanged count costs no new layout and no repaint.
    if (count == m_count)
        return;
    m_count = count;
    m_tooltip->setText(help());
    // The width depends on the number's digits and on whether there is a number at all, so the
    // layout has to ask sizeHint() again; a repaint alone would draw into the old width.
    updateGeometry();
    update();
}

QSize CountButton::sizeHint() const
{
    // Symbol and insets, plus a gap and the number when the count is above 0, but never narrower
    // than `side`. With a symbol 14 wide, no count gives 2 * 7 + 14 = 28; a number 7.5 wide gives
    // 38.5, rounded up to 39.
    qreal width = 2 * inset + ControlStyle::symbolSide(symbolSize);
    if (m_count > 0) {
        QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        width += spacing + QFontMetricsF(font).horizontalAdvance(QString::number(m_count));
    }
    return {std::max(side, int(std::ceil(width))), side};
}

void CountButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(GhostButton::disabledOpacity);
    if (isHovering() && isEnabled())
        ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    const QColor color = m_count > 0 ? QColor(Theme::accent) : QColor(Theme::textSecondary);
    const qreal symbol = ControlStyle::symbolSide(symbolSize);
    QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    font.setStyleStrategy(QFont::PreferDefault);
    const QString number = m_count > 0 ? QString::number(m_count) : QString();
    // Zero without a number, so the gap goes too and the symbol stands alone in the middle.
    const qreal textWidth = number.isEmpty() ? 0 : spacing + QFontMetricsF(font).horizontalAdvance(number);
    // Symbol, gap and number are centred as one group. In a width of 40, with a symbol of 14 and a
    // number of 7, the group is 24 wide, starts at 8, and the number is drawn from 25.
    const qreal left = (width() - symbol - textWidth) / 2;
    ControlStyle::drawSymbol(painter, this->symbol(), QPointF(left + symbol / 2, height() / 2.0), symbolSize, color);
    if (!number.isEmpty()) {
        painter.setFont(font);
        painter.setPen(color);
        // textWidth already includes the gap, so this rectangle is 3 pixels wider than the digits
        // and rounding cannot clip them.
        painter.drawText(QRectF(left + symbol + spacing, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, number);
    }
}

// BranchList

QList<GitBranch> BranchList::shown(const QList<GitBranch>& branches, const QString& filter)
{
    QString needle = filter;
    // Tabs and Unicode space separators count as blank; a line break does not, unlike with
    // QString::trimmed().
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (!needle.isEmpty() && isBlank(needle.front()))
        needle.remove(0, 1);
    while (!needle.isEmpty() && isBlank(needle.back()))
        needle.chop(1);
    needle = needle.toLower();
    // Checked after the trimming, so a filter of spaces alone also shows the whole list.
    if (needle.isEmpty())
        return branches;
    // The order of the input is kept, which lets submit() take the first match as the topmost row.
    // A filter of " Fix " becomes "fix" and finds "hotfix/login".
    QList<GitBranch> result;
    for (const GitBranch& branch : branches)
        if (branch.name.toLower().contains(needle))
            result.append(branch);
    return result;
}

BranchList::BranchList(QString root, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_root(std::move(root)), m_done(std::move(done))
{
    setFixedWidth(listWidth);
    auto* column = Layouts::column(this, 1);
    m_field = new TollinField(QStringLiteral("Find a branch"), QString(), Qt::AlignLeading, [this] { submit(); }, true, this);
    column->addWidget(m_field);
    column->addSpacing(4);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(maximumListHeight);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it. Its layout is set before that call, as QScrollArea expects.
    m_rows = new QWidget;
    m_rowsLayout = Layouts::column(m_rows, 1);
    scroll->setWidget(m_rows);
    // After setWidget(), which turns the filling on.
    m_rows->setAutoFillBackground(false);
    column->addWidget(scroll);
    column->addWidget(new PopupDivider(this));
    column->addWidget(new PopupRow(QStringLiteral("New Branch…"), QStringLiteral("plus"), false, false, std::nullopt, true,
                                   [this] {
                                       // Both are copied to locals because done() may close the
                                       // popover that holds this list; after that call only the
                                       // locals are used.
                                       const QString root = m_root;
                                       const std::function<void()> done = m_done;
                                       // An empty std::function throws when called, so a list made
                                       // without a callback has to skip it.
                                       if (done)
                                           done();
                                       GitActions::newBranch(root);
                                   },
                                   this));
    connect(m_field, &TollinField::textChanged, this, [this] { rebuildRows(); });
    rebuildRows();
    // Started last, since setBranches() needs the field and the rows' layout and the read might
    // end without suspending. The owner keeps the task until it ends.
    m_read.keep(loadBranches(QPointer<BranchList>(this), m_root));
}

// The signal comes after the rebuild, so whoever listens finds the new rows in place.
void BranchList::setBranches(const QList<GitBranch>& branches)
{
    m_branches = branches;
    rebuildRows();
    emit loaded();
}

void BranchList::rebuildRows()
{
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The filter is read again on each rebuild, so text typed before the branches arrived applies
    // to them as well. Each row's closure holds its own copy of the branch and does not depend on
    // m_branches.
    const QList<GitBranch> rows = shown(m_branches, m_field->text());
    for (const GitBranch& branch : rows)
        m_rowsLayout->addWidget(new PopupRow(branch.name, QStringLiteral("arrow.triangle.branch"), branch.isCurrent, false,
                                             relativeShortcut(branch.date), true, [this, branch] { choose(branch); },
                                             m_rows));
    // Takes up spare height below the rows, so that a short list stays at the top.
    m_rowsLayout->addStretch(1);
    // Adds up the rows' hints and 1 pixel for each; the stretch has no widget and is passed over.
    // Three rows of 28 give 87, while ten give 290 and are cut to maximumListHeight, 260, after
    // which the list scrolls.
    int height = 0;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget* widget = m_rowsLayout->itemAt(i)->widget())
            height += widget->sizeHint().height() + 1;
    // The rows' parent is the scroll area's viewport, so the scroll area itself is one step
    // further up.
    if (auto* scroll = qobject_cast<QScrollArea*>(m_rows->parentWidget() ? m_rows->parentWidget()->parentWidget() : nullptr))
        scroll->setFixedHeight(std::min(maximumListHeight, height));
    adjustSize();
}

// Choosing the current branch still calls done() and so can close the popover; only the switch is
// left out.
void BranchList::choose(const GitBranch& branch)
{
    const QString root = m_root;
    const std::function<void()> done = m_done;
    if (done)
        done();
    if (!branch.isCurrent)
        GitActions::switchBranch(branch.name, root);
}

// Runs the same filter as the rows, so it picks what the user sees. With main as the current
// branch, then feature and fix, the filter "f" chooses feature. If nothing but the current branch
// matches, nothing happens and done() is not called.
void BranchList::submit()
{
    for (const GitBranch& branch : shown(m_branches, m_field->text()))
        if (!branch.isCurrent) {
            choose(branch);
            return;
        }
}

// BranchButton

QStringList BranchButton::texts(const RepoStatus& status)
{
    // The summary of changed files is always present and always last, which paintEvent() counts on
    // when it picks colours. Ahead and behind appear only above 0: 2 ahead, 0 behind and 3 files
    // give "↑2" and "· 3 changed".
    QStringList result;
    if (status.ahead > 0)
        result.append(QStringLiteral("↑") + QString::number(status.ahead));
    if (status.behind > 0)
        result.append(QStringLiteral("↓") + QString::number(status.behind));
    result.append(status.files.isEmpty() ? QStringLiteral("· no changes")
                                         : QStringLiteral("· ") + QString::number(status.files.size()) + QStringLiteral(" changed"));
    return result;
}

BranchButton::BranchButton(ReviewPanel& panel, QWidget* parent) : HoverButton(parent), m_panel(panel)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Switch branch or make a new one"));
    // Makes the popover's content on demand. The root comes from the status when there is one,
    // else from the panel.
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        const std::optional<RepoStatus> status = m_panel.status();
        // The callback is held by the list, which could outlive the panel, so it checks a guarded
        // pointer instead of using the reference.
        QPointer<ReviewPanel> panel(&m_panel);
        auto* list = new BranchList(status ? status->root : m_panel.root(), [panel] {
            if (panel)
                panel->setBranchesOpen(false);
        });
        m_list = list;
        return list;
    });
    // A click only changes the panel's state. The panel's signal then runs followOpen(), which
    // presents the popover, so opening the list from elsewhere takes the same path.
    connect(this, &QAbstractButton::clicked, this, [this] { m_panel.setBranchesOpen(true); });
    // A popover that closes by itself has to be reported back, or the panel would go on holding
    // the list as open.
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (!presented)
            m_panel.setBranchesOpen(false);
        update();
    });
    connect(&panel, &ReviewPanel::branchesOpenChanged, this, &BranchButton::followOpen);
    connect(&panel, &ReviewPanel::statusChanged, this, [this] {
        updateGeometry();
        update();
    });
    ControlStyle::followTheme(this);
    // Catches up with a panel whose branch list was already open before the signals were
    // connected.
    followOpen();
}

void BranchButton::followOpen()
{
    m_popover->setPresented(m_panel.branchesOpen());
    update();
}

QSize BranchButton::sizeHint() const
{
    const std::optional<RepoStatus> status = m_panel.status();
    // Without a status the button takes no width, and paintEvent() draws nothing.
    if (!status)
        return {0, height};
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    const QString branch = status->branch.isEmpty() ? QStringLiteral("detached") : status->branch;
    // The name counts for at most 160. A name 200 wide, a chevron of 10 and one text of 60 give 16
    // + 160 + 4 + 10, then 4 + 60, so 254, and 255 with the final 1.
    qreal width = 2 * inset + std::min(maximumBranchWidth, metrics.horizontalAdvance(branch)) + spacing
        + ControlStyle::symbolSide(chevronSize);
    for (const QString& text : texts(*status))
        width += spacing + metrics.horizontalAdvance(text);
    return {int(std::ceil(width)) + 1, height};
}

void BranchButton::paintEvent(QPaintEvent*)
{
    const std::optional<RepoStatus> status = m_panel.status();
    if (!status)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stays lit while the list is open, even when the pointer has moved into the popover.
    const bool lit = isHovering() || m_panel.branchesOpen();
    if (lit)
        ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    const QColor plain = lit ? QColor(Theme::text) : QColor(Theme::textSecondary);
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(plain);
    const QString branch = status->branch.isEmpty() ? QStringLiteral("detached") : status->branch;
    const qreal branchWidth = std::min(maximumBranchWidth, metrics.horizontalAdvance(branch));
    qreal x = inset;
    // One pixel more than the measured width, so rounding does not elide a name that fits. A
    // longer name loses its middle and keeps both ends.
    painter.drawText(QRectF(x, 0, branchWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(branch, Qt::ElideMiddle, branchWidth + 1));
    x += branchWidth + spacing;
    const qreal chevron = ControlStyle::symbolSide(chevronSize);
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.down"), QPointF(x + chevron / 2, height / 2.0), chevronSize, plain);
    x += chevron;
    const QStringList parts = texts(*status);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += spacing;
        // Relies on texts() putting the summary last: it is faint with no changes and orange
        // otherwise, while the arrows keep the button's plain colour.
        const bool summary = i == parts.size() - 1;
        painter.setPen(!summary ? plain : status->files.isEmpty() ? QColor(Theme::textTertiary) : ReviewColors::orange());
        const qreal width = metrics.horizontalAdvance(parts[i]);
        painter.drawText(QRectF(x, 0, width + 1, height), Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        x += width;
    }
}

// MoreMenu

MoreMenu::MoreMenu(QString root, bool hasChanges, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_root(std::move(root)), m_hasChanges(hasChanges), m_done(std::move(done))
{
    setFixedWidth(menuWidth);
    auto* column = Layouts::column(this, 1);
    // Wraps a git action for a row: done() runs first, so the menu can close before the action
    // starts, and the action then gets the root.
    const auto then = [this](std::function<void(const QString&)> action) {
        return [this, action = std::move(action)] {
            const QString root = m_root;
            const std::function<void()> done = m_done;
            if (done)
                done();
            action(root);
        };
    };
    // m_hasChanges is read once here, so this row does not follow changes made while the menu is
    // open.
    column->addWidget(new PopupRow(QStringLiteral("Stash Changes"), QStringLiteral("tray.and.arrow.down"), false, false,
                                   std::nullopt, m_hasChanges, then([](const QString& root) { GitActions::stash(root); }), this));
    column->addWidget(new PopupRow(QStringLiteral("New Branch…"), QStringLiteral("arrow.triangle.branch"), false, false,
                                   std::nullopt, true, then([](const QString& root) { GitActions::newBranch(root); }), this));
    // The stashes have a widget of their own, so they can be cleared, rebuilt or hidden without
    // touching the two rows above.
    m_stashArea = new QWidget(this);
    m_stashLayout = Layouts::column(m_stashArea, 1);
    column->addWidget(m_stashArea);
    rebuildStashes();
    m_read.keep(loadStashes(QPointer<MoreMenu>(this), m_root));
}

void MoreMenu::setStashes(const QList<GitStash>& stashes)
{
    m_stashes = stashes;
    rebuildStashes();
    emit loaded();
}

void MoreMenu::rebuildStashes()
{
    while (QLayoutItem* item = m_stashLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_stashArea->setVisible(!m_stashes.isEmpty());
    // The divider and the heading are left out as well when there are no stashes. The menu is
    // still resized, since it may have shrunk.
    if (m_stashes.isEmpty()) {
        adjustSize();
        return;
    }
    m_stashLayout->addWidget(new PopupDivider(m_stashArea));
    m_stashLayout->addWidget(new PopupSection(QStringLiteral("Stashes: click to apply and remove"), m_stashArea));
    for (const GitStash& stash : std::as_const(m_stashes)) {
        auto* row = new QWidget(m_stashArea);
        auto* line = Layouts::row(row, 2);
        // The stash is captured by value, so the actions of a row do not depend on m_stashes,
        // which the next read replaces.
        const auto then = [this, stash](std::function<void(const GitStash&, const QString&)> action) {
            return [this, stash, action = std::move(action)] {
                const QString root = m_root;
                const std::function<void()> done = m_done;
                if (done)
                    done();
                action(stash, root);
            };
        };
        // The row itself passes true to applyStash(), which removes the stash once applied, as the
        // heading says; "Apply and Keep" passes false. The stretch of 1 gives the message the
        // width that the two buttons leave.
        line->addWidget(new PopupRow(stash.message, QStringLiteral("tray"), false, false, relativeShortcut(stash.date), true,
                                     then([](const GitStash& s, const QString& root) { GitActions::applyStash(s, true, root); }),
                                     row),
                        1);
        line->addWidget(new GhostButton(QStringLiteral("Apply and Keep"), QStringLiteral("doc.on.doc"), false,
                                        then([](const GitStash& s, const QString& root) { GitActions::applyStash(s, false, root); }),
                                        row));
        line->addWidget(new GhostButton(QStringLiteral("Delete"), QStringLiteral("trash"), false,
                                        then([](const GitStash& s, const QString& root) { GitActions::dropStash(s, root); }),
                                        row));
        m_stashLayout->addWidget(row);
    }
    adjustSize();
}

// OperationBanner

int OperationBanner::conflictCount(const RepoStatus& status)
{
    // Both the message and the state of Continue come from this count, so they cannot disagree.
    return int(std::count_if(status.files.cbegin(), status.files.cend(), [](const RepoStatus::File& file) {
        return file.change == RepoStatus::Change::conflicted;
    }));
}

QString OperationBanner::message(const RepoStatus& status)
{
    const QString label = status.operation.value_or(QString());
    // One conflict gives "1 file" and two give "2 files"; at none the text turns to asking for
    // Continue. A status without an operation leaves the part before the dash empty.
    const int conflicts = conflictCount(status);
    if (conflicts > 0)
        return label + QStringLiteral(" — ") + QString::number(conflicts) + QStringLiteral(" file")
            + (conflicts == 1 ? QString() : QStringLiteral("s"))
            + QStringLiteral(" in conflict. Right-click one to pick a side, or edit it and mark it resolved.");
    return label + QStringLiteral(" — no conflicts left. Continue to finish.");
}

OperationBanner::OperationBanner(QWidget* parent)
    : QWidget(parent), m_text(new ReviewText(QString(), -1, QFont::Normal, Theme::text, Qt::ElideRight, this)),
      m_abort(new PanelButton(QStringLiteral("Abort"), false, this)),
      m_continue(new PanelButton(QStringLiteral("Continue"), true, this))
{
    setFixedHeight(height);
    m_text->setMaximumLines(2);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    // The extra 20 on the left is room for the triangle, which paintEvent() draws and the layout
    // knows nothing about.
    row->setContentsMargins(inset + 20, 0, inset, 0);
    row->setSpacing(spacing);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_abort, 0, Qt::AlignVCenter);
    row->addWidget(m_continue, 0, Qt::AlignVCenter);
    // m_status is read at the click, not when connecting, so both buttons act on the status last
    // given to setStatus().
    connect(m_abort, &QAbstractButton::clicked, this, [this] { GitActions::abort(m_status); });
    connect(m_continue, &QAbstractButton::clicked, this, [this] { GitActions::continueOperation(m_status); });
    ControlStyle::followTheme(this);
}

void OperationBanner::setStatus(const RepoStatus& status)
{
    m_status = status;
    m_text->setText(message(status));
    // Continue waits until no file is in conflict; Abort is left enabled throughout.
    m_continue->setEnabled(conflictCount(status) == 0);
    update();
}

QString OperationBanner::text() const
{
    return m_text->text();
}

void OperationBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ControlStyle::faded(ReviewColors::orange(), 0.08));
    const qreal size = ControlStyle::themeFontSize();
    const qreal side = ControlStyle::symbolSide(size);
    // With a symbol 16 wide the triangle covers x 16 to 32, clear of the text that starts at 36.
    ControlStyle::drawSymbol(painter, QStringLiteral("exclamationmark.triangle.fill"), QPointF(inset + side / 2, height / 2.0),
                             size, ReviewColors::orange());
}
