/*
 * Runs real /bin/sh children on a PseudoTerminal and checks what they print, the wait status they
 * end with and whether their processes are gone afterwards. Output and the end arrive through
 * signals while waitUntil runs, so a test waits for a text or for the end before it acts on it.
 * PtyRun gathers both signals. The process helpers read /proc, which ties these tests to Linux.
 */
#include "platform/terminal/PseudoTerminal.h"
#include "platform/terminal/ProcessInfo.h"

#include "EventLoop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

QStringList plainEnvironment()
{
    return {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("TERM=xterm-256color")};
}

// Both connections hold this, so a PtyRun has to stay at the address where it was built.
struct PtyRun {
    PseudoTerminal terminal;
    QByteArray output;
    // The outer optional is empty until finished arrives; the inner one is the status the signal
    // carried, which may itself be empty. Tests therefore wait on ended.has_value() and read the
    // raw wait status with **ended.
    std::optional<std::optional<int>> ended;
    PtyRun()
    {
        QObject::connect(&terminal, &PseudoTerminal::received, [this](const QByteArray& bytes) { output += bytes; });
        // An empty status still fills the outer optional, so an end without a status is not
        // mistaken for a child that is still running.
        QObject::connect(&terminal, &PseudoTerminal::finished, [this](std::optional<int> status) { ended = status; });
    }
    bool start(const QString& script, const QString& folder = QStringLiteral("/"))
    {
        return terminal.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, plainEnvironment(),
                              std::nullopt, folder, 80, 24);
    }
};

// Whether a process runs: a zombie that nobody collects (an orphan whose
// new parent does not reap) counts as ended.
bool processExists(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may contain spaces or a ')' of its own, so the
    // last one is searched. In "123 (sh) Z 1" it is at 7 and the state letter at 9.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

// The process ids a shell script printed, one per line.
QList<pid_t> printedIds(const QByteArray& output)
{
    QList<pid_t> ids;
    for (const QByteArray& line : output.split('\n')) {
        bool ok = false;
        // The terminal ends lines with "\r\n", so the carriage return is trimmed before the
        // conversion. Lines that aren't numbers, such as a shell's job messages, are skipped.
        const int id = line.trimmed().toInt(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

} // namespace

TEST(PseudoTerminal, RunsAChildOnATerminalAndReportsItsEnd)
{
    QTemporaryDir folder;
    PtyRun run;
    ASSERT_TRUE(run.start(QStringLiteral("pwd; stty size; test -t 0 && echo tty; printf '%s' \"$TERM\"; exit 3"),
                          folder.path()));
    EXPECT_GT(run.terminal.pid(), 0);
    ASSERT_TRUE(waitUntil([&] { return run.ended.has_value(); }));
    ASSERT_TRUE(run.ended->has_value());
    EXPECT_TRUE(WIFEXITED(**run.ended));
    EXPECT_EQ(WEXITSTATUS(**run.ended), 3);
    EXPECT_TRUE(run.output.contains(QFile::encodeName(folder.path())));
    // stty prints rows before columns, the reverse of the 80, 24 given to start.
    EXPECT_TRUE(run.output.contains("24 80"));
    EXPECT_TRUE(run.output.contains("tty"));
    EXPECT_TRUE(run.output.endsWith("xterm-256color"));
    EXPECT_EQ(run.terminal.pid(), 0);
}

TEST(PseudoTerminal, AProgramThatCantRunEndsAtOnce)
{
    PseudoTerminal terminal;
    std::optional<std::optional<int>> ended;
    QObject::connect(&terminal, &PseudoTerminal::finished, [&](std::optional<int> status) { ended = status; });
    // Starting succeeds even though the program doesn't exist; the failure shows later as exit
    // status 127, the shells' code for a command not found.
    ASSERT_TRUE(terminal.start(QStringLiteral("/nonexistent/shell"), {QStringLiteral("-l")}, plainEnvironment(),
                               std::nullopt, QStringLiteral("/"), 80, 24));
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
    // An absent status counts as 0 here, so it fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(WEXITSTATUS(ended->value_or(0)), 127);
}

TEST(PseudoTerminal, WritesReachTheChildAndTheSizeIsTold)
{
    PtyRun run;
    ASSERT_TRUE(run.start(QStringLiteral("read line; echo \"got:$line\"; read again; stty size")));
    run.terminal.write("hello\r");
    ASSERT_TRUE(waitUntil([&] { return run.output.contains("got:hello"); }));
    run.terminal.setWindowSize(132, 50);
    // The second read holds the child back until the size has changed, so stty can't run too early
    // and print the old 24 80.
    run.terminal.write("\r");
    ASSERT_TRUE(waitUntil([&] { return run.ended.has_value(); }));
    EXPECT_TRUE(run.output.contains("50 132"));
}

TEST(PseudoTerminal, TerminateEndsTheWholeSessionEvenWhenItIgnoresTheHangUp)
{
    PtyRun run;
    // A background job, and a foreground job in a group of its own that
    // ignores the hang-up: both go, the second after the grace period.
    ASSERT_TRUE(run.start(QStringLiteral("set -m; sleep 300 & echo $!; sh -c 'trap \"\" HUP; echo $$; exec sleep 300'")));
    // The background job is printed through $!, the foreground one through $$. exec keeps that id
    // for the sleep, and an ignored HUP stays ignored across exec.
    ASSERT_TRUE(waitUntil([&] { return printedIds(run.output).size() == 2; }));
    const QList<pid_t> children = printedIds(run.output);
    EXPECT_EQ(ProcessInfo::hasChildren(run.terminal.pid()), true);

    run.terminal.terminate(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] { return run.ended.has_value(); }));
    // The end reported above is the shell's own, so the two jobs are waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !processExists(children[0]) && !processExists(children[1]); }))
        << "left running: " << children[0] << " " << children[1];
}

TEST(PseudoTerminal, AChildOutlivingItsTerminalObjectIsEndedAndReaped)
{
    pid_t pid = 0;
    {
        auto run = std::make_unique<PtyRun>();
        ASSERT_TRUE(run->start(QStringLiteral("trap '' HUP; echo ready; while :; do sleep 1; done")));
        // "ready" is printed after the trap is set; destroying the terminal before that could end
        // the shell by a plain hang-up and miss the case under test.
        ASSERT_TRUE(waitUntil([&] { return run->output.contains("ready"); }));
        // The id is copied out because run is destroyed at the end of this block, which is the
        // event being tested.
        pid = run->terminal.pid();
    }
    // Killed after the grace period and collected: no zombie keeps the id.
    EXPECT_TRUE(waitUntil([&] { return !processExists(pid); }, 8000));
}

TEST(ProcessInfo, ReadsTheWorkingFolderAndChildren)
{
    QTemporaryDir folder;
    PtyRun run;
    ASSERT_TRUE(run.start(QStringLiteral("echo ready; read line"), folder.path()));
    ASSERT_TRUE(waitUntil([&] { return run.output.contains("ready"); }));
    // The system reports the folder with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_EQ(ProcessInfo::currentDirectory(run.terminal.pid()), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(ProcessInfo::hasChildren(run.terminal.pid()), false);
    // Ids that name no single process give no answer at all, which differs from the false of a
    // process without children.
    EXPECT_EQ(ProcessInfo::currentDirectory(0), std::nullopt);
    EXPECT_EQ(ProcessInfo::hasChildren(-1), std::nullopt);
    run.terminal.write("\r");
    ASSERT_TRUE(waitUntil([&] { return run.ended.has_value(); }));
}
