/*
 * Draws one sidebar folder group in the settings and sends edits to the shared SidebarStore. The
 * row changes no group data itself: buttons and the name field call the store, whose groupsChanged
 * signal leads through showGroup to setGroup, which replaces the row's copy in m_group and redraws
 * what differs. The name field reports gaining and losing the keyboard; losing it commits the
 * name, and both decide whether the action buttons show. The folder list exists just while the row
 * is open and is rebuilt from m_group when its items change.
 */
#include "views/customize/GroupSettingsRow.h"

#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/Delay.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// The chevron that folds a group's list open and shut: pointing right while
// folded, turned a quarter clockwise (down) while open.
class GroupDisclosure : public HoverButton {
public:
    explicit GroupDisclosure(QWidget* parent) : HoverButton(parent), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(GroupSettingsRow::disclosureSide, GroupSettingsRow::disclosureSide);
        setFocusPolicy(Qt::NoFocus);
        m_turn->setDuration(int(GroupSettingsRow::disclosureAnimation.count()));
        m_turn->setEasingCurve(QEasingCurve::OutCubic);
        // The angle is kept apart from the animation, so painting and the next turn can both read
        // where the chevron stands now.
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_angle = value.toReal();
            update();
        });
        ControlStyle::followTheme(this, [this] { update(); });
    }

    // Turns from the angle on screen, not from the opposite end, so a quick second click doesn't
    // make the chevron jump. Closed again at 40 degrees, it runs from 40 back to 0, still over the
    // full animation time.
    void setOpen(bool open)
    {
        m_turn->stop();
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(open ? 90.0 : 0.0);
        m_turn->start();
    }
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // The origin moves to the middle before the rotation, so the symbol, drawn at (0, 0),
        // turns about its own centre instead of swinging round the corner. With y pointing down, a
        // positive angle turns it clockwise.
        painter.translate(centre);
        painter.rotate(m_angle);
        ControlStyle::drawSymbol(painter, QStringLiteral("chevron.right"), QPointF(0, 0), GroupSettingsRow::disclosureSize,
                                 Theme::textTertiary);
    }

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};

// A ghost button that keeps its place in the row while it is not shown.
GhostButton* keepingPlace(GhostButton* button)
{
    // Without the retained size, a hidden button would give its width back to the layout, and the
    // texts beside it would shift each time the pointer came or went.
    QSizePolicy keep = button->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    button->setSizePolicy(keep);
    return button;
}

} // namespace

// FolderRow

FolderRow::FolderRow(SidebarItem item, std::function<void()> onRemove, QWidget* parent)
    : HoverWidget(parent), m_item(std::move(item))
{
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(leadingInset, 0, trailingInset, 0);
    row->setSpacing(spacing);
    auto* symbol = new SettingsSymbol(QStringLiteral("folder"), symbolSize, Theme::textSecondary, this);
    symbol->setFixedWidth(16);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    // Read from m_item, since the constructor's `item` has already been moved from.
    auto* name = new SettingsLabel(m_item.displayName(), 0, QFont::Normal, Theme::text, SettingsLabel::Lines::one, this);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(name, 0, Qt::AlignVCenter);
    m_parent = new SettingsLabel(parentText(m_item.path), -1, QFont::Normal, Theme::textTertiary,
                                 SettingsLabel::Lines::one, this);
    // A path too long for the row loses its beginning, so the nearest folders, which tell two
    // like-named items apart, stay readable. The label also takes all the spare width, which
    // pushes the remove button to the right edge.
    m_parent->setElideMode(Qt::ElideLeft);
    row->addWidget(m_parent, 1, Qt::AlignVCenter);
    m_remove = keepingPlace(new GhostButton(QStringLiteral("Remove from Group"), QStringLiteral("xmark"), false,
                                            std::move(onRemove), this));
    // Hidden until hoverChanged shows it; its place in the row stays reserved.
    m_remove->hide();
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    ControlStyle::followTheme(this, [this] { update(); });
}

// Shortening comes last, because it makes text for display while the parent is taken from the full
// path. With /home/u as the home folder, /home/u/Code/app gives "~/Code".
QString FolderRow::parentText(const QString& path)
{
    return PaletteState::abbreviate(Paths::parent(Paths::normalized(path)));
}

void FolderRow::hoverChanged()
{
    m_remove->setVisible(isHovering());
}

