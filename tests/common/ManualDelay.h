#pragma once

#include "support/concurrency/Delay.h"

#include <QList>
#include <memory>

// Delays that tests fire by hand. While a ManualDelays object lives, every
// Delay::make() returns one of its delays.
class ManualDelays {
public:
    class ManualDelay final : public Delay {
    public:
        explicit ManualDelay(std::shared_ptr<QList<ManualDelay*>> made) : m_made(std::move(made)) { m_made->append(this); }
        // A delay that goes leaves the list of those made.
        ~ManualDelay() override { m_made->removeOne(this); }

        void start(std::chrono::milliseconds delay, std::function<void()> action) override
        {
            m_delay = delay;
            m_action = std::move(action);
            ++m_starts;
        }
        void cancel() override { m_action = nullptr; }
        bool isPending() const override { return bool(m_action); }

        std::chrono::milliseconds delay() const { return m_delay; }
        int starts() const { return m_starts; }
        // Runs the pending call as if its time had come.
        void fire()
        {
            auto action = std::move(m_action);
            m_action = nullptr;
            if (action)
                action();
        }

    private:
        std::shared_ptr<QList<ManualDelay*>> m_made;
        std::chrono::milliseconds m_delay{0};
        std::function<void()> m_action;
        int m_starts = 0;
    };

    ManualDelays()
    {
        Delay::setFactory([made = m_made] { return std::make_unique<ManualDelay>(made); });
    }
    ~ManualDelays() { Delay::setFactory({}); }

    // Delays made so far and still alive, in order (owned by whoever made them).
    QList<ManualDelay*> made() const { return *m_made; }
    // The last delay made that is pending with a wait of `delay`; null when none is.
    ManualDelay* pendingWith(std::chrono::milliseconds delay) const
    {
        for (auto it = m_made->crbegin(); it != m_made->crend(); ++it)
            if ((*it)->isPending() && (*it)->delay() == delay)
                return *it;
        return nullptr;
    }

private:
    std::shared_ptr<QList<ManualDelay*>> m_made = std::make_shared<QList<ManualDelay*>>();
};
