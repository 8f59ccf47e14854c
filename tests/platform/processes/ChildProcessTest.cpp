#include "platform/processes/ChildProcess.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

QCoro::Task<QByteArray> runChildToEnd(ChildProcess& child)
{
    auto starting = child.start();
    if (!co_await starting)
        co_return QByteArray("(not started)");
    auto exiting = child.exited();
    co_await exiting;
    co_return child.process().readAllStandardOutput();
}

TEST(ChildProcess, RunsAnArgumentListInAFolderWithAnAddedVariable)
{
    QTemporaryDir folder;
    ChildProcess child("/bin/sh", {"-c", "pwd; printf '%s|%s' \"$TOLLIN_CHILD_TEST\" \"$1\"", "sh", "a b; $(x)"});
    child.setWorkingDirectory(folder.path());
    child.setEnvironmentValue("TOLLIN_CHILD_TEST", "yes");
    EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QFile::encodeName(folder.path()) + "\nyes|a b; $(x)");
    EXPECT_FALSE(child.isRunning());
}

// The program starts from a pool thread and its process comes back to the
// caller's: one that has already ended by then still counts as started, and
// what it wrote is there to read.
TEST(ChildProcess, AProgramThatEndsAtOnceStillCountsAsStarted)
{
    for (int run = 0; run < 20; ++run) {
        ChildProcess child("/bin/sh", {"-c", "echo done"});
        EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QByteArray("done\n")) << run;
    }
}

TEST(ChildProcess, AProgramThatCannotStartReportsIt)
{
    ChildProcess child("/nonexistent/tollin-tool", {});
    EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QByteArray("(not started)"));
    EXPECT_EQ(child.process().error(), QProcess::FailedToStart);
}

TEST(ChildProcess, TerminatingKillsAProgramThatIgnoresIt)
{
    ChildProcess child("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"});
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor([&]() -> QCoro::Task<> {
        auto starting = child.start();
        EXPECT_TRUE(co_await starting);
        child.process().waitForReadyRead(5000); // the trap is set
        child.terminate(std::chrono::milliseconds(200));
        auto exiting = child.exited();
        co_await exiting;
    }());
    EXPECT_FALSE(child.isRunning());
    EXPECT_EQ(child.process().exitStatus(), QProcess::CrashExit);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(ChildProcess, ACancelFlagTerminatesTheProgram)
{
    ChildProcess child("/bin/sleep", {"30"});
    CancelFlag cancel;
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor([&]() -> QCoro::Task<> {
        auto starting = child.start();
        EXPECT_TRUE(co_await starting);
        child.terminateWhenCancelled(cancel);
        std::thread([cancel] { cancel.cancel(); }).detach();
        auto exiting = child.exited();
        co_await exiting;
    }());
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(ChildProcess, StandardErrorIsDiscardedMergedOrKeptApart)
{
    const QStringList script{"-c", "echo out; echo err >&2"};
    {
        ChildProcess child("/bin/sh", script);
        EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QByteArray("out\n"));
    }
    {
        ChildProcess child("/bin/sh", script);
        child.setErrorOutput(ChildProcess::ErrorOutput::merged);
        EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QByteArray("out\nerr\n"));
    }
    {
        ChildProcess child("/bin/sh", script);
        child.setErrorOutput(ChildProcess::ErrorOutput::separate);
        EXPECT_EQ(QCoro::waitFor(runChildToEnd(child)), QByteArray("out\n"));
        EXPECT_EQ(child.process().readAllStandardError(), QByteArray("err\n"));
    }
}

} // namespace