void FolderRow::paintEvent(QPaintEvent*)
{
    if (!isHovering())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::hover));
}

// GroupNameField

GroupNameField::GroupNameField(const QString& name, QWidget* parent) : QLineEdit(name, parent)
{
    // The frame and the Mac focus ring are both switched off because paintEvent draws the field's
    // own outline.
    setFrame(false);
    setPlaceholderText(QStringLiteral("Group name"));
    setFixedHeight(fieldHeight);
    setTextMargins(inset, 0, inset, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    restyle();
    ControlStyle::followTheme(this, [this] { restyle(); });
}

// Runs at construction and after each theme change. The palette is read after styleBareField, so
// the selection colours are added to what that call has set rather than being replaced by it.
void GroupNameField::restyle()
{
    ControlStyle::styleBareField(*this, QFont::Medium);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, ControlStyle::faded(Theme::accent, 0.35));
    palette.setColor(QPalette::HighlightedText, Theme::text);
    setPalette(palette);
    update();
}

void GroupNameField::focusInEvent(QFocusEvent* event)
{
    // The base class goes first and the signal last, so the listener, which asks hasFocus to
    // decide on the action buttons, runs once the field has finished taking the keyboard. The
    // repaint is for the background and outline that depend on focus.
    QLineEdit::focusInEvent(event);
    update();
    emit editingBegan();
}

void GroupNameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
    // A popup of the field's own (its context menu) leaves it editing.
    if (event->reason() != Qt::PopupFocusReason)
        emit editingEnded();
}

void GroupNameField::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the one on the number pad. The key is not passed on to QLineEdit; moving the
    // focus away triggers focusOutEvent, whose editingEnded signal does the committing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Losing the keyboard commits. It goes to the nearest surrounding
        // widget that takes it (the sheet): left to nothing, the sheet's host
        // would hand it straight back to the field.
        QWidget* host = parentWidget();
        // Climbs past parents that refuse focus, such as plain container widgets with the default
        // policy. With none left, the field simply gives up its focus.
        while (host && host->focusPolicy() == Qt::NoFocus)
            host = host->parentWidget();
        if (host)
            host->setFocus(Qt::OtherFocusReason);
        else
            clearFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GroupNameField::paintEvent(QPaintEvent* event)
{
    // Painted before the base class call, since the filled shape would otherwise cover the text
    // and cursor.
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), radius, Theme::background);
        ControlStyle::strokeInside(painter, rect(), radius, Theme::accent);
    }
    QLineEdit::paintEvent(event);
}

// GroupSettingsRow

GroupSettingsRow::GroupSettingsRow(WindowState& window, SidebarGroup group, bool startEditing, QWidget* parent)
    : HoverWidget(parent), m_window(&window), m_group(std::move(group)), m_startEditing(startEditing)
{
    auto* column = Layouts::column(this);

    auto* header = new QWidget(this);
    header->setMinimumHeight(headerHeight);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(leadingInset, 0, trailingInset, 0);
    line->setSpacing(spacing);
    auto* disclosure = new GroupDisclosure(header);
    // Held as a plain QAbstractButton, because GroupDisclosure is known in this source file alone;
    // setExpanded casts it back.
    m_disclosure = disclosure;
    tollinTooltip(m_disclosure, QStringLiteral("Show the folders in this group"));
    connect(m_disclosure, &QAbstractButton::clicked, this, [this] { setExpanded(!m_isExpanded); });
    line->addWidget(m_disclosure, 0, Qt::AlignVCenter);
    m_name = new GroupNameField(m_group.name, header);
    connect(m_name, &GroupNameField::editingBegan, this, &GroupSettingsRow::showActions);
    connect(m_name, &GroupNameField::editingEnded, this, &GroupSettingsRow::endEditing);
    line->addWidget(m_name, 1, Qt::AlignVCenter);
    m_count = new SettingsLabel(QString(), -1, QFont::Normal, Theme::textTertiary, SettingsLabel::Lines::wrap, header);
    m_count->setWordWrap(false); // never shortened
    line->addWidget(m_count, 0, Qt::AlignVCenter);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    // The actions capture the id by value and need nothing else from the row. The id stays right
    // while m_group is replaced, as showGroup takes over just the group with the same id.
    const QUuid id = m_group.id;
    m_moveUp = keepingPlace(new GhostButton(QStringLiteral("Move Up"), QStringLiteral("arrow.up"), false,
                                            [id] { SidebarStore::shared().moveGroup(id, -1); }, header));
    m_moveDown = keepingPlace(new GhostButton(QStringLiteral("Move Down"), QStringLiteral("arrow.down"), false,
                                              [id] { SidebarStore::shared().moveGroup(id, 1); }, header));
    m_delete = keepingPlace(new GhostButton(QStringLiteral("Delete Group"), QStringLiteral("trash"), false,
                                            [id] { SidebarStore::shared().deleteGroup(id); }, header));
    actions->addWidget(m_moveUp);
    actions->addWidget(m_moveDown);
    actions->addWidget(m_delete);
    line->addLayout(actions);
    column->addWidget(header);

    m_list = new QWidget(this);
    m_listRows = new QVBoxLayout(m_list);
    m_listRows->setContentsMargins(0, 0, 0, listBottomInset);
    m_listRows->setSpacing(0);
    m_list->hide();
    column->addWidget(m_list);

    // Connected to the store directly, so a change made anywhere reaches this row. The two calls
    // that follow need every widget above to exist: showGroup sets the count and the move buttons,
    // and showActions hides the actions unless the pointer is here.
    connect(&SidebarStore::shared(), &SidebarStore::groupsChanged, this, &GroupSettingsRow::showGroup);
    connect(&window, &WindowState::sessionChanged, this, &GroupSettingsRow::refreshAddTitle);
    showGroup();
    showActions();
}

