/*
 * Builds the sidebar's favorites, group and saved-search sections, with their rows, from what
 * SidebarStore holds when the constructors run. A section adds its header first, stops there if it
 * is collapsed, and otherwise hands its rows to a reorder list whose callback writes the new order
 * to the store. An item row is built either as a name field or as a clickable row, depending on
 * the rename state at that moment. Callbacks change the store, the window or the shared
 * SidebarRenaming, not the widgets, so a new name, order or fold state appears once the widgets
 * are built again. Drops and menus handled here run under a SidebarEventGuard, which holds that
 * rebuild back.
 */
#include "views/sidebar/SidebarSections.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileDragWatcher.h"
#include "platform/desktop/ShowInFinder.h"
#include "services/themes/Theme.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/sidebar/AddToSidebarMenu.h"
#include "views/sidebar/InlineNameField.h"
#include "views/sidebar/SectionHeader.h"
#include "views/sidebar/SidebarFooter.h"
#include "views/sidebar/SidebarReorder.h"
#include "views/sidebar/SidebarRows.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrentRun>

// Row callbacks call this each time they run instead of keeping a pane, so they act on the pane
// that is active at the click, not the one at construction. Neither the tab nor the pane is
// checked for null: the window must have an active tab.
std::shared_ptr<PaneState> sidebarActivePane(const WindowState& window)
{
    return window.activeTab()->activePane();
}

// Touches the disk for each path, so it belongs on a worker thread. Order and duplicates are kept.
// Given a folder /a/docs, a file /a/x.txt and a link /a/l to docs, it returns only /a/docs.
QList<QString> sidebarDroppedFolders(const QList<QString>& paths)
{
    QList<QString> folders;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // exists() and isDir() follow links, so a link to a folder would pass both; isSymLink() is
        // what keeps it out.
        if (info.exists() && info.isDir() && !info.isSymLink())
            folders.append(path);
    }
    return folders;
}

// Returns before the paths are checked, since a file query on a slow volume can block. The worker
// gets its own copy of `paths`, and `add` later receives the folders among them, which may be an
// empty list. Callers therefore can't use the outcome to answer the drop event.
void sidebarAddDroppedFolders(const QList<QString>& paths, std::function<void(const QList<QString>& folders)> add)
{
    // The store outlives any section, which a redraw may replace meanwhile.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [paths] { return sidebarDroppedFolders(paths); }),
                   &SidebarStore::shared(), std::move(add));
}

namespace {

// The default gap of 1 is for the sections; single rows and drop targets pass 0.
QVBoxLayout* sidebarStack(QWidget* owner, int spacing = 1)
{
    auto* stack = Layouts::column(owner, spacing);
    return stack;
}

// The name field of a row with its side padding.
QWidget* sidebarPaddedField(InlineNameField* field, QWidget* parent, int bottom = 0)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 0, 4, bottom);
    layout->addWidget(field);
    field->setParent(holder);
    return holder;
}

// `title` goes to Qt as it is, where a single & marks a shortcut letter; pass names typed by the
// user through sidebarMenuText first. The returned action lets callers disable the entry.
QAction* sidebarMenuEntry(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action)
{
    return menu.addAction(sidebarMenuIcon(symbol), title, std::move(action));
}

// Doubles each & so the menu shows it literally: "R&D" becomes "R&&D", which Qt draws as "R&D"
// instead of underlining the D.
QString sidebarMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// SectionDropTarget

SectionDropTarget::SectionDropTarget(QWidget* content, Drop onDrop, const QString& help, QWidget* parent)
    : QWidget(parent), m_content(content), m_onDrop(std::move(onDrop))
{
    setAcceptDrops(true);
    auto* stack = sidebarStack(this, 0);
    // `content` may be null: GroupHeader passes none and fills the empty stack in its own
    // constructor.
    if (m_content) {
        m_content->setParent(this);
        stack->addWidget(m_content);
    }
    if (!help.isEmpty())
        setToolTip(help);
    ControlStyle::followTheme(this);
}

// Drag handlers may call this with the state already set; only a real change costs a repaint.
void SectionDropTarget::setDropTarget(bool target)
{
    if (target == m_isDropTarget)
        return;
    m_isDropTarget = target;
    update();
}

// Fills the widget's own background, so the child widgets are drawn on top of the hover colour.
void SectionDropTarget::paintEvent(QPaintEvent*)
{
    if (!m_isDropTarget)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), ControlStyle::themeRadius(), Theme::hover);
}

