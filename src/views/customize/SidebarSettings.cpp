/*
 * Builds the page that edits the shared `SidebarStore`, in three cards for section switches,
 * favorites and groups. Controls call the store; its change signals lead to `showSectionFlags`,
 * `showFavorites` or `showGroups`, which reread the store and update the cards. Favorite rows are
 * made anew on each such pass, while group rows are reused by id through `m_groupRows`. Making a
 * group departs from that path: `makeGroup` holds `showGroups` back until it knows the new id,
 * then calls it itself.
 */
#include "views/customize/SidebarSettings.h"

#include "model/commands/KeyboardShortcut.h"
#include "model/palette/PaletteState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/sidebar/StandardFolders.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/fields/FolderPicker.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/GroupSettingsRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// One of the five section switches: its row and the store's flag behind it.
struct SidebarSectionFlag {
    const char16_t* symbol;
    const char16_t* title;
    const char16_t* subtitle;
    // Pointers to the store's getter, setter and signal let one loop build and connect the
    // switches without a branch for each section.
    bool (SidebarStore::*value)() const;
    void (SidebarStore::*set)(bool);
    void (SidebarStore::*changed)();
};

// The order here is the order of the switches on the page. `showSectionFlags` pairs `m_switches`
// with this table by index, so the constructor must append one switch per entry, in the same
// order.
const SidebarSectionFlag sidebarSectionFlags[] = {
    {u"star", u"Favorites", u"Home, Desktop and the rest, plus folders you add", &SidebarStore::showFavorites,
     &SidebarStore::setShowFavorites, &SidebarStore::showFavoritesChanged},
    {u"clock", u"Recent", u"The folders you visit most", &SidebarStore::showRecent, &SidebarStore::setShowRecent,
     &SidebarStore::showRecentChanged},
    {u"icloud", u"Cloud", u"Google Drive, OneDrive, Dropbox…", &SidebarStore::showCloud,
     &SidebarStore::setShowCloud, &SidebarStore::showCloudChanged},
    {u"externaldrive", u"Locations", u"Disks and mounted volumes", &SidebarStore::showLocations,
     &SidebarStore::setShowLocations, &SidebarStore::showLocationsChanged},
    {u"tag", u"Tags", u"Color tags; click one to see what has it", &SidebarStore::showTags,
     &SidebarStore::setShowTags, &SidebarStore::showTagsChanged},
};

// "Add Folder…": the accent-coloured plus and text across the whole row.
class AddFolderButton : public HoverButton {
public:
    explicit AddFolderButton(QWidget* parent = nullptr) : HoverButton(parent)
    {
        setAccessibleName(title());
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ControlStyle::followTheme(this);
    }

    static QString title() { return QStringLiteral("Add Folder…"); }

    // The width is only a starting point: the expanding policy stretches the button across the
    // card, while the fixed one holds it at `addRowHeight`.
    QSize sizeHint() const override { return {200, SidebarSettings::addRowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = ControlStyle::symbolSide(ControlStyle::themeFontSize());
        const qreal middle = height() / 2.0;
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(SettingsRow::inset + side / 2, middle),
                                 ControlStyle::themeFontSize(), Theme::accent);
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize()));
        painter.setPen(QColor(Theme::accent));
        // With a symbol side of 16, the plus is centred at 14 + 8 = 22 and the text starts at 14 +
        // 16 + 6 = 36; a button 300 wide leaves the text 300 - 36 - 14 = 250.
        const qreal left = SettingsRow::inset + side + 6;
        painter.drawText(QRectF(left, 0, width() - left - SettingsRow::inset, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title());
    }
};

// The hint shown while there is no group.
QWidget* makeGroupsHint()
{
    auto* hint = new QWidget;
    hint->setMinimumHeight(SidebarSettings::hintHeight);
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(SettingsRow::inset, 0, SettingsRow::inset, 0);
    row->setSpacing(SidebarSettings::hintSpacing);
    row->addWidget(new SettingsSymbol(QStringLiteral("square.stack.3d.up"), SidebarSettings::hintSymbolSize,
                                      Theme::textTertiary, hint),
                   0, Qt::AlignVCenter);
    row->addWidget(new SettingsLabel(QStringLiteral("Groups collect folders you use together, under a name of your own."),
                                     0, QFont::Normal, Theme::textSecondary, SettingsLabel::Lines::wrap, hint),
                   1, Qt::AlignVCenter);
    return hint;
}

} // namespace

