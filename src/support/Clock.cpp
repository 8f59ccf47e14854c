/*
 * Serves the time from a replaceable source, or from the real clock while that source is empty.
 * The two sources are independent and unlocked, so replace one only while no other thread is
 * reading it.
 */
#include "support/Clock.h"

namespace Clock {

namespace {
std::function<QDateTime()>& nowSource()
{
    // Built on first use and returned by reference, so the setter and the reader share one object.
    static std::function<QDateTime()> source;
    return source;
}
std::function<std::chrono::steady_clock::time_point()>& monotonicSource()
{
    static std::function<std::chrono::steady_clock::time_point()> source;
    return source;
}
} // namespace

QDateTime now()
{
    return nowSource() ? nowSource()() : QDateTime::currentDateTimeUtc();
}

std::chrono::steady_clock::time_point monotonic()
{
    return monotonicSource() ? monotonicSource()() : std::chrono::steady_clock::now();
}

void setNowForTesting(std::function<QDateTime()> now)
{
    nowSource() = std::move(now);
}

void setMonotonicForTesting(std::function<std::chrono::steady_clock::time_point()> monotonic)
{
    monotonicSource() = std::move(monotonic);
}

} // namespace Clock