// Defined here, where Delay is a complete type; the header only declares it, and the unique_ptr
// holding one needs the full type to destroy it.
GroupSettingsRow::~GroupSettingsRow() = default;

// Zero takes the plural too: "0 folders".
QString GroupSettingsRow::countText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("1 folder");
    return QString::number(count) + QStringLiteral(" folders");
}

// "/home/u/Code" gives "Add Code". The root has no last component, so its title is "Add /".
QString GroupSettingsRow::addTitle(const QString& folder)
{
    const QString name = Paths::fileName(Paths::normalized(folder));
    return QStringLiteral("Add ") + (name.isEmpty() ? QStringLiteral("/") : name);
}

void GroupSettingsRow::setGroup(const SidebarGroup& group)
{
    // Compared before m_group is overwritten, else nothing would ever differ. A rename or a move
    // thus leaves the open list's widgets alone.
    const bool itemsChanged = group.items != m_group.items;
    m_group = group;
    // A name changed elsewhere shows unless the user is typing one.
    if (!m_name->hasFocus() && m_name->text() != m_group.name)
        m_name->setText(m_group.name);
    m_count->setText(countText(m_group.items.size()));
    if (itemsChanged)
        showFolders();
}

// The signal doesn't say which group changed, so the row looks itself up by id. When the store no
// longer lists the group, the row keeps its last copy, and the count below is still set from that.
void GroupSettingsRow::showGroup()
{
    const QList<SidebarGroup>& groups = SidebarStore::shared().groups();
    for (const SidebarGroup& group : groups) {
        if (group.id == m_group.id) {
            setGroup(group);
            break;
        }
    }
    m_count->setText(countText(m_group.items.size()));
    // The buttons follow the store's list of groups, not the sidebar's order of sections.
    m_moveUp->setEnabled(!groups.isEmpty() && groups.first().id != m_group.id);
    // With groups A, B and C, A can't move up and C can't move down; a sole group is both first
    // and last, so both buttons are off.
    m_moveDown->setEnabled(!groups.isEmpty() && groups.last().id != m_group.id);
}

// Trimming serves the emptiness test alone: a name of nothing but spaces is refused, while "Work "
// differs from "Work" and is handed to the store as typed.
void GroupSettingsRow::commit()
{
    const QString typed = m_name->text();
    if (SidebarStore::trimmedName(typed).isEmpty()) {
        m_name->setText(m_group.name);
        return;
    }
    if (typed == m_group.name)
        return;
    SidebarStore::shared().renameGroup(m_group.id, typed);
}

void GroupSettingsRow::endEditing()
{
    // Comes before the field is reset, so that a new name the store has already reported back is
    // in m_group by then. Resetting first would throw away what was typed.
    commit();
    // Editing over, the field shows the name the store keeps.
    if (!m_name->hasFocus())
        m_name->setText(m_group.name);
    showActions();
}

