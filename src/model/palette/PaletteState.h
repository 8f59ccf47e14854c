#pragma once

#include "model/commands/AppCommand.h"
#include "model/palette/PaletteItem.h"
#include "model/pane/TypedPathCheck.h"
#include "records/TransferMode.h"
#include "services/folders/Frecency.h"
#include "support/concurrency/Async.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class WindowState;

// The command palette of one window: the query, its rows in titled sections,
// the highlighted row and the mode (search, path, projects; a pending move or
// copy makes search and path mode pick its destination). Every change of the
// query rebuilds the rows; the ranking of a typed search and the folder
// listing of a typed path run off the main thread, and only the newest
// query's answer is shown (an Async::Generation drops older ones), so typing
// never waits. Actions asked for while an answer is on its way (Return, Tab,
// the arrows) act on that answer once it arrives. Main thread only.
class PaletteState : public QObject {
    Q_OBJECT
public:
    enum class Mode { search, path, projects };

    struct Destination {
        QList<QString> urls;
        TransferMode mode = TransferMode::move;
        bool operator==(const Destination&) const = default;
    };

    // Seed folders taken from the frecency ranking for the background scan.
    static constexpr qsizetype scanSeeds = 20;

    explicit PaletteState(QObject* parent = nullptr);
    ~PaletteState() override;

    bool isOpen() const { return m_isOpen; }
    const QString& query() const { return m_query; }
    // Stores the text and rebuilds the rows on every call (the highlight goes back to the first row).
    void setQuery(const QString& query);
    const QList<PaletteSection>& sections() const { return m_sections; }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int index);
    WindowState* window() const;
    const QStringList& nearbyFolders() const { return m_nearbyFolders; }
    int scanGeneration() const { return int(m_scans.count()); }
    const std::optional<Destination>& destination() const { return m_destination; }
    // Notifies on every call.
    void setDestination(const std::optional<Destination>& destination);
    bool isProjects() const { return m_isProjects; }
    void setIsProjects(bool projects);
    // Whether the rows for the current query are still being worked out.
    bool isRanking() const { return m_isRanking; }

    Mode mode() const;
    // Whether the query begins with "/" or "~".
    bool isPathQuery() const;
    QString placeholder() const;
    // Every row of every section, in order.
    QList<PaletteItem> flatItems() const;

    // Opens over `window`; with `path`, on the active folder's path.
    void open(WindowState& window, bool path);
    // Closes, clears the modes and hands the keyboard back to the file list.
    void close();
    void moveHighlight(int delta);
    // Tab: descends into the highlighted folder in path mode.
    void complete();
    // Return: runs the highlighted row, else goes to the folder a typed path
    // names. The typed path is tested as the path field tests it
    // (`TypedPathCheck`): on the first row of a path whose rows have not come,
    // or with no row, a test that has not answered within
    // `PaneState::typedPathGrace` (a file system that does not answer) makes
    // it go to the typed path as a folder at once.
    void runHighlighted();
    void run(const PaletteItem& item);
    // Ctrl+Return: opens the highlighted folder or item in the chosen editor.
    void openHighlightedInEditor();
    // The project list's folders changed.
    void projectsChanged();

    // The row of a folder.
    PaletteItem folderItem(const QString& url) const;
    // The display form of a path ("~" for the home folder).
    static QString abbreviate(const QString& url);
    // Whether `url` is or lies inside a place the palette never scans.
    static bool isPrivacyProtected(const QString& url);
    // The places `isPrivacyProtected` tests, in order.
    static QStringList protectedPlaces();

signals:
    void isOpenChanged();
    void queryChanged();
    void sectionsChanged();
    void highlightedChanged();
    void destinationChanged();
    void isProjectsChanged();
    void isRankingChanged();

private:
    void setIsOpen(bool open);
    void setSections(QList<PaletteSection> sections);
    void setIsRanking(bool ranking);
    void refresh(std::optional<int> keepHighlight = std::nullopt);
    void apply(const QList<PaletteSection>& sections, std::optional<int> keepHighlight);
    void go(const QString& url);
    QString projectsTitle() const;

    bool m_isOpen = false;
    QString m_query;
    QList<PaletteSection> m_sections;
    int m_highlighted = 0;
    QPointer<WindowState> m_window;
    QStringList m_nearbyFolders;
    Async::Generation m_scans; // the nearby folders' scans: only the newest is kept
    std::optional<Destination> m_destination;
    bool m_isProjects = false;

    // Taken at each opening: the frecency ranking (again with each answer
    // of its existence tests while open) and the catalog.
    QList<Frecency::Ranked> m_frecent;
    std::shared_ptr<const QList<AppCommand>> m_commands;

    Async::Generation m_rankings;
    bool m_isRanking = false;
    int m_pendingMoves = 0;
    bool m_completeWhenRanked = false;
    bool m_runWhenRanked = false;
    TypedPathCheck m_typedCheck; // Return's test of a typed path
};
