#include "views/sidebar/SidebarView.h"

#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/sidebar/StandardFolders.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/ShowInFinder.h"
#include "platform/mounts/Volumes.h"
#include "services/fileops/FileOperations.h"
#include "services/folders/Frecency.h"
#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/sidebar/AddToSidebarMenu.h"
#include "views/sidebar/InlineNameField.h"
#include "views/sidebar/SectionHeader.h"
#include "views/sidebar/SidebarFooter.h"
#include "views/sidebar/SidebarReorder.h"
#include "views/sidebar/SidebarRows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

SidebarView::SidebarView(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_volumes(Place::volumes())
    , m_cloud(Place::cloud())
    , m_spaceReads(this, [this](const QString& url, std::optional<qint64> available, std::optional<qint64> total) {
        showCapacities(url, available, total);
    })
{
    setFixedWidth(sidebarWidth);
    auto* column = Layouts::column(this);
    column->addSpacing(topStrip);

    m_searchButton = new SearchButton([&window] { window.palette().open(window, false); }, this);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 12);
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);

    m_scroll = new QScrollArea(this);
    // A click between the rows leaves the keyboard where it is (the file
    // list): a scroll area would take it, and the sidebar has no keys.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_sections = new QVBoxLayout(m_content);
    m_sections->setContentsMargins(10, 0, 10, 12);
    m_sections->setSpacing(0);
    m_sections->addStretch(1);
    m_scroll->setWidget(m_content);
    // After setWidget(), which turns the filling on: the sidebar's own colour shows through.
    m_content->setAutoFillBackground(false);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (SidebarRowBase* row : m_content->findChildren<SidebarRowBase*>())
            row->refreshHover();
        for (SectionHeader* header : m_content->findChildren<SectionHeader*>())
            header->refreshHover();
    });
    // A row lit by a scroll is not the one the window system saw the pointer
    // enter, so it gets no leave event of its own: leaving the rows' area puts
    // every row out.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    m_footer = new SidebarFooter(window, this);
    column->addWidget(m_footer);

    m_renaming.changed = [this] { scheduleRebuild(); };

    SidebarStore& store = SidebarStore::shared();
    for (auto signal : {&SidebarStore::groupsChanged, &SidebarStore::searchesChanged,
                        &SidebarStore::sectionOrderChanged, &SidebarStore::customFavoritesChanged,
                        &SidebarStore::favoriteOrderChanged, &SidebarStore::favoriteNamesChanged,
                        &SidebarStore::renamingSearchChanged, &SidebarStore::hiddenFavoritesChanged,
                        &SidebarStore::showFavoritesChanged, &SidebarStore::showRecentChanged,
                        &SidebarStore::showLocationsChanged, &SidebarStore::showCloudChanged,
                        &SidebarStore::showTagsChanged, &SidebarStore::collapsedChanged,
                        &SidebarStore::renamingGroupChanged})
        connect(&store, signal, this, &SidebarView::scheduleRebuild);
    connect(&store, &SidebarStore::groupsChanged, this, &SidebarView::refreshRecents);
    connect(&store, &SidebarStore::customFavoritesChanged, this, &SidebarView::refreshRecents);
    // The folders' existence is answered off the main thread.
    connect(&Frecency::shared(), &Frecency::rankingChanged, this, &SidebarView::refreshRecents);
    // So is the user folders' presence, which decides the favorites.
    connect(&StandardFolders::shared(), &StandardFolders::changed, this, [this] {
        scheduleRebuild();
        refreshRecents();
    });

    connect(&Volumes::shared(), &Volumes::changed, this, [this] {
        // The volume monitor's first answer usually lists what the mount
        // table gave at start: the rows stand as they are then.
        QList<Place> volumes = Place::volumes();
        // A network share's space comes from the background (the list leaves
        // it out): the last figures stand meanwhile.
        for (Place& volume : volumes) {
            if (volume.trailing)
                continue;
            for (const Place& known : std::as_const(m_volumes)) {
                if (known.url == volume.url) {
                    volume.trailing = known.trailing;
                    volume.detail = known.detail;
                }
            }
        }
        if (volumes == m_volumes)
            return;
        // Only the free space changed (the disk was written to since the
        // list was read): the rows take the new figures, nothing is rebuilt.
        const auto withoutSpace = [](Place place) {
            place.setCapacities(std::nullopt, std::nullopt);
            return place;
        };
        if (volumes.size() == m_volumes.size()
            && std::equal(volumes.cbegin(), volumes.cend(), m_volumes.cbegin(),
                          [&](const Place& a, const Place& b) { return withoutSpace(a) == withoutSpace(b); })) {
            for (qsizetype i = 0; i < volumes.size(); ++i)
                replaceVolume(m_volumes[i], volumes[i]);
            return;
        }
        m_volumes = std::move(volumes);
        scheduleRebuild();
        refreshCapacities();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        const QList<Place> cloud = Place::cloud();
        if (cloud != m_cloud) {
            m_cloud = cloud;
            scheduleRebuild();
        }
    });

    // Free space changes with every write, which nothing announces: it is
    // read again now and then, and after our own file operations.
    m_capacityTimer = new QTimer(this);
    m_capacityTimer->setInterval(capacityRefreshInterval);
    connect(m_capacityTimer, &QTimer::timeout, this, &SidebarView::refreshCapacities);
    connect(&FileOperations::shared(), &FileOperations::jobsChanged, this, &SidebarView::refreshCapacities);

    connect(&window, &WindowState::tabsChanged, this, &SidebarView::watchActivePane);
    connect(&window, &WindowState::selectedTabIDChanged, this, &SidebarView::watchActivePane);
    watchActivePane();
    m_lastPaneURL = sidebarActivePane(window)->url();

    ControlStyle::followTheme(this, [this] { update(); });
    rebuild();
}

