#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A cancel flag shared between the owner of a piece of work and the work
// itself. Copies share one state. Cancelling is final; callbacks registered
// with onCancel run once, on the cancelling thread (at once when the flag is
// already cancelled). Thread-safe.
class CancelFlag {
public:
    CancelFlag() : m_state(std::make_shared<State>()) {}

    void cancel() const
    {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->cancelled.exchange(true))
                return;
            callbacks.swap(m_state->callbacks);
        }
        for (auto& callback : callbacks)
            callback();
    }

    bool isCancelled() const { return m_state->cancelled.load(std::memory_order_relaxed); }

    void onCancel(std::function<void()> callback) const
    {
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->cancelled) {
                m_state->callbacks.push_back(std::move(callback));
                return;
            }
        }
        callback();
    }

private:
    struct State {
        std::atomic<bool> cancelled = false;
        std::mutex mutex;
        std::vector<std::function<void()>> callbacks;
    };
    std::shared_ptr<State> m_state;
};
