#pragma once

#include "model/sidebar/Place.h"
#include "records/SavedSearch.h"
#include "records/SidebarGroup.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class InlineNameField;
class QMenu;
class PaneState;
class SectionHeader;
class SidebarRow;
class SidebarStore;
class WindowState;

// The renaming state a window's sidebar keeps for its favorite and group
// folder rows (one of each at a time), so it survives a redraw of the rows.
struct SidebarRenaming {
    std::optional<QString> favorite; // the place's url
    std::optional<QUuid> item;
    // Called after a change: the sidebar redraws its sections.
    std::function<void()> changed;
};

// The active pane of the window's selected tab, at the moment of the call.
std::shared_ptr<PaneState> sidebarActivePane(const WindowState& window);

// The folders among dropped paths, in their order (items that are no folder,
// links and what cannot be examined are left out). Waits on the paths' file
// systems: any thread but the main one.
QList<QString> sidebarDroppedFolders(const QList<QString>& paths);
// Finds the folders among dropped paths on "File system waits" and hands
// them, in their order, to `add` on the main thread once the answer is in
// (also when none is a folder), whatever became of the drop's target meanwhile.
void sidebarAddDroppedFolders(const QList<QString>& paths, std::function<void(const QList<QString>& folders)> add);

// A section header that takes dropped folders: the hover fill while files are
// dragged over it, `onDrop` given the dropped paths and answering whether the
// drop is accepted. `help` is its tooltip. Which dropped items are folders
// is asked on the pool, so a header takes any drop of local items and adds
// its folders when the answer comes.
class SectionDropTarget : public QWidget {
    Q_OBJECT
public:
    using Drop = std::function<bool(const QList<QString>& paths)>;

    SectionDropTarget(QWidget* content, Drop onDrop, const QString& help = {}, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isDropTarget() const { return m_isDropTarget; }
    // What a drop of `paths` does (the drop event calls it).
    bool drop(const QList<QString>& paths) { return m_onDrop && m_onDrop(paths); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropTarget(bool target);

    QWidget* m_content;
    Drop m_onDrop;
    bool m_isDropTarget = false;
};

// One favorite: a place row that opens the folder in the active pane, or the
// name field while it is renamed; its menu opens it in a new tab, reveals
// it, renames it and hides or removes it.
class FavoriteRow : public QWidget {
    Q_OBJECT
public:
    FavoriteRow(WindowState& window, Place place, SidebarRenaming& renaming, QWidget* parent = nullptr);
    const Place& place() const { return m_place; }
    SidebarRow* row() const { return m_row; }
    InlineNameField* field() const { return m_field; }

private:
    WindowState& m_window;
    Place m_place;
    SidebarRow* m_row = nullptr;
    InlineNameField* m_field = nullptr;
};

// The Favorites section: its header (which takes dropped folders as new
// favorites), then, unless folded, the Recents row and the favorites.
class FavoritesSection : public QWidget {
    Q_OBJECT
public:
    FavoritesSection(WindowState& window, SectionHeader* header, SidebarRenaming& renaming, QWidget* parent = nullptr);
    SectionDropTarget* headerTarget() const { return m_header; }

private:
    SectionDropTarget* m_header;
};

// A group's header: the title with the add and menu buttons (or the name
// field while the group is renamed), a context menu, and a drop target that
// adds dropped folders to the group.
class GroupHeader : public SectionDropTarget {
    Q_OBJECT
public:
    GroupHeader(WindowState& window, SidebarGroup group, bool isCollapsed, QWidget* parent = nullptr);
    const SidebarGroup& group() const { return m_group; }
    // The title line (the section's drag handle), or the name field's row
    // while the group is renamed.
    QWidget* titleRow() const { return m_titleRow; }
    // The group menu (also the header's menu button).
    void fillMenu(QMenu& menu) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WindowState& m_window;
    SidebarGroup m_group;
    bool m_isRenaming;
    QWidget* m_titleRow = nullptr;
};

// One folder of a group: a place row, or the name field while it is renamed.
class GroupItemRow : public QWidget {
    Q_OBJECT
public:
    GroupItemRow(WindowState& window, SidebarGroup group, SidebarItem item, SidebarRenaming& renaming,
                 QWidget* parent = nullptr);
    SidebarRow* row() const { return m_row; }
    InlineNameField* field() const { return m_field; }
    void fillMenu(QMenu& menu) const;

private:
    WindowState& m_window;
    SidebarGroup m_group;
    SidebarItem m_item;
    SidebarRenaming& m_renaming;
    SidebarRow* m_row = nullptr;
    InlineNameField* m_field = nullptr;
};

// A group's section: its header (the section's drag handle), then, unless
// folded, its folders or the hint "Drag folders here".
class GroupSection : public QWidget {
    Q_OBJECT
public:
    GroupSection(WindowState& window, SidebarGroup group, SidebarRenaming& renaming, QWidget* parent = nullptr);
    GroupHeader* header() const { return m_header; }

private:
    GroupHeader* m_header;
};

// One saved search: a listing row that runs it in the active pane, or the
// name field while it is renamed.
class SavedSearchRow : public QWidget {
    Q_OBJECT
public:
    SavedSearchRow(WindowState& window, SavedSearch saved, QWidget* parent = nullptr);
    void fillMenu(QMenu& menu) const;
    QWidget* row() const { return m_row; }
    InlineNameField* field() const { return m_field; }

private:
    WindowState& m_window;
    SavedSearch m_saved;
    QWidget* m_row = nullptr;
    InlineNameField* m_field = nullptr;
};

// The Searches section: the header, then, unless folded, one row per saved search.
class SearchesSection : public QWidget {
    Q_OBJECT
public:
    SearchesSection(WindowState& window, SectionHeader* header, QWidget* parent = nullptr);
};
