// Quitting beside a share that stops answering (CTest `hanging_share.HangingShareQuit`):
// the window leaves the screen at once, the folder sizes stop measuring, the
// quit waits only for the writes already started (a tag written to a file of
// the share) and cancels the jobs (a copy into the share), and none of it
// calls the share from the main thread. What `Quitting::finish` does is all
// of the quit but the process's end, which waits for nothing
// (`Quitting::endProcess`); here it runs in the test's own process, the
// event loop going on.
#include "HangingShareFixture.h"

#include "app/Quitting.h"
#include "services/folders/FolderSizes.h"
#include "services/tags/FinderTags.h"

#include "TestEnvironment.h"

#include <QScopeGuard>

namespace {

using namespace HangingShareKit;

class HangingShareQuit : public HangingShareFixture {
protected:
    void SetUp() override
    {
        HangingShareFixture::SetUp();
        if (IsSkipped())
            return;
        // The window closing must not end the test's own event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        make({QStringLiteral("Folder/inner.txt"), QStringLiteral("Other/inner.txt"), QStringLiteral("notes.txt")});
        openWindow();
        ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
        clickVolume(share.mount);
        ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }, 20'000));
    }
    void TearDown() override
    {
        HangingShareFixture::TearDown();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    static bool anyWindowShown()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) { return window->isVisible(); });
    }

    static constexpr int shareItems = 3; // Folder, Other, notes.txt
};

// Ctrl+Q while folders of the share are being measured: the window leaves at
// once, the measurements are told to stop, and the quit has nothing to wait
// for: it is over while the share still hangs.
TEST_F(HangingShareQuit, QuittingWhileTheSharesFoldersAreMeasuredLeavesAtOnceAndWaitsForNothing)
{
    FolderSizes& sizes = FolderSizes::shared();
    const QStringList folders{share.path(QStringLiteral("Folder")), share.path(QStringLiteral("Other"))};
    // The rows of the share's folders have them measured as the pane shows them.
    ASSERT_TRUE(waitUntil([&] {
        return sizes.running() == 0 && sizes.sizes().contains(folders[0]) && sizes.sizes().contains(folders[1]);
    }, 20'000));
    const QHash<QString, QDateTime> measuredBefore = sizes.measuredAt();
    qint64 hiddenAfter = -1;
    qint64 finishedAfter = -1;
    bool hangingStill = false;
    step(QStringLiteral("quit while measuring"), [&] {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString& folder : folders)
            sizes.request(folder, now);
        QElapsedTimer quitting;
        quitting.start();
        press(Qt::Key_Q, Qt::ControlModifier);
        if (waitUntil([&] { return !anyWindowShown(); }, int(longestGapMs)))
            hiddenAfter = quitting.elapsed();
        Quitting::finish();
        finishedAfter = quitting.elapsed();
        hangingStill = QFile::exists(share.hangFlag);
    }, [&] { return sizes.running() == 0; });
    std::cout << "[ step     ] quit while measuring: the window left after " << hiddenAfter << " ms, the quit ended after "
              << finishedAfter << " ms" << std::endl;
    EXPECT_GE(hiddenAfter, 0) << "the window stayed on the screen";
    EXPECT_TRUE(hangingStill) << "the quit waited for the share";
    EXPECT_LT(finishedAfter, longestGapMs);
    EXPECT_TRUE(sizes.isStopped());
    // What the stopped measurements found once the share answered is dropped.
    for (const QString& folder : folders)
        EXPECT_EQ(sizes.measuredAt().value(folder), measuredBefore.value(folder)) << folder.toStdString();
}

// Closing the last window while a tag is being written to a file of the share
// and a copy into it is on its way: the window leaves at once, the copy is
// cancelled as its Cancel does (nothing of it arrives), and the quit ends once
// the share answers and the tag is written.
TEST_F(HangingShareQuit, ClosingTheLastWindowFinishesTheStartedWritesAndCancelsTheJobs)
{
    const QString work = TestEnvironment::home() + QStringLiteral("/Work");
    ASSERT_TRUE(QDir().mkpath(work));
    {
        QFile source(work + QStringLiteral("/source.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(QByteArray(256 * 1024, 'x'));
    }
    pane()->navigate(work);
    ASSERT_TRUE(waitUntil([&] { return shows(work, 1); }));
    pane()->setSelection({work + QStringLiteral("/source.txt")});
    press(Qt::Key_C, Qt::ControlModifier);
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }));

    const FinderTag red = FinderTags::standard().first();
    const QString notes = share.backing + QStringLiteral("/notes.txt");
    qint64 hiddenAfter = -1;
    qint64 finishedAfter = -1;
    bool hungAtTheEnd = true;
    step(QStringLiteral("quit with started writes"), [&] {
        FinderTags::shared().apply(red, {share.path(QStringLiteral("notes.txt"))}, true);
        press(Qt::Key_V, Qt::ControlModifier);
        QElapsedTimer quitting;
        quitting.start();
        press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        if (waitUntil([&] { return !anyWindowShown(); }, int(longestGapMs)))
            hiddenAfter = quitting.elapsed();
        Quitting::finish();
        finishedAfter = quitting.elapsed();
        hungAtTheEnd = QFile::exists(share.hangFlag);
    }, [&] { return FinderTags::read(notes).contains(red); });
    std::cout << "[ step     ] quit with started writes: the window left after " << hiddenAfter
              << " ms, the quit ended after " << finishedAfter << " ms" << std::endl;
    EXPECT_GE(hiddenAfter, 0) << "the window stayed on the screen";
    EXPECT_FALSE(hungAtTheEnd) << "the quit ended before the started write";
    EXPECT_TRUE(FinderTags::read(notes).contains(red)) << "the tag started before the quit was not written";
    const QStringList arrived = QDir(share.backing).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(arrived, QStringList{QStringLiteral("notes.txt")}) << "the copy was not cancelled";
}

} // namespace
