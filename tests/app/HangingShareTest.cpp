// The window never waits on a share that stops answering: the real window,
// driven through the steps a person takes, beside the stand-in share of
// tests/scripts/with_hanging_share.sh (CTest `hanging_share`, in a mount
// namespace of its own). Each step runs while the share hangs for three
// seconds; the share's log must show no call from the main thread, and a
// timer on the event loop must see no gap of a second or more. Then the share
// answers and the step's result shows. A slow share (every call 200 ms, a
// slow network's) lists and draws a folder of 200 items within ten seconds
// under the same two rules, and the folder sizes of a local folder are
// measured while the share's folders' measurements wait for it. A folder of
// the share that stalls on its own (another server behind it) leaves the
// folder holding it listed, the stalled entries by their names and listed
// types, and its subfolders offered.
#include "HangingShareFixture.h"

#include "model/palette/PaletteState.h"
#include "records/Listing.h"
#include "services/folders/FolderSizes.h"
#include "services/folders/SubfolderList.h"
#include "support/Dates.h"
#include "support/concurrency/ThreadPools.h"
#include "views/terminal/TerminalPanel.h"
#include "views/window/OverlayStack.h"

#include "TestEnvironment.h"

#include <QLineEdit>
#include <QtConcurrentRun>

#include <sys/mount.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace HangingShareKit;

// How long each call on the slow share takes, and how soon its folder of 200
// items must be listed and drawn: the read keeps many lookups in flight,
// where one after another they took 75–80 s.
constexpr int slowShareDelayMs = 200;
constexpr int slowShareListedWithinMs = 10'000;

class HangingShare : public HangingShareFixture {};

TEST_F(HangingShare, NoStepWaitsOnTheShareAndItsItemsShowOnceItAnswers)
{
    make({QStringLiteral("Folder/inner.txt"), QStringLiteral("notes.txt"), QStringLiteral("readme.md"),
          QStringLiteral(".Trash-0/files/old.txt"), QStringLiteral(".Trash-0/info/")});
    {
        QFile info(share.backing + QStringLiteral("/.Trash-0/info/old.txt.trashinfo"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("[Trash Info]\nPath=/mnt/share/old.txt\nDeletionDate=2024-01-01T10:00:00\n");
    }
    const QString home = TestEnvironment::home();
    QDir(home).mkpath(QStringLiteral("Work"));
    {
        QFile source(home + QStringLiteral("/Work/source.txt"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("copied\n");
    }
    const QString folder = share.path(QStringLiteral("Folder"));
    constexpr int shareItems = 3; // Folder, notes.txt, readme.md

    QElapsedTimer shown;
    step(QStringLiteral("start"), [&] {
        shown.start();
        openWindow();
        std::cout << "[ step     ] start: the window showed after " << shown.elapsed() << " ms" << std::endl;
        // Making the window is the start's own work, slower in a sanitizer
        // build on a loaded machine: it has its own limit, and the watchdog
        // judges what follows.
        EXPECT_LT(shown.elapsed(), windowShownWithinMs);
        watchdog.restart();
    }, [&] { return volumeRow(share.mount) != nullptr; });

    step(QStringLiteral("mount table change"), [&] {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("/mnt/other")));
        ASSERT_EQ(::mount("tollin-other", "/mnt/other", "tmpfs", 0, nullptr), 0) << std::strerror(errno);
    }, [&] { return volumeRow(QStringLiteral("/mnt/other")) != nullptr && volumeRow(share.mount) != nullptr; });

    const StepReport entered = step(QStringLiteral("enter from the sidebar"), [&] { clickVolume(share.mount); },
                                    [&] { return shows(share.mount, shareItems); });
    EXPECT_GT(entered.allCalls, 0) << "the share's log recorded no call while the pane read it";

    step(QStringLiteral("enter from the path field"), [&] {
        press(Qt::Key_L, Qt::ControlModifier);
        press(Qt::Key_A, Qt::ControlModifier);
        type(folder);
        press(Qt::Key_Return);
    }, [&] { return !state().palette().isOpen() && shows(folder, 1); });

    step(QStringLiteral("new tab"), [&] { press(Qt::Key_T, Qt::ControlModifier); },
         [&] { return state().tabs().size() == 2 && !pane()->isLoading(); });
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return state().tabs().size() == 1 && shows(folder, 1); }));

    step(QStringLiteral("palette"), [&] {
        press(Qt::Key_K, Qt::ControlModifier);
        type(QStringLiteral("notes"));
        drainEvents(300);
        press(Qt::Key_Escape);
    }, [&] { return !state().palette().isOpen(); });

    step(QStringLiteral("back"), [&] { press(Qt::Key_BracketLeft, Qt::ControlModifier); },
         [&] { return shows(share.mount, shareItems); });

    step(QStringLiteral("trash"), [&] { click(sidebarRow(QStringLiteral("Trash"))); },
         [&] { return pane()->listing() == Listing{Listing::Kind::trash()} && !pane()->isLoading(); });

    step(QStringLiteral("this computer"), [&] { click(sidebarRow(QStringLiteral("This Computer"))); },
         [&] { return pane()->listing() == Listing{Listing::Kind::thisMac()} && !pane()->isLoading(); });

    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }));
    const QString notes = share.path(QStringLiteral("notes.txt"));
    pane()->setSelection({notes});
    pane()->setCursor(notes);
    step(QStringLiteral("get info"), [&] { press(Qt::Key_I, Qt::ControlModifier); },
         [&] { return state().infoFor().has_value() && window->overlays()->infoPanel() != nullptr; });
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !state().infoFor(); }));

    step(QStringLiteral("preview"), [&] { press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); },
         [&] { return state().showPreview(); });
    press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !state().showPreview(); }));

    // Copy a file of the home folder, then paste it into the share while it hangs.
    pane()->navigate(home + QStringLiteral("/Work"));
    ASSERT_TRUE(waitUntil([&] { return shows(home + QStringLiteral("/Work"), 1); }));
    pane()->setSelection({home + QStringLiteral("/Work/source.txt")});
    press(Qt::Key_C, Qt::ControlModifier);
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems); }));
    step(QStringLiteral("copy into the share"), [&] { press(Qt::Key_V, Qt::ControlModifier); },
         [&] { return QFile::exists(share.backing + QStringLiteral("/source.txt")) && shows(share.mount, shareItems + 1); });

    // The terminal open at home follows the pane into the share.
    pane()->navigate(home);
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == home; }));
    press(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window->terminalPanel() != nullptr; }));
    drainEvents(300);
    step(QStringLiteral("terminal follows into the share"), [&] { clickVolume(share.mount); },
         [&] { return shows(share.mount, shareItems + 1); });
}

