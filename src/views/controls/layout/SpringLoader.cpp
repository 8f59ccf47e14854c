/*
 * Calls back after a long enough hover, with one delay that each change of state cancels and a new
 * hover starts again.
 */
#include "views/controls/layout/SpringLoader.h"

#include "support/concurrency/Delay.h"

SpringLoader::SpringLoader(QObject* view, std::function<void()> open)
    : QObject(view), m_open(std::move(open)), m_delay(Delay::make())
{
}

SpringLoader::~SpringLoader() = default;

void SpringLoader::setWhen(bool when)
{
    // A repeated true stops here, so it does not restart the wait.
    if (when == m_when)
        return;
    m_when = when;
    m_delay->cancel();
    if (!when || !m_open)
        return;
    m_delay->start(delay, [this] {
        if (m_when && m_open)
            m_open();
    });
}

SpringLoader* springLoads(QObject* view, std::function<void()> open)
{
    return new SpringLoader(view, std::move(open));
}
