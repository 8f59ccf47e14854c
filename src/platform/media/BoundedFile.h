#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <chrono>

// A file that stops reading (as at an error) once `readBudget` bytes have
// been read or `timeLimit` has passed, whichever comes first. Seeking is
// free: a reader may look at the end of a large file, but no reader can be
// led through gigabytes of garbage. For the image and PDF readers, which
// take a device and offer no way to stop them.
class BoundedFile final : public QFile {
public:
    BoundedFile(const QString& path, qint64 readBudget, std::chrono::milliseconds timeLimit);

    // Whether a read was refused because the budget or the time ran out.
    bool wasStopped() const { return m_stopped; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    qint64 m_budget;
    qint64 m_read = 0;
    QDeadlineTimer m_deadline;
    bool m_stopped = false;
};