SidebarView::~SidebarView()
{
    // Fields being torn down report nothing.
    for (InlineNameField* field : findChildren<InlineNameField*>())
        field->abandon();
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Leave) {
        for (SidebarRowBase* row : m_content->findChildren<SidebarRowBase*>())
            row->clearHover();
        for (SectionHeader* header : m_content->findChildren<SectionHeader*>())
            header->clearHover();
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(Theme::sidebar));
}

void SidebarView::showEvent(QShowEvent*)
{
    m_capacityTimer->start();
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    refreshRecents();
    // Network shares are listed without their space, which is read in the background.
    if (std::any_of(m_volumes.cbegin(), m_volumes.cend(), [](const Place& volume) { return !volume.trailing; }))
        refreshCapacities();
}

void SidebarView::hideEvent(QHideEvent*)
{
    m_capacityTimer->stop();
}

void SidebarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshCapacities();
}

void SidebarView::setCapacityRefreshInterval(std::chrono::milliseconds interval)
{
    m_capacityTimer->setInterval(interval);
}

void SidebarView::refreshCapacities()
{
    for (const Place& volume : std::as_const(m_volumes))
        m_spaceReads.read(volume.url);
}

void SidebarView::showCapacities(const QString& url, std::optional<qint64> available, std::optional<qint64> total)
{
    for (Place& volume : m_volumes) {
        if (volume.url != url)
            continue;
        Place updated = volume;
        updated.setCapacities(available, total);
        replaceVolume(volume, std::move(updated));
        return;
    }
}

void SidebarView::replaceVolume(Place& shown, Place updated)
{
    if (updated == shown)
        return;
    // Only the rows that show this volume change; nothing is rebuilt.
    for (SidebarRow* row : m_content->findChildren<SidebarRow*>()) {
        if (row->place() == shown)
            row->setPlace(updated);
    }
    shown = std::move(updated);
}

void SidebarView::watchActivePane()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
    m_paneWatch.clear();
    const WindowState::Tab tab = m_window.activeTab();
    m_paneWatch.append(connect(tab.get(), &TabState::activePaneIDChanged, this, &SidebarView::watchActivePane));
    m_paneWatch.append(connect(tab.get(), &TabState::columnsChanged, this, &SidebarView::watchActivePane));
    const auto pane = tab->activePane();
    m_paneWatch.append(connect(pane.get(), &PaneState::urlChanged, this, &SidebarView::activePaneMoved));
    m_paneWatch.append(connect(pane.get(), &PaneState::listingChanged, this, &SidebarView::repaintRows));
    activePaneMoved();
}

void SidebarView::activePaneMoved()
{
    repaintRows();
    const QString url = sidebarActivePane(m_window)->url();
    if (url == m_lastPaneURL)
        return;
    m_lastPaneURL = url;
    refreshRecents();
}

void SidebarView::repaintRows()
{
    for (SidebarRowBase* row : m_content->findChildren<SidebarRowBase*>())
        row->update();
}

