// Arrangement: the pane's current arrangement and the operations that re-arrange its items.
#include "model/pane/PaneState.h"

#include "services/git/Git.h"
#include "services/properties/FileProperties.h"
#include "support/Clock.h"
#include "support/ObservedField.h"
#include "support/concurrency/Async.h"

#include <QThreadPool>

// Turns the pane's sort, grouping and filter settings into an Arrangement value and applies it to
// the loaded items. The sort overloads change settings, and runArrangement then takes a snapshot
// and works from that alone. Short lists are arranged at once, longer ones on the shared pool, and
// both end in publishShown. m_unsortedItems is the source for a sort, while m_arranged keeps the
// sorted but unfiltered list, so a filter change can skip sorting.
PaneState::Arrangement PaneState::arrangement() const
{
    Arrangement result;
    result.key = m_sortKey;
    result.ascending = m_sortAscending;
    result.groupByDate = m_groupByDate;
    if (m_listing) {
        const auto kind = m_listing->kind.which();
        const bool delivered = kind == Listing::Kind::Case::search || kind == Listing::Kind::Case::recents
            || kind == Listing::Kind::Case::screenshots;
        // Recents, for example, stay in the order they were delivered until one of the sort
        // overloads sets m_sortChosen.
        result.keepsOrder = delivered && !m_sortChosen;
    }
    const bool searching = m_listing && m_listing->kind.which() == Listing::Kind::Case::search;
    result.filter = searching ? QString() : m_filter;
    if (Git::shared().hidesIgnored() && !m_listing) {
        if (auto status = Git::shared().status(m_url))
            result.ignored = status->ignored;
    }
    result.property = propertyOrder();
    return result;
}

std::optional<PaneState::PropertyOrder> PaneState::propertyOrder() const
{
    // Grouping by date wins over a property sort, even while m_propertySort is still set.
    if (!m_propertySort || m_groupByDate)
        return std::nullopt;
    FileProperties& properties = FileProperties::shared();
    PropertyOrder order;
    order.key = *m_propertySort;
    order.type = properties.type(*m_propertySort, m_url, m_unsortedItems);
    order.values = properties.values();
    order.revision = properties.revision();
    return order;
}

void PaneState::applySort()
{
    runArrangement(true);
}

void PaneState::applyFilter()
{
    runArrangement(false);
}

void PaneState::runArrangement(bool resort)
{
    const Arrangement snapshot = arrangement();
    // Supersedes a background arrangement still running, also when this one
    // is done at once; a re-sort it had not delivered is done here instead.
    Async::Generation::Token token = m_arrangeGeneration.next();
    // If a filter change interrupts a background re-sort, m_arranged still has the old order, so
    // this run must sort too.
    resort = resort || m_resortPending;
    const QList<FileItem> source = resort ? m_unsortedItems : m_arranged;

    if (source.size() < backgroundArrangeThreshold) {
        m_resortPending = false;
        if (resort)
            m_arranged = snapshot.arranged(source);
        show(snapshot.filtered(m_arranged));
        return;
    }
    // Stays set until a result is delivered, so a run that supersedes this one inherits the sort.
    m_resortPending = resort;

    const QDateTime now = Clock::now();
    using Result = std::pair<QList<FileItem>, Shown>;
    // The work captures copies and not the pane, so later changes to its members can't affect a
    // running arrangement.
    Async::run(
        ThreadPools::Pool::shared, this, std::move(token),
        [source, snapshot, now, resort] {
            QList<FileItem> sortedItems = resort ? snapshot.arranged(source) : source;
            Shown result = snapshot.shown(sortedItems, now);
            return Result(std::move(sortedItems), std::move(result));
        },
        [this, resort](Result result) {
            m_resortPending = false;
            if (resort)
                m_arranged = std::move(result.first);
            publishShown(std::move(result.second));
        });
}

void PaneState::sort(SortKey key)
{
    m_sortChosen = true;
    setPropertySort(std::nullopt);
    if (m_groupByDate) {
        setGroupByDate(false);
        return;
    }
    // Choosing the current key again flips its direction. A new key starts ascending for name and
    // kind, descending otherwise.
    if (key == m_sortKey) {
        setSortAscending(!m_sortAscending);
        return;
    }
    // Set both before re-arranging once.
    assignAndNotify(m_sortAscending, key == SortKey::name || key == SortKey::kind, this, &PaneState::sortAscendingChanged);
    setSortKey(key);
}

void PaneState::sort(SortKey key, bool ascending)
{
    m_sortChosen = true;
    setPropertySort(std::nullopt);
    assignAndNotify(m_groupByDate, false, this, &PaneState::groupByDateChanged);
    assignAndNotify(m_sortAscending, ascending, this, &PaneState::sortAscendingChanged);
    setSortKey(key);
}

void PaneState::sort(const QString& byProperty, bool ascending)
{
    m_sortChosen = true;
    // Grouping goes off before the re-arrangement, since propertyOrder returns nothing while it is
    // on.
    assignAndNotify(m_groupByDate, false, this, &PaneState::groupByDateChanged);
    setPropertySort(byProperty);
    assignAndNotify(m_sortAscending, ascending, this, &PaneState::sortAscendingChanged);
    applySort();
}
