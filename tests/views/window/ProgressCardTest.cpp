/*
 * Checks the card that sums up running file operations, collapsed to one bar or expanded to a row
 * per job. The card tests append jobs to the shared FileOperations service, move a hand-driven
 * clock and then read the header, the bar and the rows. A job shows once it is more than half a
 * second old, so the usual order is start(), advance(), refresh(). The service outlives each test,
 * so the fixture takes its jobs out again. Two tests call the static sums and byte texts directly.
 */
#include "views/window/ProgressCard.h"

#include "support/Clock.h"
#include "views/controls/popovers/TollinTooltip.h"

#include "EventLoop.h"
#include "WindowOverlayTestSupport.h"

#include <QLocale>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Jobs of the shared service made at a fixed time; the clock moves by hand.
class ProgressCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads `now` at each call, so advance() takes effect without setting the clock
        // again. It points into this fixture and must be replaced before the fixture goes, which
        // TearDown() does.
        Clock::setNowForTesting([this] { return now; });
        // Percentages and byte counts are compared as text, and another locale could write the
        // same values differently.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // `jobs` still holds the ones a test has removed itself, so removeJob() gets some of them
        // a second time. A job left in the service would turn up in the next test's card.
        for (const FileOperations::Job& job : jobs)
            ops.removeJob(job);
        Clock::setNowForTesting({});
        QLocale::setDefault(QLocale::system());
    }

    // A total of 0 stands for a size that is not known. The numbers are filled in before the job
    // is appended, so a card that hears of the new job can already read them.
    FileOperations::Job start(const QString& title, qint64 total = 0, qint64 finished = 0, qint64 current = 0,
                              const QString& file = {})
    {
        auto job = std::make_shared<FileJob>(title);
        job->progress->update([&](CopyProgress::Snapshot& s) {
            s.totalBytes = total;
            s.finishedBytes = finished;
            s.currentFileBytes = current;
            s.currentFile = file;
        });
        jobs.append(job);
        ops.appendJob(job);
        return job;
    }

    // Moves the clock without telling the card, so a refresh() has to follow before the new age is
    // checked.
    void advance(int milliseconds) { now = now.addMSecs(milliseconds); }

    QDateTime now = QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
    FileOperations& ops = FileOperations::shared();
    QList<FileOperations::Job> jobs;
};

// Finished and current bytes are added up over the jobs: 40 + 10 + 100 + 50 of 100 + 300 is 200 of
// 400, so 0.5. The job `over` has done 90 + 60 = 150 of 100 and is held at 1.0. One job without a
// total makes the whole share unknown, and so does an empty list: the answer is nullopt, not 0.
TEST_F(ProgressCardTest, OverallCountsCappedBytesAndNeedsEveryTotal)
{
    const auto a = start(QStringLiteral("a"), 100, 40, 10);
    const auto b = start(QStringLiteral("b"), 300, 100, 50);
    EXPECT_EQ(ProgressCard::overall({a, b}), 0.5);
    const auto over = start(QStringLiteral("over"), 100, 90, 60);
    EXPECT_EQ(ProgressCard::overall({over}), 1.0);
    const auto unmeasured = start(QStringLiteral("unmeasured"), 0, 10);
    EXPECT_EQ(ProgressCard::overall({a, unmeasured}), std::nullopt);
    EXPECT_EQ(ProgressCard::overall({}), std::nullopt);
}

TEST_F(ProgressCardTest, OnlyJobsOlderThanHalfASecondShow)
{
    ProgressCard card(ops);
    EXPECT_TRUE(card.isHidden());
    EXPECT_FALSE(card.isTicking());

    const auto quick = start(QStringLiteral("Copying “a.txt”"), 100);
    // The card ticks from the first job on, although it is still hidden: the job's age has to be
    // looked at again for the card to appear in time.
    EXPECT_TRUE(card.isTicking());
    EXPECT_TRUE(card.isHidden());
    advance(500);
    card.refresh();
    EXPECT_TRUE(card.isHidden()); // exactly 0.5 s: not yet
    advance(1);
    card.refresh();
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.headerTitle(), QStringLiteral("Copying “a.txt”"));

    // Starts 501 ms after the first job, so its age is 0 at the next refresh. After 600 ms more
    // the ages are 1101 and 600, both over 500, and the header changes from a title to a count.
    start(QStringLiteral("Compressing 3 items"), 100);
    card.refresh();
    EXPECT_EQ(card.headerTitle(), QStringLiteral("Copying “a.txt”")); // the new one is too young
    advance(600);
    card.refresh();
    EXPECT_EQ(card.headerTitle(), QStringLiteral("2 operations"));

    // Removing the jobs is enough to hide the card and stop the ticking; no refresh() is called
    // here.
    for (const FileOperations::Job& job : jobs)
        ops.removeJob(job);
    EXPECT_TRUE(card.isHidden());
    EXPECT_FALSE(card.isTicking());
}

