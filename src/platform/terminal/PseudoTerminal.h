#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// A child process on a pseudo-terminal (`forkpty`). The terminal side is read
// on the main thread through a QSocketNotifier; the child's end is noticed
// through its process descriptor (`pidfd_open`, readable once it exits) and
// `waitpid`, or, where the kernel has no process descriptors, by end of file
// followed by a short `waitpid` poll. Main thread.
class PseudoTerminal : public QObject {
    Q_OBJECT
public:
    explicit PseudoTerminal(QObject* parent = nullptr);
    // Ends the child's process group (hang-up, then kill) if it still runs.
    ~PseudoTerminal() override;

    // Starts `program` with `arguments` (argument zero is `argumentZero`, else
    // the program), exactly the given environment ("NAME=value" each) and
    // `workingDirectory`, on a terminal of `columns` × `rows`. False when the
    // terminal can't be made; a program that can't run ends at once (status 127).
    bool start(const QString& program, const QStringList& arguments, const QStringList& environment,
               const std::optional<QString>& argumentZero, const QString& workingDirectory, int columns, int rows);

    // The child's process id; 0 before the start and after the end.
    pid_t pid() const { return m_pid; }
    bool isRunning() const { return m_pid > 0; }

    // Writes all of `bytes` to the child (queued while the terminal is full).
    void write(const QByteArray& bytes);

    // Tells the child the terminal's size (TIOCSWINSZ, which signals SIGWINCH).
    void setWindowSize(int columns, int rows, int pixelWidth = 0, int pixelHeight = 0);

    // The terminal's foreground process group (tcgetpgrp); none without a child.
    std::optional<pid_t> foregroundProcessGroup() const;

    // Ends the child's session: SIGHUP (and SIGCONT) to its process group and
    // to the terminal's foreground group, then SIGKILL to both after `grace`
    // when the child has not ended by then.
    void terminate(std::chrono::milliseconds grace = defaultGrace);
    static constexpr std::chrono::milliseconds defaultGrace{2000};

signals:
    // Bytes the child wrote to the terminal.
    void received(const QByteArray& bytes);
    // The child has ended: its wait status, none when it could not be collected.
    void finished(std::optional<int> status);

private:
    void readTerminal();
    void flushWrites();
    void checkExit();
    void reap(bool blocking);
    void closeTerminal();

    pid_t m_pid = 0;
    pid_t m_group = 0;
    int m_master = -1;
    int m_processFd = -1;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QSocketNotifier* m_exitNotifier = nullptr;
    QTimer* m_exitPoll = nullptr;
    QByteArray m_pendingWrite;
    QByteArray m_readBuffer;
};