// The base class is initialized before `m_place`, so it reads the name and path before `place` is
// moved from.
CustomFavoriteRow::CustomFavoriteRow(Place place, QWidget* parent)
    : SettingsRow(QStringLiteral("folder"), Theme::accent, place.name, PaletteState::abbreviate(place.url), minimumHeight,
                  parent)
    , m_place(std::move(place))
{
    // The callback captures its own copy of the path rather than the row, because a change of the
    // favorites makes `showFavorites` replace this row.
    const QString url = m_place.url;
    m_remove = new GhostButton(QStringLiteral("Remove from Favorites"), QStringLiteral("minus.circle"), false,
                               [url] { SidebarStore::shared().removeFavorite(url); });
    addTrailing(m_remove);
}

SidebarSettings::SidebarSettings(WindowState& window, QWidget* parent) : QWidget(parent), m_window(&window)
{
    SidebarStore& store = SidebarStore::shared();
    auto* column = Layouts::column(this, sectionSpacing);

    m_sections = new SettingsSection(QStringLiteral("Sections"),
                                     QStringLiteral("Click a section's title in the sidebar to fold it away."), this);
    for (const SidebarSectionFlag& flag : sidebarSectionFlags) {
        const auto set = flag.set;
        auto* row = new SwitchRow(QString::fromUtf16(flag.symbol), QString::fromUtf16(flag.title),
                                  QString::fromUtf16(flag.subtitle), (store.*flag.value)(), [set](bool on) {
                                      // The flag's setter only stores (telling observers of a real change); the page saves.
                                      SidebarStore& sidebar = SidebarStore::shared();
                                      (sidebar.*set)(on);
                                      sidebar.save();
                                  });
        m_sections->addRow(row);
        m_switches.append(row);
        // One slot serves all the flags: it rereads the whole table, so it needs no word of which
        // flag changed.
        connect(&store, flag.changed, this, &SidebarSettings::showSectionFlags);
    }
    column->addWidget(m_sections);

    m_favorites = new SettingsSection(
        QStringLiteral("Favorites"),
        QStringLiteral("Drag favorites in the sidebar to reorder them, and right-click one to rename it. Drop a folder "
                       "on the Favorites title to add it."),
        this);
    // Made without a parent; the first `showFavorites` hands it to the card through `setRows`, and
    // later passes include it again so that it is not deleted.
    auto* addFolder = new AddFolderButton;
    m_addFolder = addFolder;
    connect(m_addFolder, &QAbstractButton::clicked, this, &SidebarSettings::addFolders);
    column->addWidget(m_favorites);
    // Added folders, order, names and hidden state all shape the same list, so each of these
    // changes rebuilds it.
    for (auto signal : {&SidebarStore::customFavoritesChanged, &SidebarStore::favoriteOrderChanged,
                        &SidebarStore::favoriteNamesChanged, &SidebarStore::hiddenFavoritesChanged})
        connect(&store, signal, this, &SidebarSettings::showFavorites);
    connect(&StandardFolders::shared(), &StandardFolders::changed, this, &SidebarSettings::showFavorites);

    m_groups = new SettingsSection(
        QStringLiteral("Groups"),
        QStringLiteral("Add folders by right-clicking them ▸ Add to Sidebar, with %1, or by dragging them onto a group "
                       "in the sidebar.")
            .arg(KeyboardShortcut(U't', EventModifier::control | EventModifier::command).displayString()),
        this);
    m_newGroup = new SmallButton(QStringLiteral("New Group"), QStringLiteral("plus"), [this] { makeGroup(); });
    m_groups->setAccessory(m_newGroup);
    // Parentless as well until the first `showGroups` places it in the card.
    m_groupsHint = makeGroupsHint();
    column->addWidget(m_groups);
    connect(&store, &SidebarStore::groupsChanged, this, &SidebarSettings::showGroups);
    column->addStretch(1);

    // The signals only report later changes, so the first state is filled in here. This comes last
    // because these methods use the sections, `m_addFolder` and `m_groupsHint` made above.
    showSectionFlags();
    showFavorites();
    showGroups();
}

// Matches the exact title, and returns null when no switch has it.
SwitchRow* SidebarSettings::sectionSwitch(const QString& title) const
{
    for (SwitchRow* row : m_switches) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}

QList<QWidget*> SidebarSettings::favoriteRows() const
{
    QList<QWidget*> rows = m_favorites->rows();
    rows.removeAll(m_addFolder);
    return rows;
}

QList<GroupSettingsRow*> SidebarSettings::groupRows() const
{
    QList<GroupSettingsRow*> rows;
    for (QWidget* row : m_groups->rows()) {
        // The card also holds the hint, which is a plain QWidget; the cast drops it.
        if (auto* group = qobject_cast<GroupSettingsRow*>(row))
            rows.append(group);
    }
    return rows;
}

