/*
 * A zero timer makes the call, and the pending flag decides whether it still runs.
 */
#include "support/concurrency/CoalescedCall.h"

#include <QTimer>

CoalescedCall::CoalescedCall(QObject* context, std::function<void()> call)
    : m_context(context), m_call(std::move(call))
{
}

void CoalescedCall::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, m_context, [this] {
        if (!m_pending)
            return;
        // Cleared before the call, so that the call can schedule itself again.
        m_pending = false;
        m_call();
    });
}
