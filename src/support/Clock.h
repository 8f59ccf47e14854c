#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

// The current time, replaceable in tests.
namespace Clock {

// Wall-clock time, UTC.
QDateTime now();

// A monotonic instant, for measuring durations.
std::chrono::steady_clock::time_point monotonic();

// Replace the sources (tests); empty functions restore the real clocks.
void setNowForTesting(std::function<QDateTime()> now);
void setMonotonicForTesting(std::function<std::chrono::steady_clock::time_point()> monotonic);

} // namespace Clock