TEST_F(ProgressCardTest, CollapsedOneBarExpandedARowPerJob)
{
    ProgressCard card(ops);
    start(QStringLiteral("Copying 2 items"), 100, 50, 0, QStringLiteral("a.bin"));
    start(QStringLiteral("Extracting “b.zip”"), 300, 100, 50, QStringLiteral("b/c.txt"));
    advance(700);
    card.refresh();
    // 50 of 100 and 100 + 50 of 300 make 200 of 400.
    EXPECT_EQ(card.headerPercent(), QStringLiteral("50%"));
    EXPECT_FALSE(card.bar()->isHidden());
    // A QProgressBar whose range is 0 to 0 shows a busy indicator, so a positive maximum means the
    // share is known.
    EXPECT_EQ(card.bar()->maximum() > 0, true);
    EXPECT_EQ(card.bar()->value(), card.bar()->maximum() / 2);
    EXPECT_TRUE(card.rows().isEmpty());

    QTest::mouseClick(card.header(), Qt::LeftButton);
    EXPECT_TRUE(card.isExpanded());
    ASSERT_EQ(card.rows().size(), 2);
    EXPECT_TRUE(card.bar()->isHidden());
    // Rows stand in the order the jobs were started, so [1] is the extraction, with 100 + 50 = 150
    // bytes done.
    const JobRow* second = card.rows()[1];
    EXPECT_EQ(second->titleText(), QStringLiteral("Extracting “b.zip”"));
    EXPECT_EQ(second->fileText(), QStringLiteral("b/c.txt"));
    EXPECT_EQ(second->bytesText(), QStringLiteral("150 bytes of 300 bytes"));
    auto* tooltip = second->cancelButton()->findChild<TooltipModifier*>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(second->cancelButton()->accessibleName(), QStringLiteral("Cancel"));

    card.setParent(nullptr);
    card.show();
    saveOverlayArtifact(card.grab().toImage(), QStringLiteral("progress-card.png"));

    // A job without a total: no percentage, indeterminate bars, only the bytes done.
    const auto unmeasured = start(QStringLiteral("Syncing 4 items"), 0, 1'400'000, 0);
    advance(700);
    card.refresh();
    // The third job has no total, so the percentage disappears for all three together. Its own row
    // turns busy, and so does the single bar once the card is collapsed.
    EXPECT_EQ(card.headerTitle(), QStringLiteral("3 operations"));
    EXPECT_TRUE(card.headerPercent().isEmpty());
    ASSERT_EQ(card.rows().size(), 3);
    EXPECT_EQ(card.rows()[2]->bar()->maximum(), 0);
    EXPECT_EQ(card.rows()[2]->bytesText(), QStringLiteral("1.4 MB"));
    card.setExpanded(false);
    EXPECT_EQ(card.bar()->maximum(), 0);

    // The choice outlives the jobs.
    card.setExpanded(true);
    for (const FileOperations::Job& job : jobs)
        ops.removeJob(job);
    start(QStringLiteral("Copying “d”"), 10);
    advance(600);
    card.refresh();
    EXPECT_TRUE(card.isExpanded());
    EXPECT_EQ(card.rows().size(), 1);
}

TEST_F(ProgressCardTest, CancelRaisesTheFlagAndStaysDisabled)
{
    ProgressCard card(ops);
    card.setExpanded(true);
    const auto job = start(QStringLiteral("Copying “big.iso”"), 1000, 10);
    advance(600);
    card.refresh();
    ASSERT_EQ(card.rows().size(), 1);
    QAbstractButton* cancel = card.rows()[0]->cancelButton();
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The click raises the flag in the progress the job shares with the service; the job itself
    // stays in the list, so its row is still there.
    EXPECT_TRUE(job->progress->isCancelled());
    EXPECT_FALSE(cancel->isEnabled());
    card.refresh();
    // The button is asked for again through rows(), so the check holds whether refresh() keeps the
    // row or makes a new one.
    EXPECT_FALSE(card.rows()[0]->cancelButton()->isEnabled());
}

TEST(JobRowBytes, ByteTextsOfASnapshot)
{
    CopyProgress::Snapshot snapshot;
    snapshot.finishedBytes = 0;
    EXPECT_EQ(JobRow::bytes(snapshot), QStringLiteral("Zero KB"));
    snapshot.totalBytes = 2'000'000;
    snapshot.finishedBytes = 1'500'000;
    snapshot.currentFileBytes = 900'000;
    // 1.5 million finished and 0.9 million of the current file make 2.4 million, held at the total
    // of 2 million. Without a total, as in the first case, the text names the bytes done alone.
    EXPECT_EQ(JobRow::bytes(snapshot), QStringLiteral("2 MB of 2 MB"));
}

} // namespace
