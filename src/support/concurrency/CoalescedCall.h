#pragma once

#include <QObject>

#include <functional>

// A call made at most once per turn of the event loop: however often it is
// scheduled before it runs, it runs once, on the next turn. Dropped when the
// context object goes. Kept by the context object (a member of it), on its
// thread.
class CoalescedCall {
public:
    CoalescedCall(QObject* context, std::function<void()> call);

    // Runs the call on the next turn unless it is already due.
    void schedule();
    // Takes back a due call (the owner has just done the work itself).
    void cancel() { m_pending = false; }
    bool isPending() const { return m_pending; }

private:
    QObject* m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
