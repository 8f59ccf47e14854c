#include "platform/media/BoundedFile.h"

#include <algorithm>

BoundedFile::BoundedFile(const QString& path, qint64 readBudget, std::chrono::milliseconds timeLimit)
    : QFile(path)
    , m_budget(readBudget)
    , m_deadline(timeLimit)
{
}

qint64 BoundedFile::readData(char* data, qint64 maxSize)
{
    if (m_read >= m_budget || m_deadline.hasExpired()) {
        m_stopped = true;
        setErrorString(QStringLiteral("The reading limit was reached."));
        return -1;
    }
    const qint64 count = QFile::readData(data, std::min(maxSize, m_budget - m_read));
    if (count > 0)
        m_read += count;
    return count;
}
