#pragma once

#include "model/sidebar/Place.h"
#include "platform/mounts/SpaceReads.h"
#include "views/sidebar/SidebarSections.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <chrono>

class QMenu;
class QScrollArea;
class QVBoxLayout;
class SearchButton;
class SectionHeader;
class SidebarFooter;
class QTimer;
class WindowState;

// The sidebar column of one window, 220 points wide: the "Jump to…" button,
// the sections in the store's order (Favorites, the groups, Searches, Recent,
// Cloud, Locations with This Mac and Trash, Tags), each shown as the store
// says, and the footer. Rows act on the active pane of the window's selected
// tab at the moment of the click or drop. The sections are rebuilt (on a
// later turn) when the store, the volumes, the recent folders or the
// renaming state change; the highlight follows the active pane.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 220;
    static constexpr int topStrip = 40;
    static constexpr int sectionSpacing = 14;
    // How often the volumes' free space is read again while the sidebar shows.
    static constexpr std::chrono::milliseconds capacityRefreshInterval{30'000};

    explicit SidebarView(WindowState& window, QWidget* parent = nullptr);
    ~SidebarView() override;

    WindowState& window() const { return m_window; }
    const QList<Place>& volumes() const { return m_volumes; }
    const QList<Place>& cloud() const { return m_cloud; }
    const QList<Place>& recents() const { return m_recents; }

    // Fills `recents` from the folder frecency, less what the sidebar already shows.
    void refreshRecents();
    // Reads the volumes' free space again, away from the main thread (a
    // network share may not answer), and shows what changed. A volume whose
    // last read has not come back is not asked again. Done when the window
    // becomes active, when a file operation ends, and every
    // `capacityRefreshInterval` while the sidebar shows.
    void refreshCapacities();
    // Replaces `capacityRefreshInterval` (tests).
    void setCapacityRefreshInterval(std::chrono::milliseconds interval);
    // The context menu of a place row of the Recent, Cloud and Locations sections.
    void placeMenu(QMenu& menu, const Place& place);

    // Rebuilds the sections now (normally done on a later turn after a change).
    void rebuild();
    // Whether a rebuild waits for its turn.
    bool isRebuildPending() const { return m_rebuildPending; }
    // The widget of each shown section, by key, in display order.
    QList<QPair<QString, QWidget*>> shownSections() const;
    SearchButton* searchButton() const { return m_searchButton; }
    SidebarFooter* footer() const { return m_footer; }
    SidebarRenaming& renaming() { return m_renaming; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int retryRebuildMs = 50;
    void scheduleRebuild();
    void rebuildWhenIdle();
    void watchActivePane();
    void activePaneMoved();
    void repaintRows();
    // Shows the capacities read for the volume at `url`, if it is still listed.
    void showCapacities(const QString& url, std::optional<qint64> available, std::optional<qint64> total);

    QWidget* section(const QString& key);
    SectionHeader* header(const QString& title, const QString& key);
    QWidget* builtInSection(const QString& title, const QString& key, const QList<Place>& places);
    QWidget* tagsSection();
    // Puts `updated` in the place of the volume `shown` (one of `m_volumes`),
    // in the rows that show it too.
    void replaceVolume(Place& shown, Place updated);
    QWidget* row(const Place& place);

    WindowState& m_window;
    QList<Place> m_volumes;
    QList<Place> m_cloud;
    QList<Place> m_recents;
    SidebarRenaming m_renaming;

    SearchButton* m_searchButton;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_sections;
    QPointer<QWidget> m_sectionList;
    SidebarFooter* m_footer;
    bool m_rebuildPending = false;
    bool m_shownOnce = false;
    QString m_lastPaneURL;
    QList<QMetaObject::Connection> m_paneWatch;
    QTimer* m_capacityTimer;
    SpaceReads m_spaceReads;
};
