#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// The order of the file operations that touch the same items or make names
// in the same folder. Operations that share nothing run side by side; one
// that touches an item (or anything inside it), or makes a name in a folder,
// while an earlier one on that item or folder has not answered waits for it,
// so that they reach the disk in the order they were asked for and two quick
// New Folders never choose one name. Main thread only; the work itself runs
// on the pools.
class OperationOrder {
public:
    // What an operation touches: items (paths; an item is touched with
    // everything inside it) and folders it makes new names in.
    struct Claim {
        QList<QString> items;
        QList<QString> namesIn;

        // Whether two claims cannot be served side by side.
        bool conflictsWith(const Claim& other) const;
    };

    // An operation's turn, from when its claim is served to when it goes
    // (the operation has answered).
    class Turn {
    public:
        Turn() = default;
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

        // Gives up part of the claim (a copy job keeps its items but lets
        // names be made beside them again); later operations that now
        // conflict with nothing go ahead.
        void narrow(Claim to);

    private:
        friend class OperationOrder;
        Turn(OperationOrder* order, quint64 id) : m_order(order), m_id(id) {}
        void release();

        OperationOrder* m_order = nullptr;
        quint64 m_id = 0;
    };

    // The one order of the file operations service.
    static OperationOrder& shared();

    // Waits (suspended, never blocking) until every earlier operation whose
    // claim conflicts with `claim` has gone, then hands out the turn.
    QCoro::Task<Turn> take(Claim claim);

    // The items claimed directly in `folder` by operations that have not
    // gone: names given out and not yet made, which a free name avoids.
    QSet<QString> claimedIn(const QString& folder) const;

    // How many operations hold or wait for a turn.
    qsizetype count() const { return m_entries.size(); }

private:
    struct Entry {
        quint64 id = 0;
        Claim claim;
        std::shared_ptr<QPromise<void>> served;
        bool running = false;
    };

    void serve();
    void release(quint64 id);
    void narrow(quint64 id, Claim to);

    QList<Entry> m_entries; // in the order asked for
    quint64 m_lastID = 0;
};
