#pragma once

#include "model/sidebar/Place.h"
#include "views/customize/SettingsRow.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class GhostButton;
class GroupSettingsRow;
class QAbstractButton;
class SettingsSection;
class SmallButton;
class SwitchRow;
class WindowState;

// A folder the user added as a favorite, on the Sidebar page: its name and
// path, and a button that takes it off the favorites at once (the folder
// itself stays).
class CustomFavoriteRow : public SettingsRow {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 48;

    explicit CustomFavoriteRow(Place place, QWidget* parent = nullptr);

    const Place& place() const { return m_place; }
    GhostButton* removeButton() const { return m_remove; }

private:
    Place m_place;
    GhostButton* m_remove;
};

// The Sidebar page of the settings sheet: which of the sidebar's sections are
// shown, every favorite (a switch for each built-in one, a row with a remove
// button for each added one) with "Add Folder…", and the folder groups with
// "New Group". It keeps nothing of the sidebar's: it shows
// `SidebarStore::shared()`, follows every change of it, and each control acts
// on the store at once, which saves and redraws every window's sidebar.
class SidebarSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int sectionSpacing = 22;
    static constexpr qreal disabledFavoritesOpacity = 0.45;
    static constexpr int addRowHeight = 40;
    static constexpr int hintHeight = 52;
    static constexpr int hintSpacing = 10;
    static constexpr qreal hintSymbolSize = 14;

    explicit SidebarSettings(WindowState& window, QWidget* parent = nullptr);

    SettingsSection* sectionsSection() const { return m_sections; }
    SettingsSection* favoritesSection() const { return m_favorites; }
    SettingsSection* groupsSection() const { return m_groups; }
    // The switch row titled `title` among the section switches.
    SwitchRow* sectionSwitch(const QString& title) const;
    // The rows of the favorites, in order, without "Add Folder…".
    QList<QWidget*> favoriteRows() const;
    QAbstractButton* addFolderButton() const { return m_addFolder; }
    SmallButton* newGroupButton() const { return m_newGroup; }
    // The group rows, in the store's order of groups.
    QList<GroupSettingsRow*> groupRows() const;
    // Whether the hint of an empty list of groups is shown.
    bool showsGroupsHint() const;
    // The group last made by "New Group" on this page.
    const std::optional<QUuid>& newGroup() const { return m_newGroupID; }

    // "Add Folder…": asks for folders and adds them as favorites.
    void addFolders();
    // "New Group": makes a group named "New Group" whose name field then takes the keyboard.
    void makeGroup();

private:
    void showSectionFlags();
    void showFavorites();
    void showGroups();

    QPointer<WindowState> m_window;
    SettingsSection* m_sections;
    QList<SwitchRow*> m_switches;
    SettingsSection* m_favorites;
    QAbstractButton* m_addFolder;
    SettingsSection* m_groups;
    SmallButton* m_newGroup;
    QWidget* m_groupsHint;
    QHash<QUuid, GroupSettingsRow*> m_groupRows;
    std::optional<QUuid> m_newGroupID;
    bool m_makingGroup = false;
};
