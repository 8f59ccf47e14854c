#pragma once

#include "services/tools/ContentSearch.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/TaskOwner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <utility>

class Delay;
class WindowState;

// The state of a window's Find in Files panel on one folder, for as long as
// the panel is shown: the query as typed, the two toggles, the latest
// accepted report of the search and the highlighted match. Each change of
// the query or a toggle cancels the running search and, 0.2 s after the
// last change, starts a new one (none for a blank query); a report counts
// only while the query is still the one its search started with. Main thread.
class FindInFilesPanel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce{200};
    // Occurrences marked in one listed line.
    static constexpr int markLimit = 20;

    FindInFilesPanel(WindowState& window, QString folder, QObject* parent = nullptr);
    ~FindInFilesPanel() override;

    const QString& folder() const { return m_folder; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const ContentSearch::Options& options() const { return m_options; }
    void setOptions(const ContentSearch::Options& options);
    const QList<ContentSearch::FileMatches>& results() const { return m_results; }
    bool isSearching() const { return m_isSearching; }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int index);
    // Git is installed and a repository holds the folder (false until the
    // folder's root is known).
    bool isRepository() const { return m_isRepository; }
    // How many searches have started (each runs the tool once).
    int searches() const { return m_searches; }

    // Every match, file by file: (file index in `results`, match index).
    QList<std::pair<int, int>> flat() const;
    // The flat index of a file's first match.
    int fileStart(int file) const;
    QString emptyState() const;
    QString summary() const;

    // Moves the highlight by `step`, stopping at the first and last match.
    void move(int step);
    // Closes and opens the highlighted match in the external editor at its
    // line, or (not `inEditor`) shows it in the window with the preview's
    // editor at that line. Nothing without a highlighted match.
    void open(bool inEditor);
    void close();

    // The ranges (start, length) of `text` that the query marks: case
    // ignored unless `matchCase` or a capital in the query; the query taken
    // literally unless `regex`; at most `markLimit`; none for a bad pattern.
    static QList<std::pair<int, int>> marks(const QString& text, const QString& query,
                                            const ContentSearch::Options& options);
    // The footer's "open in …" label.
    static QString editorLabel();

signals:
    void queryChanged();
    void resultsChanged();
    void searchingChanged();
    void highlightedChanged();
    void isRepositoryChanged();

private:
    void restart();
    void search();
    void setSearching(bool searching);

    QPointer<WindowState> m_window;
    QString m_folder;
    QString m_query;
    ContentSearch::Options m_options;
    QList<ContentSearch::FileMatches> m_results;
    bool m_isSearching = false;
    int m_highlighted = 0;
    bool m_isRepository = false;
    int m_searches = 0;
    std::unique_ptr<Delay> m_delay;
    CancelFlag m_running;
    // The searches started, kept until they end.
    TaskOwner m_runs;
};
