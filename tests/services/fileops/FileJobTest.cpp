/*
 * Pins down the values a job starts with, how its progress adds up and caps bytes, and how the
 * shared job list keeps order and signals changes. Jobs are compared by pointer, so equal titles
 * do not make two jobs equal. The list belongs to one shared FileOperations, so the second test
 * takes out what it put in.
 */
#include "services/fileops/FileOperations.h"

#include "support/Clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(FileJob, StartsFreshAndItsCancelIsNeverLowered)
{
    const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    Clock::setNowForTesting([now] { return now; });
    const FileJob job(QStringLiteral("Copying “a.txt”"));
    const FileJob other(QStringLiteral("Copying “a.txt”"));
    Clock::setNowForTesting({});
    EXPECT_NE(job.id, other.id);
    EXPECT_EQ(job.title, QStringLiteral("Copying “a.txt”"));
    EXPECT_EQ(job.started, now);
    EXPECT_EQ(job.progress->snapshot(), CopyProgress::Snapshot{});

    // The counts add up to 70 + 50 = 120 and are cut to 100 once totalBytes is 100.
    job.progress->update([](CopyProgress::Snapshot& s) {
        s.finishedBytes = 70;
        s.currentFileBytes = 50;
    });
    EXPECT_EQ(job.progress->snapshot().doneBytes(), 120); // no total yet: not capped
    job.progress->update([](CopyProgress::Snapshot& s) { s.totalBytes = 100; });
    EXPECT_EQ(job.progress->snapshot().doneBytes(), 100);

    job.progress->cancel();
    job.progress->update([](CopyProgress::Snapshot& s) { s.isCancelled = false; });
    EXPECT_TRUE(job.progress->isCancelled());
}

TEST(FileOperations, JobsKeepTheirOrderAndLeaveByIdentity)
{
    FileOperations& ops = FileOperations::shared();
    QSignalSpy changes(&ops, &FileOperations::jobsChanged);
    const auto first = std::make_shared<FileJob>(QStringLiteral("Copying 2 items"));
    const auto second = std::make_shared<FileJob>(QStringLiteral("Copying 2 items"));
    ops.appendJob(first);
    ops.appendJob(second);
    EXPECT_EQ(ops.jobs(), (QList<FileOperations::Job>{first, second}));
    ops.removeJob(first);
    EXPECT_EQ(ops.jobs(), QList<FileOperations::Job>{second});
    ops.removeJob(first); // gone already: no change
    ops.removeJob(second);
    EXPECT_TRUE(ops.jobs().isEmpty());
    // Two appends and two removals that found their job make 4; the repeated removal must not
    // signal.
    EXPECT_EQ(changes.count(), 4);
}
