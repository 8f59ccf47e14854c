#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe in the place of a file (a repository's "config" or "HEAD"):
// whatever opens it to read waits for a writer that never comes. `release`
// puts a regular file with `replacement` in its place and lets every opener
// still waiting go (it reads nothing), so that nothing a test started
// outlives the test; the destructor releases too.
class WaitingPipe {
public:
    explicit WaitingPipe(QString path, QByteArray replacement = {})
        : m_path(std::move(path)), m_replacement(std::move(replacement))
    {
        QFile::remove(m_path);
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0644), 0) << m_path.toStdString();
    }
    ~WaitingPipe() { release(); }
    WaitingPipe(const WaitingPipe&) = delete;
    WaitingPipe& operator=(const WaitingPipe&) = delete;

    const QString& path() const { return m_path; }

    // Once something has opened the pipe to read (it waits in `open`), lets
    // its open end, holding the pipe open for writing without writing: the
    // reader then waits in `read` instead. Events are processed meanwhile.
    // False when no reader came within `timeoutMs`.
    bool holdReader(int timeoutMs = 20000)
    {
        const QByteArray path = QFile::encodeName(m_path);
        QDeadlineTimer deadline(timeoutMs);
        while (m_writer < 0 && !deadline.hasExpired()) {
            m_writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // ENXIO while none reads
            if (m_writer < 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return m_writer >= 0;
    }

    // Whether a process this one started waits in `open` for a pipe's
    // writer (for this pipe, where it is the only one in use), leaving it
    // waiting; events are processed meanwhile. False when none did within
    // `timeoutMs`.
    static bool childWaitsToOpen(int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile children(tasks.filePath(task + QStringLiteral("/children")));
                if (!children.open(QIODevice::ReadOnly))
                    continue;
                for (const QByteArray& pid : children.readAll().split(' ')) {
                    QFile waiting(QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed()) + QStringLiteral("/wchan"));
                    if (!pid.trimmed().isEmpty() && waiting.open(QIODevice::ReadOnly)
                        && waiting.readAll() == "wait_for_partner")
                        return true;
                }
            }
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        const QByteArray path = QFile::encodeName(m_path);
        const QByteArray aside = path + ".waiting";
        EXPECT_EQ(::rename(path.constData(), aside.constData()), 0);
        {
            QFile file(m_path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(m_replacement);
        }
        if (m_writer >= 0)
            ::close(m_writer);
        // Each reader waiting in `open` counts as one: a writer's open lets
        // them go, and they read the end at once.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const int writer = ::open(aside.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0)
                break;
            ::close(writer);
        }
        ::unlink(aside.constData());
    }

private:
    QString m_path;
    QByteArray m_replacement;
    int m_writer = -1;
    bool m_released = false;
};