void SectionDropTarget::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without local files is turned down on entry, so the highlight never lights for it and
    // Qt doesn't go on to deliver its drop here.
    if (FileDragWatcher::localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    setDropTarget(true);
    event->acceptProposedAction();
}

void SectionDropTarget::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(false);
}

void SectionDropTarget::dropEvent(QDropEvent* event)
{
    // The drop callback may change the store, and this widget must not be deleted by a rebuild
    // until the handler has returned.
    const SidebarEventGuard guard;
    // Qt sends no drag-leave event after a drop, so the highlight has to be cleared here, whether
    // or not the drop is taken.
    setDropTarget(false);
    if (drop(FileDragWatcher::localFiles(event->mimeData()))) {
        // Reports a copy whatever the source proposed, so a source that offered a move isn't told
        // that its files have been moved away.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// FavoriteRow

FavoriteRow::FavoriteRow(WindowState& window, Place place, SidebarRenaming& renaming, QWidget* parent)
    : QWidget(parent), m_window(window), m_place(std::move(place))
{
    auto* stack = sidebarStack(this, 0);
    // The callbacks capture this copy by value and so don't depend on m_place. `renaming` and the
    // window, in contrast, are captured by address and must outlive the row.
    const QString url = m_place.url;
    // Builds either m_field or m_row, never both; the return below ends the rename case before a
    // clickable row is made.
    if (renaming.favorite == url) {
        m_field = new InlineNameField(m_place.name, [&renaming, url](const std::optional<QString>& name) {
            // The rename state is cleared before the store is written, so a rebuild set off by
            // either step finds no rename in progress and makes a normal row. A missing name means
            // the edit was given up: the state still ends, but the store is left alone.
            renaming.favorite.reset();
            if (name)
                SidebarStore::shared().renameFavorite(url, *name);
            if (renaming.changed)
                renaming.changed();
        });
        // The prefix keeps this key apart from the group:, item: and search: keys on the other
        // name fields.
        m_field->setProperty("renameKey", QStringLiteral("favorite:") + url);
        stack->addWidget(sidebarPaddedField(m_field, this));
        return;
    }
    WindowState* win = &window;
    m_row = new SidebarRow(
        m_place,
        [win, url] {
            const auto pane = sidebarActivePane(*win);
            // The listing test matters when the pane shows a listing such as Recents while its
            // url() still equals this folder: the favorite then stays unselected.
            return pane->url() == url && !pane->listing();
        },
        [win, url] { sidebarActivePane(*win)->navigate(url, {}); },
        [win, url](const QList<QString>& urls) { win->drop(urls, url, *sidebarActivePane(*win)); }, {}, this);
    m_row->menu = [win, url, &renaming](QMenu& menu) {
        sidebarMenuEntry(menu, QStringLiteral("Open in New Tab"), QStringLiteral("plus.square.on.square"),
                         [win, url] { win->newTab(url); });
        sidebarMenuEntry(menu, QStringLiteral("Show in File Manager"), QStringLiteral("macwindow"),
                         [url] { ShowInFinder::reveal({url}); });
        menu.addSeparator();
        // Only records which favorite is being renamed and signals the change; the name field
        // appears when the row is constructed again with this url in `renaming`.
        sidebarMenuEntry(menu, QStringLiteral("Rename…"), QStringLiteral("pencil"), [&renaming, url] {
            renaming.favorite = url;
            if (renaming.changed)
                renaming.changed();
        });
        // Affects the wording and icon only: a favorite found among customFavorites() is offered
        // as "Remove", any other as "Hide", and both entries run removeFavorite. The url is
        // standardized first because the list is searched by exact string.
        const bool custom = SidebarStore::shared().customFavorites().contains(SidebarStore::standardized(url));
        sidebarMenuEntry(menu, custom ? QStringLiteral("Remove from Favorites") : QStringLiteral("Hide from Favorites"),
                         custom ? QStringLiteral("star.slash") : QStringLiteral("eye.slash"),
                         [url] { SidebarStore::shared().removeFavorite(url); });
    };
    stack->addWidget(m_row);
}

// FavoritesSection

FavoritesSection::FavoritesSection(WindowState& window, SectionHeader* header, SidebarRenaming& renaming,
                                   QWidget* parent)
    : QWidget(parent)
{
    auto* stack = sidebarStack(this);
    m_header = new SectionDropTarget(
        header,
        [](const QList<QString>& paths) {
            // The answer is given before the worker has looked at the paths, so any non-empty drop
            // is accepted. Dropping a single text file counts as taken, yet yields no folder to
            // add.
            sidebarAddDroppedFolders(paths, [](const QList<QString>& folders) { SidebarStore::shared().addFavorites(folders); });
            return !paths.isEmpty();
        },
        QStringLiteral("Drop folders here to add them to Favorites"), this);
    stack->addWidget(m_header);
    SidebarStore& store = SidebarStore::shared();
    // The header is already in the stack, so a collapsed section can still be opened again and
    // still takes drops.
    if (store.collapsed().contains(SidebarStore::favoritesKey))
        return;
    WindowState* win = &window;
    // Recents stands outside the reorder list, so it stays above the favorites and can't be
    // dragged. It gets no drop callback and thus refuses files.
    stack->addWidget(new ListingRow(
        QStringLiteral("Recents"), QStringLiteral("clock.arrow.circlepath"),
        [win] {
            const auto& listing = sidebarActivePane(*win)->listing();
            return listing && listing->kind.which() == Listing::Kind::Case::recents;
        },
        [win] { sidebarActivePane(*win)->show(Listing{Listing::Kind::recents()}); }, {}, this));
    QList<SidebarReorderEntry> entries;
    for (const Place& place : store.favorites()) {
        auto* row = new FavoriteRow(window, place, renaming);
        // The url serves as the entry's key; the reorder callback below gets two such keys, the
        // dragged one and the one it was dropped onto.
        entries.append({row, place.url, row->row()});
    }
    stack->addWidget(sidebarReorderList(QStringLiteral("favorites"), 1, entries,
                                        [](const QString& dragged, const QString& onto) {
                                            SidebarStore::shared().moveFavorite(dragged, onto);
                                        },
                                        this));
}

// GroupHeader

GroupHeader::GroupHeader(WindowState& window, SidebarGroup group, bool isCollapsed, QWidget* parent)
    : SectionDropTarget(nullptr,
                        [id = group.id](const QList<QString>& paths) {
                            // The base class is initialized before m_group, so `group.id` is
                            // captured while `group` is still intact.
                            sidebarAddDroppedFolders(paths, [id](const QList<QString>& folders) {
                                SidebarStore::shared().add(folders, id);
                            });
                            return !paths.isEmpty();
                        },
                        {}, parent),
      m_window(window), m_group(std::move(group))
{
    // `group` has been moved into m_group by now; from here on only m_group may be read.
    SidebarStore& store = SidebarStore::shared();
    m_isRenaming = store.renamingGroup() == m_group.id;
    // The base constructor installed this layout through sidebarStack, which makes the cast to
    // QVBoxLayout valid. Changing the layout type there would break this line without a compile
    // error.
    auto* stack = static_cast<QVBoxLayout*>(layout());
    const QUuid id = m_group.id;
    if (m_isRenaming) {
        // A group's rename state lives in SidebarStore, not in SidebarRenaming, so giving up the
        // edit is a store call too.
        auto* field = new InlineNameField(m_group.name, [id](const std::optional<QString>& name) {
            if (name)
                SidebarStore::shared().renameGroup(id, *name);
            else
                SidebarStore::shared().setRenamingGroup(std::nullopt);
        });
        field->setProperty("renameKey", QStringLiteral("group:") + m_group.key());
        m_titleRow = sidebarPaddedField(field, this, 2);
        stack->addWidget(m_titleRow);
        return;
    }
    WindowState* win = &window;
    auto* accessory = new QWidget;
    auto* buttons = Layouts::row(accessory, 2);
    buttons->addWidget(new SmallIconButton(QStringLiteral("plus"), QStringLiteral("Add Current Folder"), [win, id] {
        SidebarStore::shared().add({sidebarActivePane(*win)->url()}, id);
    }));
    auto* menuButton = new SmallIconButton(QStringLiteral("ellipsis"), QStringLiteral("Rename, reorder or delete this group"), {});
    // The button gets an empty action of its own because the menu needs the button's position,
    // which is known only after it exists. With `this` as context, the connection ends when the
    // header is destroyed.
    connect(menuButton, &QAbstractButton::clicked, this, [this, menuButton] {
        // exec() runs a nested event loop, and the menu is a stack object parented to this header.
        // If a chosen entry led to the header being deleted meanwhile, it would delete that stack
        // object as its child. The guard is declared first so that it outlasts the menu.
        const SidebarEventGuard guard;
        QMenu menu(this);
        fillMenu(menu);
        menu.exec(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    });
    buttons->addWidget(menuButton);
    const QString key = m_group.key();
    m_titleRow = new SectionHeader(m_group.name, isCollapsed, [key] { SidebarStore::shared().toggleCollapsed(key); },
                                   accessory, this);
    stack->addWidget(m_titleRow);
}

void GroupHeader::fillMenu(QMenu& menu) const
{
    const QUuid id = m_group.id;
    WindowState* win = &m_window;
    // The group moves among all sections, not just among groups. With keys A, B, C, group A can't
    // move up and C can't move down. The isEmpty() tests keep first() and last() from being called
    // on an empty list; both entries are then enabled.
    const QStringList sections = SidebarStore::shared().sections();
    const QString key = m_group.key();
    sidebarMenuEntry(menu, QStringLiteral("Rename"), QStringLiteral("pencil"),
                     [id] { SidebarStore::shared().setRenamingGroup(id); });
    sidebarMenuEntry(menu, QStringLiteral("Add Current Folder"), QStringLiteral("plus"),
                     [win, id] { SidebarStore::shared().add({sidebarActivePane(*win)->url()}, id); });
    menu.addSeparator();
    sidebarMenuEntry(menu, QStringLiteral("Move Up"), QStringLiteral("arrow.up"),
                     [id] { SidebarStore::shared().moveGroup(id, -1); })
        ->setEnabled(sections.isEmpty() || sections.first() != key);
    sidebarMenuEntry(menu, QStringLiteral("Move Down"), QStringLiteral("arrow.down"),
                     [id] { SidebarStore::shared().moveGroup(id, 1); })
        ->setEnabled(sections.isEmpty() || sections.last() != key);
    menu.addSeparator();
    sidebarMenuEntry(menu, QStringLiteral("Delete Group"), QStringLiteral("trash"),
                     [id] { SidebarStore::shared().deleteGroup(id); });
}

void GroupHeader::contextMenuEvent(QContextMenuEvent* event)
{
    // While the name is being edited there is no group menu; the ignored event goes on to the
    // parent widget.
    if (m_isRenaming) {
        event->ignore();
        return;
    }
    const SidebarEventGuard guard;
    const QUuid id = m_group.id;
    QMenu menu(this);
    sidebarMenuEntry(menu, QStringLiteral("Rename"), QStringLiteral("pencil"),
                     [id] { SidebarStore::shared().setRenamingGroup(id); });
    sidebarMenuEntry(menu, QStringLiteral("Delete Group"), QStringLiteral("trash"),
                     [id] { SidebarStore::shared().deleteGroup(id); });
    menu.exec(event->globalPos());
}

// GroupItemRow

GroupItemRow::GroupItemRow(WindowState& window, SidebarGroup group, SidebarItem item, SidebarRenaming& renaming,
                           QWidget* parent)
    : QWidget(parent), m_window(window), m_group(std::move(group)), m_item(std::move(item)), m_renaming(renaming)
{
    auto* stack = sidebarStack(this, 0);
    const QString folder = m_item.path;
    // The standardized form is used for the row's place and for comparing with the pane's url;
    // navigation, drops and renaming use the path as the item stores it.
    const QString rowURL = SidebarStore::standardized(folder);
    const QUuid itemID = m_item.id;
    const QUuid groupID = m_group.id;
    if (renaming.item == itemID) {
        m_field = new InlineNameField(m_item.displayName(),
                                      [&renaming, itemID, groupID, folder](const std::optional<QString>& name) {
                                          renaming.item.reset();
                                          if (name) {
                                              // Typing the folder's own name stores no custom
                                              // name. For /data/Projects, "Projects" is passed on
                                              // as nullopt, while "Work" is passed on as "Work".
                                              const bool own = *name == QFileInfo(folder).fileName();
                                              SidebarStore::shared().rename(
                                                  itemID, groupID, own ? std::nullopt : std::optional<QString>(*name));
                                          }
                                          if (renaming.changed)
                                              renaming.changed();
                                      });
        m_field->setProperty("renameKey", QStringLiteral("item:") + itemID.toString());
        stack->addWidget(sidebarPaddedField(m_field, this));
        return;
    }
    WindowState* win = &window;
    m_row = new SidebarRow(
        Place(m_item.displayName(), rowURL, QStringLiteral("folder")),
        [win, rowURL] { return sidebarActivePane(*win)->url() == rowURL; },
        [win, folder] { sidebarActivePane(*win)->navigate(folder, {}); },
        [win, folder](const QList<QString>& urls) { win->drop(urls, folder, *sidebarActivePane(*win)); }, {}, this);
    // Capturing `this` is sound because m_row is a child of this widget and can't outlive it. The
    // menu is filled on opening, so it reads the store's groups as they are then.
    m_row->menu = [this](QMenu& menu) { fillMenu(menu); };
    stack->addWidget(m_row);
}

void GroupItemRow::fillMenu(QMenu& menu) const
{
    // The entries capture ids, paths and pointers instead of `this`, so choosing one doesn't reach
    // back into the row.
    WindowState* win = &m_window;
    const QString folder = m_item.path;
    const QUuid itemID = m_item.id;
    const QUuid groupID = m_group.id;
    SidebarRenaming* renaming = &m_renaming;
    sidebarMenuEntry(menu, QStringLiteral("Open in New Tab"), QStringLiteral("plus.square.on.square"),
                     [win, folder] { win->newTab(folder); });
    sidebarMenuEntry(menu, QStringLiteral("Show in File Manager"), QStringLiteral("macwindow"),
                     [folder] { ShowInFinder::reveal({folder}); });
    menu.addSeparator();
    sidebarMenuEntry(menu, QStringLiteral("Rename…"), QStringLiteral("pencil"), [renaming, itemID] {
        renaming->item = itemID;
        if (renaming->changed)
            renaming->changed();
    });
    // Judged from the group copy taken when the row was built. A group's only item is both first
    // and last, so both moves are disabled.
    const bool first = !m_group.items.isEmpty() && m_group.items.first().id == itemID;
    const bool last = !m_group.items.isEmpty() && m_group.items.last().id == itemID;
    sidebarMenuEntry(menu, QStringLiteral("Move Up"), QStringLiteral("arrow.up"),
                     [itemID, groupID] { SidebarStore::shared().move(itemID, groupID, -1); })
        ->setEnabled(!first);
    sidebarMenuEntry(menu, QStringLiteral("Move Down"), QStringLiteral("arrow.down"),
                     [itemID, groupID] { SidebarStore::shared().move(itemID, groupID, 1); })
        ->setEnabled(!last);
    // The item's own group is no target for a move, and with no other group the submenu is left
    // out altogether.
    QList<SidebarGroup> others;
    for (const SidebarGroup& other : SidebarStore::shared().groups()) {
        if (other.id != groupID)
            others.append(other);
    }
    if (!others.isEmpty()) {
        QMenu* submenu = menu.addMenu(sidebarMenuIcon(QStringLiteral("folder.badge.gearshape")),
                                      QStringLiteral("Move to Group"));
        for (const SidebarGroup& other : std::as_const(others)) {
            // `others` is gone by the time an entry is chosen, so the target's id is copied into
            // the callback.
            submenu->addAction(sidebarMenuText(other.name), [itemID, groupID, to = other.id] {
                SidebarStore::shared().move(itemID, groupID, to);
            });
        }
    }
    menu.addSeparator();
    sidebarMenuEntry(menu, QStringLiteral("Remove from Sidebar"), QStringLiteral("sidebar.left"),
                     [itemID, groupID] { SidebarStore::shared().remove(itemID, groupID); });
}

// GroupSection

GroupSection::GroupSection(WindowState& window, SidebarGroup group, SidebarRenaming& renaming, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = sidebarStack(this);
    const bool folded = SidebarStore::shared().collapsed().contains(group.key());
    m_header = new GroupHeader(window, group, folded, this);
    stack->addWidget(m_header);
    if (folded)
        return;
    QList<SidebarReorderEntry> entries;
    for (const SidebarItem& item : group.items) {
        auto* row = new GroupItemRow(window, group, item, renaming);
        // The id is written without braces and in capitals. The callback below turns it back with
        // QUuid(), which accepts that form, so the round trip gives the same id.
        entries.append({row, item.id.toString(QUuid::WithoutBraces).toUpper(), row->row()});
    }
    const QUuid groupID = group.id;
    stack->addWidget(sidebarReorderList(QStringLiteral("group-") + group.key(), 1, entries,
                                        [groupID](const QString& dragged, const QString& onto) {
                                            SidebarStore::shared().moveItem(QUuid(dragged), QUuid(onto), groupID);
                                        },
                                        this));
    // Reached only when the group is open. The reorder list above is added even with no entries,
    // and the hint then sits beneath it.
    if (group.items.isEmpty()) {
        auto* hint = new QLabel(QStringLiteral("Drag folders here"), this);
        hint->setFixedHeight(24);
        hint->setContentsMargins(8, 0, 8, 0);
        hint->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
        hint->setPalette(palette);
        stack->addWidget(hint);
    }
}

// SavedSearchRow

SavedSearchRow::SavedSearchRow(WindowState& window, SavedSearch saved, QWidget* parent)
    : QWidget(parent), m_window(window), m_saved(std::move(saved))
{
    auto* stack = sidebarStack(this, 0);
    const QUuid id = m_saved.id;
    // As with groups, the rename state is in the store, which is why this row needs no
    // SidebarRenaming.
    if (SidebarStore::shared().renamingSearch() == id) {
        m_field = new InlineNameField(m_saved.name, [id](const std::optional<QString>& name) {
            if (name)
                SidebarStore::shared().renameSearch(id, *name);
            else
                SidebarStore::shared().setRenamingSearch(std::nullopt);
        });
        m_field->setProperty("renameKey", QStringLiteral("search:") + id.toString());
        stack->addWidget(sidebarPaddedField(m_field, this));
        return;
    }
    WindowState* win = &window;
    const SavedSearch record = m_saved;
    auto* row = new ListingRow(
        m_saved.name, QStringLiteral("magnifyingglass"),
        [win, record] {
            // Selection goes by query, not by id, so a matching search counts however it was
            // started. A pane without a current search selects no saved search.
            const std::optional<SearchQuery> current = sidebarActivePane(*win)->currentSearch();
            return current && record.query().matches(*current);
        },
        [win, record] { sidebarActivePane(*win)->open(record); }, {}, this);
    row->setToolTip(ControlStyle::nameTooltip(m_saved.detail()));
    row->menu = [this](QMenu& menu) { fillMenu(menu); };
    m_row = row;
    stack->addWidget(row);
}

void SavedSearchRow::fillMenu(QMenu& menu) const
{
    const QUuid id = m_saved.id;
    // A reference into the store, used only while the menu is being filled; no entry captures it,
    // since choosing one may change the list.
    const QList<SavedSearch>& searches = SidebarStore::shared().searches();
    sidebarMenuEntry(menu, QStringLiteral("Rename…"), QStringLiteral("pencil"),
                     [id] { SidebarStore::shared().setRenamingSearch(id); });
    sidebarMenuEntry(menu, QStringLiteral("Move Up"), QStringLiteral("arrow.up"),
                     [id] { SidebarStore::shared().moveSearch(id, -1); })
        ->setEnabled(searches.isEmpty() || searches.first().id != id);
    sidebarMenuEntry(menu, QStringLiteral("Move Down"), QStringLiteral("arrow.down"),
                     [id] { SidebarStore::shared().moveSearch(id, 1); })
        ->setEnabled(searches.isEmpty() || searches.last().id != id);
    menu.addSeparator();
    sidebarMenuEntry(menu, QStringLiteral("Remove from Sidebar"), QStringLiteral("sidebar.left"),
                     [id] { SidebarStore::shared().removeSearch(id); });
}

// SearchesSection

SearchesSection::SearchesSection(WindowState& window, SectionHeader* header, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = sidebarStack(this);
    // Unlike the Favorites header, this one isn't wrapped in a SectionDropTarget, so the section
    // takes no dropped folders.
    header->setParent(this);
    stack->addWidget(header);
    SidebarStore& store = SidebarStore::shared();
    if (store.collapsed().contains(SidebarStore::searchesKey))
        return;
    QList<SidebarReorderEntry> entries;
    for (const SavedSearch& saved : store.searches()) {
        auto* row = new SavedSearchRow(window, saved);
        entries.append({row, saved.id.toString(QUuid::WithoutBraces).toUpper(), row->row()});
    }
    stack->addWidget(sidebarReorderList(QStringLiteral("saved-searches"), 1, entries,
                                        [](const QString& dragged, const QString& onto) {
                                            // Both strings are the ids written into the entries
                                            // above, parsed back to find the dragged search and
                                            // the one it was dropped onto.
                                            SidebarStore::shared().moveSearch(QUuid(dragged), QUuid(onto));
                                        },
                                        this));
}
