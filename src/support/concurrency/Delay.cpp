/*
 * Hands out delays built on a single-shot QTimer, unless a factory has been set, which then builds
 * them instead.
 */
#include "support/concurrency/Delay.h"

#include <QTimer>

namespace {

class TimerDelay final : public Delay {
public:
    TimerDelay() { m_timer.setSingleShot(true); }

    void start(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_timer.stop();
        // Every start connects a new action; without this, the earlier ones would run as well at
        // the next timeout.
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, [action = std::move(action)] { action(); });
        m_timer.start(delay);
    }

    void cancel() override { m_timer.stop(); }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

Delay::Factory& factory()
{
    static Delay::Factory f;
    return f;
}

} // namespace

std::unique_ptr<Delay> Delay::make()
{
    // An empty std::function tests false, which is how setFactory({}) brings the timers back.
    if (factory())
        return factory()();
    return std::make_unique<TimerDelay>();
}

void Delay::setFactory(Factory f)
{
    factory() = std::move(f);
}