bool SidebarSettings::showsGroupsHint() const
{
    // `isHidden` tells whether the hint itself was hidden, so the answer also holds while the page
    // is not on screen, where `isVisible` would be false.
    return !m_groupsHint->isHidden();
}

void SidebarSettings::showSectionFlags()
{
    const SidebarStore& store = SidebarStore::shared();
    for (qsizetype index = 0; index < m_switches.size(); ++index)
        m_switches[index]->setOn((store.*sidebarSectionFlags[index].value)());
    // Without its section in the sidebar, the Favorites list stands faded and still.
    const bool shown = store.showFavorites();
    ControlStyle::setFade(m_favorites, shown ? 1.0 : disabledFavoritesOpacity);
    // The fade only changes the look; disabling the section also disables its children, "Add
    // Folder…" included.
    m_favorites->setEnabled(shown);
}

void SidebarSettings::showFavorites()
{
    const SidebarStore& store = SidebarStore::shared();
    QList<QWidget*> rows;
    for (const Place& place : store.allFavorites()) {
        // Added and hidden favorites are looked up by the standardized path, while the rows and
        // their actions work with the path as the place gives it.
        const QString key = SidebarStore::standardized(place.url);
        if (store.customFavorites().contains(key)) {
            rows.append(new CustomFavoriteRow(place));
            continue;
        }
        const QString url = place.url;
        // The switch shows the reverse of the store's state: on means not hidden, so switching it
        // off calls `setHidden(true, url)`.
        rows.append(new SwitchRow(place.symbol, place.name, PaletteState::abbreviate(place.url),
                                  !store.hiddenFavorites().contains(key),
                                  [url](bool on) { SidebarStore::shared().setHidden(!on, url); }));
    }
    rows.append(m_addFolder);
    // Only `m_addFolder` carries over from the previous list. The old favorite rows are not in
    // `rows`, so `setRows` hides them and deletes them on a later turn, which lets a row's own
    // control set off this rebuild.
    m_favorites->setRows(rows);
}

void SidebarSettings::showGroups()
{
    // A change signal sent while `makeGroup` is still waiting for the id is dropped here;
    // `makeGroup` calls this method again afterwards.
    if (m_makingGroup)
        return;
    const QList<SidebarGroup>& groups = SidebarStore::shared().groups();
    // The hint stays in the card, shown only while there is no group.
    QList<QWidget*> rows{m_groupsHint};
    // Collects the rows still in use and then replaces `m_groupRows`. The map must not keep the
    // row of a removed group, since `setRows` deletes it and a later lookup would return a
    // dangling pointer.
    QHash<QUuid, GroupSettingsRow*> kept;
    for (const SidebarGroup& group : groups) {
        // An empty `m_newGroupID` equals no id, so no row starts editing until "New Group" has
        // been used on this page.
        const bool startEditing = m_newGroupID == group.id;
        GroupSettingsRow* row = m_groupRows.value(group.id);
        if (row) {
            // Reusing the row keeps its widget state when the groups change; only the group's data
            // and the editing flag are refreshed.
            row->setGroup(group);
            row->setStartEditing(startEditing);
        } else if (m_window) {
            row = new GroupSettingsRow(*m_window, group, startEditing);
        }
        // Null only when the group has no row yet and the window is already gone, as `m_window` is
        // a QPointer; such a group is left out.
        if (!row)
            continue;
        kept.insert(group.id, row);
        rows.append(row);
    }
    m_groupRows = kept;
    m_groups->setRows(rows);
    // Must follow `setRows`, which shows each row it is given and so would bring the hint back
    // beside existing groups.
    m_groupsHint->setVisible(groups.isEmpty());
}

void SidebarSettings::addFolders()
{
    const QStringList folders = FolderPicker::choose(window(), QStringLiteral("Add to Favorites"));
    // With nothing chosen the store is left untouched. Otherwise the new rows arrive through the
    // store's signals, not from here.
    if (!folders.isEmpty())
        SidebarStore::shared().addFavorites(folders);
}

void SidebarSettings::makeGroup()
{
    // The row is made once the id is known, so that it is the one that takes the keyboard.
    m_makingGroup = true;
    const QUuid id = SidebarStore::shared().newGroup(QStringLiteral("New Group"), {}, false);
    m_makingGroup = false;
    // Set before `showGroups`, which compares it with each group's id to pick the row that starts
    // editing. It stays set afterwards, so later passes keep marking the same group until another
    // one is made.
    m_newGroupID = id;
    showGroups();
}
