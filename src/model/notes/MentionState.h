#pragma once

#include "services/notes/Mentions.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The state of a note editor's "@" (files) and "[[" (notes and pictures of
// the vault) pickers: whether one is open, its query, where it is anchored,
// its ranked candidates (at most 8) and the highlighted one. Candidates come
// from the nearby files (loaded once per state) and, after a pause in typing,
// from a name search anywhere. Observed fields notify only on a change.
// Main thread.
class MentionState final : public QObject {
    Q_OBJECT
public:
    enum class Mode { file, wiki };
    using Loader = std::function<QCoro::Task<QList<Mentions::Candidate>>()>;
    using Search = std::function<QCoro::Task<QList<Mentions::Candidate>>(QString query)>;

    static constexpr int maxResults = 8;
    static constexpr std::chrono::milliseconds searchPause{150};

    explicit MentionState(Loader loadNearby, QObject* parent = nullptr);
    ~MentionState() override;

    bool isActive() const { return m_isActive; }
    Mode mode() const { return m_mode; }
    const QString& query() const { return m_query; }
    QPointF anchorPoint() const { return m_anchorPoint; }
    const QList<Mentions::Candidate>& results() const { return m_results; }
    // Whether candidates may still come for the current query: the nearby
    // files have not loaded yet, the search farther away has not answered,
    // or the note's vault is still being found.
    bool isSearching() const { return m_isSearching; }
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int index);
    qsizetype atLocation() const { return m_atLocation; }
    const std::optional<QString>& scope() const { return m_scope; }

    // Opens or refreshes the picker for the trigger at `atLocation`; nothing
    // while the picker is dismissed at that very location.
    void update(qsizetype atLocation, const QString& query, QPointF anchor, Mode mode,
                const std::optional<QString>& note);
    // Closes the picker and forgets a dismissal.
    void deactivate();
    // Closes the picker and keeps it closed for the current trigger.
    void dismiss();
    // Moves the highlight by `step`, wrapping; nothing without results.
    void move(int step);
    // The highlighted candidate; none when the highlight lies outside the results.
    std::optional<Mentions::Candidate> selected() const;

    // Asks the editor of this state to insert a link to the file (a click in the popup).
    void requestPick(const QString& url) { emit pickRequested(url); }

    // Replaces the search of files farther away (tests).
    void setSearch(Search search) { m_search = std::move(search); }

signals:
    void isActiveChanged();
    void modeChanged();
    void queryChanged();
    void anchorPointChanged();
    void resultsChanged();
    void isSearchingChanged();
    void highlightedChanged();
    void pickRequested(const QString& url);

private:
    QCoro::Task<void> loadNearbyOnce();
    void findScope(const QString& note);
    QCoro::Task<void> runSearch(QString query, std::shared_ptr<bool> cancelled);
    void searchFarther();
    void cancelSearch();
    void noteSearching();
    void filter();
    bool keeps(const Mentions::Candidate& candidate) const;

    bool m_isActive = false;
    Mode m_mode = Mode::file;
    std::optional<QString> m_scope;
    QString m_scopeNote; // whose vault `m_scope` is, or is being found
    bool m_findingScope = false;
    Async::Generation m_scopes;
    QString m_query;
    QPointF m_anchorPoint;
    QList<Mentions::Candidate> m_results;
    bool m_isSearching = true;
    int m_highlighted = 0;
    qsizetype m_atLocation = 0;
    std::optional<qsizetype> m_dismissedAt;
    std::optional<QList<Mentions::Candidate>> m_nearby;
    bool m_loading = false;
    QList<Mentions::Candidate> m_spotlight;
    std::unique_ptr<Delay> m_pause;
    std::shared_ptr<bool> m_searchCancelled;
    Loader m_loadNearby;
    Search m_search;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