void SidebarView::refreshRecents()
{
    const QList<Place> recents = SidebarStore::shared().recentPlaces(Frecency::shared().ranked());
    if (recents == m_recents)
        return;
    m_recents = recents;
    scheduleRebuild();
}

void SidebarView::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, &SidebarView::rebuildWhenIdle);
}

void SidebarView::rebuildWhenIdle()
{
    if (!m_rebuildPending)
        return;
    if (sidebarEventDepth > 0) {
        // Once the running handler (a menu, a drop) is done.
        QTimer::singleShot(retryRebuildMs, this, &SidebarView::rebuildWhenIdle);
        return;
    }
    rebuild();
}

void SidebarView::rebuild()
{
    m_rebuildPending = false;
    // A name being typed carries over into the field that replaces its own.
    std::optional<std::pair<QString, QString>> typing;
    for (InlineNameField* field : m_content->findChildren<InlineNameField*>()) {
        // The window's focus widget also while another window is active.
        if (!field->isFinished() && (field->hasFocus() || field->window()->focusWidget() == field))
            typing = std::pair(field->property("renameKey").toString(), field->text());
        field->abandon();
    }
    if (m_sectionList) {
        m_sections->removeWidget(m_sectionList);
        m_sectionList->hide();
        m_sectionList->deleteLater();
    }

    QList<SidebarReorderEntry> entries;
    for (const QString& key : SidebarStore::shared().sections()) {
        if (QWidget* shown = section(key)) {
            QWidget* handle = shown->property("sectionHandle").value<QWidget*>();
            entries.append({shown, key, handle ? handle : shown});
        }
    }
    m_sectionList = sidebarReorderList(QStringLiteral("sidebar-sections"), sectionSpacing, entries,
                                       [](const QString& dragged, const QString& onto) {
                                           SidebarStore::shared().moveSection(dragged, onto);
                                       },
                                       m_content);
    m_sections->insertWidget(0, m_sectionList);

    if (typing) {
        for (InlineNameField* field : m_content->findChildren<InlineNameField*>()) {
            if (field->property("renameKey").toString() == typing->first)
                field->setText(typing->second);
        }
    }
}

QList<QPair<QString, QWidget*>> SidebarView::shownSections() const
{
    QList<QPair<QString, QWidget*>> result;
    if (!m_sectionList)
        return result;
    for (QWidget* child : m_sectionList->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant id = child->property("reorderID");
        if (id.isValid())
            result.append({id.toString(), child});
    }
    return result;
}

SectionHeader* SidebarView::header(const QString& title, const QString& key)
{
    return new SectionHeader(title, SidebarStore::shared().collapsed().contains(key),
                             [key] { SidebarStore::shared().toggleCollapsed(key); });
}

QWidget* SidebarView::section(const QString& key)
{
    SidebarStore& store = SidebarStore::shared();
    QWidget* shown = nullptr;
    QWidget* handle = nullptr;
    if (key == SidebarStore::favoritesKey) {
        if (!store.showFavorites())
            return nullptr;
        // The title line takes the press (the drop target around it only takes drops).
        SectionHeader* title = header(QStringLiteral("Favorites"), key);
        shown = new FavoritesSection(m_window, title, m_renaming);
        handle = title;
    } else if (key == SidebarStore::searchesKey) {
        if (store.searches().isEmpty())
            return nullptr;
        SectionHeader* title = header(QStringLiteral("Searches"), key);
        shown = new SearchesSection(m_window, title);
        handle = title;
    } else if (key == SidebarStore::recentKey) {
        if (!store.showRecent() || m_recents.isEmpty())
            return nullptr;
        shown = builtInSection(QStringLiteral("Recent"), key, m_recents);
    } else if (key == SidebarStore::cloudKey) {
        if (!store.showCloud() || m_cloud.isEmpty())
            return nullptr;
        shown = builtInSection(QStringLiteral("Cloud"), key, m_cloud);
    } else if (key == SidebarStore::locationsKey) {
        if (!store.showLocations())
            return nullptr;
        shown = builtInSection(QStringLiteral("Locations"), key, m_volumes);
    } else if (key == SidebarStore::tagsKey) {
        if (!store.showTags())
            return nullptr;
        shown = tagsSection();
    } else {
        for (const SidebarGroup& group : store.groups()) {
            if (group.key() == key) {
                auto* groupSection = new GroupSection(m_window, group, m_renaming);
                shown = groupSection;
                // The title line takes the press, not the header around it.
                handle = groupSection->header()->titleRow();
                break;
            }
        }
    }
    if (shown && handle)
        shown->setProperty("sectionHandle", QVariant::fromValue(handle));
    return shown;
}

