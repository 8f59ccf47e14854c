/*
 * Enforces the limits inside `readData`, so a decoder that knows only QFile meets them as an
 * ordinary read error.
 */
#include "platform/media/BoundedFile.h"

#include "platform/files/FileSystem.h"

#include <algorithm>
#include <ctime>

namespace {

// The clock is that of the calling thread, so two values can be compared only when both were taken
// on the same thread.
std::chrono::nanoseconds threadProcessorTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

BoundedFile::BoundedFile(const QString& path, qint64 readBudget, std::chrono::milliseconds timeLimit)
    : QFile(path)
    , m_budget(readBudget)
    , m_limit(timeLimit)
    , m_startedCpu(threadProcessorTime())
    , m_wallDeadline(timeLimit * wallAllowance)
{
}

bool BoundedFile::open(OpenMode mode)
{
    // ReadWrite contains the WriteOnly bit and is refused too.
    if (mode & QIODevice::WriteOnly)
        return false;
    return FileSystem::openRegular(*this, fileName(), mode);
}

qint64 BoundedFile::readData(char* data, qint64 maxSize)
{
    if (m_read >= m_budget || threadProcessorTime() - m_startedCpu > m_limit || m_wallDeadline.hasExpired()) {
        m_stopped = true;
        setErrorString(QStringLiteral("The reading limit was reached."));
        return -1;
    }
    // The request is cut to what is left: with a budget of 100 and 90 read, a request for 64 gets
    // at most 10, and the next call is refused.
    const qint64 count = QFile::readData(data, std::min(maxSize, m_budget - m_read));
    if (count > 0)
        m_read += count;
    return count;
}