bool GroupSettingsRow::isEditing() const
{
    return m_name->hasFocus();
}

bool GroupSettingsRow::actionsShown() const
{
    return isHovering() || isEditing();
}

void GroupSettingsRow::showActions()
{
    const bool shown = actionsShown();
    for (GhostButton* button : {m_moveUp, m_moveDown, m_delete})
        button->setVisible(shown);
}

// The flag is set before showFolders, which reads it to decide whether to build rows or just clear
// them. The list becomes visible once its rows are there.
void GroupSettingsRow::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    static_cast<GroupDisclosure*>(m_disclosure)->setOpen(expanded);
    tollinTooltip(m_disclosure, expanded ? QStringLiteral("Hide the folders in this group")
                                         : QStringLiteral("Show the folders in this group"));
    showFolders();
    m_list->setVisible(expanded);
}

void GroupSettingsRow::showFolders()
{
    // A click on a folder's remove button or on the add button can lead back here through the
    // store's signal. Widgets are therefore hidden now and deleted later, since deleting one at
    // once could destroy the button whose click is still being handled. The layout item is ours
    // after takeAt and can go immediately.
    while (QLayoutItem* item = m_listRows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old add button goes with its line, so the pointer is cleared before refreshAddTitle
    // could use it. It stays null while folded.
    m_add = nullptr;
    if (!m_isExpanded)
        return;
    const QUuid groupID = m_group.id;
    for (const SidebarItem& item : std::as_const(m_group.items)) {
        // Both ids are copied into the remove action, which outlives this loop and may run after
        // m_group has been replaced.
        const QUuid itemID = item.id;
        auto* row = new FolderRow(item, [itemID, groupID] { SidebarStore::shared().remove(itemID, groupID); }, m_list);
        m_listRows->addWidget(row);
        row->show();
    }
    auto* addLine = new QWidget(m_list);
    auto* addRow = new QHBoxLayout(addLine);
    addRow->setContentsMargins(FolderRow::leadingInset, addButtonInset, 0, addButtonInset);
    m_add = new SmallButton(addTitle(activeFolder()), QStringLiteral("plus"), [this, groupID] {
        // The folder shown at the moment of the click.
        SidebarStore::shared().add({activeFolder()}, groupID);
    }, addLine);
    addRow->addWidget(m_add, 0, Qt::AlignLeft | Qt::AlignVCenter);
    addRow->addStretch(1);
    m_listRows->addWidget(addLine);
    addLine->show();
}

QString GroupSettingsRow::activeFolder() const
{
    // m_window is a QPointer and turns null if the window is destroyed before this row. A window
    // without an active tab, or a tab without an active pane, falls back to the root as well.
    if (!m_window)
        return QStringLiteral("/");
    const WindowState::Tab tab = m_window->activeTab();
    const auto pane = tab ? tab->activePane() : nullptr;
    return pane ? pane->url() : QStringLiteral("/");
}

// Follows the window's session, so the button names the folder a click would add. Folded, there is
// no button to retitle.
void GroupSettingsRow::refreshAddTitle()
{
    if (m_add)
        m_add->setTitle(addTitle(activeFolder()));
}

QList<FolderRow*> GroupSettingsRow::folderRows() const
{
    QList<FolderRow*> rows;
    for (int index = 0; index < m_listRows->count(); ++index) {
        // The last entry of an open list is the line with the add button; the cast skips it.
        if (auto* row = qobject_cast<FolderRow*>(m_listRows->itemAt(index)->widget()))
            rows.append(row);
    }
    return rows;
}

void GroupSettingsRow::hoverChanged()
{
    showActions();
}

void GroupSettingsRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again each time the page reappears, but the name takes the keyboard on the
    // first one at most. A later setStartEditing(true) therefore has no effect.
    if (m_wasShown)
        return;
    m_wasShown = true;
    if (!m_startEditing)
        return;
    // A group just made: its name can be typed over at once.
    m_focusDelay = Delay::make();
    m_focusDelay->start(focusDelay, [this] {
        // Asked again after the wait, as the request may have been withdrawn through
        // setStartEditing or the row hidden meanwhile.
        if (!m_startEditing || !isVisible())
            return;
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
    });
}
