#include "model/notes/MentionState.h"

#include "services/notes/Notes.h"
#include "services/preview/PreviewKind.h"
#include "support/FuzzyMatch.h"
#include "support/ObservedField.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QFileInfo>
#include <QtConcurrentRun>
#include <algorithm>

namespace {

// A path as the wiki scope compares it: standardized, without a trailing "/".
QString mentionScopePath(const QString& path)
{
    QString standard = Paths::normalized(path);
    while (standard.size() > 1 && standard.endsWith(u'/'))
        standard.chop(1);
    return standard;
}

std::optional<qint64> mentionScore(const QString& query, const Mentions::Candidate& candidate)
{
    const qint64 nearness = 1500 * qint64(candidate.closeness);
    if (const std::optional<qint64> s = FuzzyMatch::score(query, candidate.name)) {
        const qint64 prefix = candidate.name.toLower().startsWith(query.toLower()) ? 4000 : 0;
        return *s + 10000 + prefix + nearness;
    }
    if (const std::optional<qint64> t = FuzzyMatch::score(query, candidate.place + u'/' + candidate.name))
        return *t + nearness;
    return std::nullopt;
}

} // namespace

MentionState::MentionState(Loader loadNearby, QObject* parent)
    : QObject(parent)
    , m_pause(Delay::make())
    , m_loadNearby(std::move(loadNearby))
    , m_search([](QString query) { return Mentions::spotlightCandidates(std::move(query)); })
{
}

MentionState::~MentionState()
{
    *m_alive = false;
    cancelSearch();
}

void MentionState::setHighlighted(int index)
{
    assignAndNotify(m_highlighted, index, this, &MentionState::highlightedChanged);
}

void MentionState::update(qsizetype atLocation, const QString& query, QPointF anchor, Mode mode,
                          const std::optional<QString>& note)
{
    if (m_dismissedAt && *m_dismissedAt == atLocation)
        return;
    m_dismissedAt.reset();
    if (mode != m_mode) {
        setHighlighted(0);
        m_mode = mode;
        emit modeChanged();
    }
    if (mode == Mode::wiki && note && m_scopeNote != *note)
        findScope(*note);
    m_atLocation = atLocation;
    assignAndNotify(m_anchorPoint, anchor, this, &MentionState::anchorPointChanged);
    const bool fresh = !(query == m_query && m_isActive);
    if (fresh)
        setHighlighted(0);
    assignAndNotify(m_query, query, this, &MentionState::queryChanged);
    assignAndNotify(m_isActive, true, this, &MentionState::isActiveChanged);
    if (!m_nearby && !m_loading) {
        m_loading = true;
        loadNearbyOnce();
    }
    if (fresh)
        searchFarther();
    filter();
    noteSearching();
}

QCoro::Task<void> MentionState::loadNearbyOnce()
{
    const std::shared_ptr<bool> alive = m_alive;
    auto loading = m_loadNearby();
    QList<Mentions::Candidate> nearby = co_await loading;
    if (!*alive)
        co_return;
    m_nearby = std::move(nearby);
    m_loading = false;
    filter();
    noteSearching();
}

void MentionState::findScope(const QString& note)
{
    m_scopeNote = note;
    // The note's own folder bounds the notes offered until its vault, which
    // holds that folder, is found: on the pool, as the test of each folder
    // above the note waits on its file system.
    m_scope = mentionScopePath(Paths::parent(note)) + u'/';
    m_findingScope = true;
    auto finding = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [note] { return Notes::vault(note).value_or(Paths::parent(note)); });
    Async::deliver(std::move(finding), this, m_scopes.next(), [this](const QString& folder) {
        m_scope = mentionScopePath(folder) + u'/';
        m_findingScope = false;
        filter();
        noteSearching();
    });
}

void MentionState::deactivate()
{
    assignAndNotify(m_isActive, false, this, &MentionState::isActiveChanged);
    m_dismissedAt.reset();
    cancelSearch();
    noteSearching();
}

void MentionState::dismiss()
{
    m_dismissedAt = m_atLocation;
    assignAndNotify(m_isActive, false, this, &MentionState::isActiveChanged);
    cancelSearch();
    noteSearching();
}

void MentionState::move(int step)
{
    const qsizetype count = m_results.size();
    if (count == 0)
        return;
    setHighlighted(int((m_highlighted + step + count) % count));
}

std::optional<Mentions::Candidate> MentionState::selected() const
{
    if (m_highlighted < 0 || m_highlighted >= m_results.size())
        return std::nullopt;
    return m_results[m_highlighted];
}

void MentionState::cancelSearch()
{
    m_pause->cancel();
    if (m_searchCancelled)
        *m_searchCancelled = true;
    m_searchCancelled.reset();
}

void MentionState::noteSearching()
{
    assignAndNotify(m_isSearching, !m_nearby || m_searchCancelled || m_findingScope, this, &MentionState::isSearchingChanged);
}

void MentionState::searchFarther()
{
    cancelSearch();
    m_spotlight.clear();
    if (m_query.size() >= 2) {
        auto cancelled = std::make_shared<bool>(false);
        m_searchCancelled = cancelled;
        m_pause->start(searchPause, [this, query = m_query, cancelled] {
            if (!*cancelled)
                runSearch(query, cancelled);
        });
    }
}

QCoro::Task<void> MentionState::runSearch(QString query, std::shared_ptr<bool> cancelled)
{
    const std::shared_ptr<bool> alive = m_alive;
    auto searching = m_search(query);
    QList<Mentions::Candidate> found = co_await searching;
    if (!*alive || *cancelled)
        co_return;
    m_searchCancelled.reset();
    if (m_query == query) {
        m_spotlight = std::move(found);
        filter();
    }
    noteSearching();
}

bool MentionState::keeps(const Mentions::Candidate& candidate) const
{
    if (m_mode == Mode::file)
        return true;
    const QString extension = QFileInfo(candidate.url).suffix().toLower();
    if (!PreviewKind::markdownExtensions().contains(extension) && !Mentions::imageExtensions().contains(extension))
        return false;
    return !m_scope || mentionScopePath(candidate.url).startsWith(*m_scope);
}

void MentionState::filter()
{
    QList<Mentions::Candidate> nearby;
    if (m_nearby) {
        for (const Mentions::Candidate& candidate : *m_nearby) {
            if (keeps(candidate))
                nearby.append(candidate);
        }
    }
    QList<Mentions::Candidate> results;
    if (m_query.isEmpty()) {
        std::stable_sort(nearby.begin(), nearby.end(),
                         [](const auto& a, const auto& b) { return a.closeness > b.closeness; });
        results = nearby.mid(0, maxResults);
        if (results != m_results) {
            m_results = results;
            emit resultsChanged();
        }
        return;
    }
    QList<Mentions::Candidate> pool = nearby;
    for (const Mentions::Candidate& far : std::as_const(m_spotlight)) {
        if (!keeps(far))
            continue;
        const bool known = std::any_of(nearby.cbegin(), nearby.cend(), [&](const auto& near) { return near.url == far.url; });
        if (!known)
            pool.append(far);
    }
    QList<std::pair<qint64, Mentions::Candidate>> scored;
    for (const Mentions::Candidate& candidate : std::as_const(pool)) {
        if (const std::optional<qint64> score = mentionScore(m_query, candidate))
            scored.append({*score, candidate});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < scored.size() && i < maxResults; ++i)
        results.append(scored[i].second);
    if (results != m_results) {
        m_results = results;
        emit resultsChanged();
    }
    setHighlighted(std::min(m_highlighted, std::max(int(m_results.size()) - 1, 0)));
}