QWidget* SidebarView::builtInSection(const QString& title, const QString& key, const QList<Place>& places)
{
    auto* holder = new QWidget;
    auto* stack = Layouts::column(holder, 1);
    SectionHeader* top = header(title, key);
    stack->addWidget(top);
    holder->setProperty("sectionHandle", QVariant::fromValue<QWidget*>(top));
    if (SidebarStore::shared().collapsed().contains(key))
        return holder;
    WindowState* win = &m_window;
    const bool locations = key == SidebarStore::locationsKey;
    if (locations) {
        stack->addWidget(new ListingRow(
            QStringLiteral("This Computer"), QStringLiteral("desktopcomputer"),
            [win] { return sidebarActivePane(*win)->listing() == Listing{Listing::Kind::thisMac()}; },
            [win] { sidebarActivePane(*win)->show(Listing{Listing::Kind::thisMac()}); }));
    }
    for (const Place& place : places)
        stack->addWidget(row(place));
    if (locations) {
        stack->addWidget(new ListingRow(
            QStringLiteral("Trash"), QStringLiteral("trash"),
            [win] { return sidebarActivePane(*win)->listing() == Listing{Listing::Kind::trash()}; },
            [win] { sidebarActivePane(*win)->show(Listing{Listing::Kind::trash()}); },
            [win](const QList<QString>& urls) {
                // The pane reloads once the items have gone.
                win->tasks().follow(FileOperations::shared().trash(urls, QStringLiteral("Move to Trash"), win->undoManager, true),
                                    [win](const QList<QString>&) {
                                        const auto pane = sidebarActivePane(*win);
                                        pane->load(pane->selection(), false);
                                    });
            }));
    }
    return holder;
}

QWidget* SidebarView::row(const Place& place)
{
    WindowState* win = &m_window;
    const QString url = place.url;
    SidebarRowBase::Action eject;
    if (place.isEjectable)
        eject = [win, url] { win->eject(url); };
    auto* placeRow = new SidebarRow(
        place,
        [win, url] {
            const auto pane = sidebarActivePane(*win);
            return pane->url() == url && !pane->listing();
        },
        [win, url] { sidebarActivePane(*win)->navigate(url, {}); },
        [win, url](const QList<QString>& urls) { win->drop(urls, url, *sidebarActivePane(*win)); }, eject);
    placeRow->menu = [this, place](QMenu& menu) { placeMenu(menu, place); };
    return placeRow;
}

void SidebarView::placeMenu(QMenu& menu, const Place& place)
{
    WindowState* win = &m_window;
    const QString url = place.url;
    menu.addAction(sidebarMenuIcon(QStringLiteral("plus.square.on.square")), QStringLiteral("Open in New Tab"),
                   [win, url] { win->newTab(url); });
    menu.addAction(sidebarMenuIcon(QStringLiteral("macwindow")), QStringLiteral("Show in File Manager"),
                   [url] { ShowInFinder::reveal({url}); });
    menu.addSeparator();
    AddToSidebarMenu::append(menu, {url}, SidebarStore::shared());
}

QWidget* SidebarView::tagsSection()
{
    auto* holder = new QWidget;
    auto* stack = Layouts::column(holder, 1);
    SectionHeader* top = header(QStringLiteral("Tags"), SidebarStore::tagsKey);
    stack->addWidget(top);
    holder->setProperty("sectionHandle", QVariant::fromValue<QWidget*>(top));
    if (SidebarStore::shared().collapsed().contains(SidebarStore::tagsKey))
        return holder;
    WindowState* win = &m_window;
    for (const FinderTag& tag : FinderTags::standard()) {
        const Listing listing{Listing::Kind::tag(tag.name)};
        stack->addWidget(new TagRow(
            tag, [win, listing] { return sidebarActivePane(*win)->listing() == listing; },
            [win, listing] { sidebarActivePane(*win)->show(listing); },
            [tag](const QList<QString>& urls) {
                FinderTags::shared().apply(tag, QStringList(urls), true);
                Toasts::shared().show(QStringLiteral("Tagged ") + Toasts::describe(urls) + QLatin1Char(' ') + tag.name,
                                      QStringLiteral("tag"));
            }));
    }
    return holder;
}
