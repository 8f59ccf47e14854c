#pragma once

#include <chrono>
#include <functional>
#include <memory>

// One pending delayed call on the main thread, such as a debounce: starting
// it again replaces the pending call. Made through Delay::make(), whose
// factory tests replace with one they fire by hand instead of sleeping.
class Delay {
public:
    using Factory = std::function<std::unique_ptr<Delay>()>;

    virtual ~Delay() = default;

    // Calls `action` once after `delay`, replacing any pending call.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;

    static std::unique_ptr<Delay> make();

    // Replaces the factory (tests); an empty factory restores timer-based delays.
    static void setFactory(Factory factory);
};
