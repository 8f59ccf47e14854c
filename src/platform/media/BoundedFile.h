#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <chrono>

// A file that stops reading (as at an error) once `readBudget` bytes have
// been read or its reader has spent `timeLimit`, whichever comes first.
// The time counted is the processor time of the thread that made the file
// (the reader decodes as it reads), so a busy machine does not cut a sound
// picture short; a file that trickles in slowly is stopped after
// `wallAllowance` times the limit of wall time. Seeking is free: a reader
// may look at the end of a large file, but no reader can be led through
// gigabytes of garbage. For the image and PDF readers, which take a device
// and offer no way to stop them. Read it on the thread that made it. Opens
// only a regular file, for reading (FileSystem::openRegular).
class BoundedFile final : public QFile {
public:
    static constexpr int wallAllowance = 6;

    BoundedFile(const QString& path, qint64 readBudget, std::chrono::milliseconds timeLimit);

    using QFile::open;
    bool open(OpenMode mode) override;

    // Whether a read was refused because the budget or the time ran out.
    bool wasStopped() const { return m_stopped; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    qint64 m_budget;
    qint64 m_read = 0;
    std::chrono::nanoseconds m_limit;
    std::chrono::nanoseconds m_startedCpu;
    QDeadlineTimer m_wallDeadline;
    bool m_stopped = false;
};
