#include "services/fileops/OperationOrder.h"

#include "support/Paths.h"

#include <QCoroFuture>
#include <QPromise>

#include <utility>


bool OperationOrder::Claim::conflictsWith(const Claim& other) const
{
    for (const QString& item : items) {
        for (const QString& theirs : other.items) {
            if (Paths::isWithin(item, theirs) || Paths::isWithin(theirs, item))
                return true;
        }
        // A folder that a name is made in moves or goes with the item holding it.
        for (const QString& folder : other.namesIn) {
            if (Paths::isWithin(folder, item))
                return true;
        }
    }
    for (const QString& folder : namesIn) {
        if (other.namesIn.contains(folder))
            return true;
        for (const QString& theirs : other.items) {
            if (Paths::isWithin(folder, theirs))
                return true;
        }
    }
    return false;
}

OperationOrder& OperationOrder::shared()
{
    static OperationOrder* order = new OperationOrder;
    return *order;
}

QCoro::Task<OperationOrder::Turn> OperationOrder::take(Claim claim)
{
    for (QString& item : claim.items)
        item = Paths::normalized(item);
    for (QString& folder : claim.namesIn)
        folder = Paths::normalized(folder);
    const quint64 id = ++m_lastID;
    auto served = std::make_shared<QPromise<void>>();
    served->start();
    QFuture<void> turn = served->future();
    m_entries.append(Entry{id, std::move(claim), std::move(served), false});
    serve();
    co_await turn;
    co_return Turn(this, id);
}

QSet<QString> OperationOrder::claimedIn(const QString& folder) const
{
    const QString place = Paths::normalized(folder);
    QSet<QString> claimed;
    for (const Entry& entry : m_entries) {
        for (const QString& item : entry.claim.items) {
            if (Paths::parent(item) == place)
                claimed.insert(item);
        }
    }
    return claimed;
}

void OperationOrder::serve()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.running)
            continue;
        bool free = true;
        for (qsizetype j = 0; j < i && free; ++j)
            free = !m_entries[j].claim.conflictsWith(entry.claim);
        if (!free)
            continue;
        entry.running = true;
        entry.served->finish();
    }
}

void OperationOrder::release(quint64 id)
{
    m_entries.removeIf([id](const Entry& entry) { return entry.id == id; });
    serve();
}

void OperationOrder::narrow(quint64 id, Claim to)
{
    for (Entry& entry : m_entries) {
        if (entry.id == id) {
            for (QString& item : to.items)
                item = Paths::normalized(item);
            for (QString& folder : to.namesIn)
                folder = Paths::normalized(folder);
            entry.claim = std::move(to);
        }
    }
    serve();
}

OperationOrder::Turn::Turn(Turn&& other) noexcept
    : m_order(std::exchange(other.m_order, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

OperationOrder::Turn& OperationOrder::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        release();
        m_order = std::exchange(other.m_order, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

OperationOrder::Turn::~Turn()
{
    release();
}

void OperationOrder::Turn::narrow(Claim to)
{
    if (m_order)
        m_order->narrow(m_id, std::move(to));
}

void OperationOrder::Turn::release()
{
    if (OperationOrder* order = std::exchange(m_order, nullptr))
        order->release(m_id);
}