// Folder sizes are measured two at a time on each volume: the share's
// folders, asked for as it stops answering, hold only their own places, and
// the rows of a local folder get their sizes meanwhile.
TEST_F(HangingShare, LocalFoldersAreMeasuredWhileTheSharesFoldersWaitForIt)
{
    make({QStringLiteral("A/a.txt"), QStringLiteral("B/b.txt"), QStringLiteral("C/c.txt")});
    const QString local = TestEnvironment::home() + QStringLiteral("/Local");
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        ASSERT_TRUE(QDir().mkpath(local + u'/' + name));
        QFile file(local + u'/' + name + QStringLiteral("/file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("local\n");
    }
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
    FolderSizes& sizes = FolderSizes::shared();
    ASSERT_TRUE(sizes.isEnabled());
    const QStringList shareFolders{share.path(QStringLiteral("A")), share.path(QStringLiteral("B")),
                                   share.path(QStringLiteral("C"))};
    const QStringList localFolders{local + QStringLiteral("/one"), local + QStringLiteral("/two")};
    const auto measured = [&](const QStringList& folders) {
        return std::all_of(folders.cbegin(), folders.cend(), [&](const QString& folder) { return sizes.sizes().contains(folder); });
    };

    bool localMeasuredMeanwhile = false;
    bool shareMeasuredMeanwhile = true;
    step(QStringLiteral("folder sizes"), [&] {
        // The share's folders, as their rows ask for them.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString& folder : shareFolders)
            sizes.request(folder, now);
        // The local folder's rows ask for theirs as the pane shows them.
        pane()->navigate(local);
        localMeasuredMeanwhile = waitUntil([&] { return measured(localFolders); }, int(hangLength.count()) - 500);
        shareMeasuredMeanwhile = std::any_of(shareFolders.cbegin(), shareFolders.cend(),
                                             [&](const QString& folder) { return sizes.sizes().contains(folder); });
    }, [&] { return measured(shareFolders); });
    EXPECT_TRUE(localMeasuredMeanwhile) << "the local folders were not measured while the share hung";
    EXPECT_FALSE(shareMeasuredMeanwhile) << "the share's folders were measured while it hung";
}

TEST_F(HangingShare, ASlowShareListsAndDrawsAFolderOf200Items)
{
    if (knownMainThreadSteps.contains(QStringLiteral("slow share")))
        GTEST_SKIP() << "the main thread still calls the slow share (knownMainThreadSteps)";
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files.append(QStringLiteral("Many/file-%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    make(files);
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
    const QString many = share.path(QStringLiteral("Many"));

    {
        QFile delay(share.delayFile);
        ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
        delay.write(QByteArray::number(slowShareDelayMs) + '\n');
    }
    log->next();
    watchdog.restart();
    QElapsedTimer listed;
    listed.start();
    press(Qt::Key_L, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    type(many);
    press(Qt::Key_Return);
    StepReport report;
    report.name = QStringLiteral("slow share");
    // Timed from the first key: the rows must be drawn within the limit.
    report.resultShown = waitUntil([&] { return shows(many, 200) && listedRows() == 200; },
                                   int(std::max<qint64>(0, slowShareListedWithinMs - listed.elapsed())));
    const QImage drawn = window->grab().toImage();
    report.largestGap = watchdog.largestGap();
    QFile::remove(share.delayFile);
    std::cout << "[ step     ] slow share: 200 items listed after " << listed.elapsed() << " ms, "
              << listedRows() << " rows" << std::endl;
    EXPECT_FALSE(drawn.isNull());
    drainEvents(100);
    const QList<ShareCall> calls = log->next();
    report.allCalls = calls.size();
    report.mainThreadCalls = onMainThread(calls);
    judge(report);
}

TEST_F(HangingShare, AFolderWithAStalledEntryListsTheOthersAndTheStalledOnesAsListed)
{
    ASSERT_FALSE(share.stallFile.isEmpty()) << "the share script gives no stall file";
    make({QStringLiteral("Holding/Stalled/inside.txt"), QStringLiteral("Holding/Folder/inner.txt"),
          QStringLiteral("Holding/notes.txt")});
    QFile::remove(share.backing + QStringLiteral("/Holding/Link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("Stalled"), share.backing + QStringLiteral("/Holding/Link")));
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return volumeRow(share.mount) != nullptr; }, 20'000));
    {
        QFile stall(share.stallFile);
        ASSERT_TRUE(stall.open(QIODevice::WriteOnly));
        stall.write("/Holding/Stalled\n");
    }
    const QString holding = share.path(QStringLiteral("Holding"));
    const QString stalled = holding + QStringLiteral("/Stalled");
    const QString link = holding + QStringLiteral("/Link");
    const auto itemAt = [&](const QString& url) -> std::optional<FileItem> {
        for (const FileItem& item : pane()->items())
            if (item.url == url)
                return item;
        return std::nullopt;
    };

    // The folder lists what answered; the stalled folder as the listing
    // typed it, the link that leads into it as a link not yet followed.
    answering(QStringLiteral("a folder with a stalled entry"), [&] { pane()->navigate(holding); },
              [&] { return shows(holding, 4); });
    ASSERT_TRUE(shows(holding, 4)) << "the folder did not list its answering entries while one stalled";
    const std::optional<FileItem> shown = itemAt(stalled);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isFolder);
    EXPECT_EQ(shown->category, FileCategory::folder);
    EXPECT_EQ(shown->kind, QStringLiteral("Folder"));
    EXPECT_FALSE(shown->size);
    EXPECT_EQ(shown->modified, Dates::distantPast());
    const std::optional<FileItem> linked = itemAt(link);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->isFolder);
    EXPECT_EQ(linked->modified, Dates::distantPast());
    const std::optional<FileItem> notes = itemAt(holding + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->size, std::optional<qint64>(10));

    // The subfolders (the path field's completions, the chevron's menu, the
    // palette's folders) take the listed types; the link is left out while
    // what it leads to does not answer.
    QFuture<QStringList> listing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                     [&] { return SubfolderList::subfolders(holding, false); });
    ASSERT_TRUE(waitUntil([&] { return listing.isFinished(); }, 10'000)) << "the subfolders waited for the stalled folder";
    EXPECT_EQ(listing.result(), (QStringList{holding + QStringLiteral("/Folder"), stalled}));
    answering(QStringLiteral("a stalled folder completed in the path field"), [&] {
        press(Qt::Key_L, Qt::ControlModifier);
        press(Qt::Key_A, Qt::ControlModifier);
        type(holding + QStringLiteral("/St"));
        press(Qt::Key_Tab);
    }, [&] {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return field && field->text() == stalled + u'/';
    });
    press(Qt::Key_Escape);

    // The entries take their values once the folder answers.
    answering(QStringLiteral("the stalled entry answering"), [&] { QFile::remove(share.stallFile); }, [&] {
        const std::optional<FileItem> answered = itemAt(stalled);
        const std::optional<FileItem> followed = itemAt(link);
        return answered && answered->modified != Dates::distantPast() && followed && followed->isFolder;
    });

    // A local folder that holds the share's mount point lists while the whole share hangs.
    {
        QFile flag(share.hangFlag);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    answering(QStringLiteral("a local folder holding a share that hangs"), [&] { pane()->navigate(QStringLiteral("/mnt")); }, [&] {
        const std::optional<FileItem> mounted = itemAt(share.mount);
        return !pane()->isLoading() && pane()->url() == QLatin1String("/mnt") && mounted && mounted->isFolder;
    });
    QFile::remove(share.hangFlag);
}

} // namespace
