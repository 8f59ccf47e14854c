// Every way a path reaches the program, beside the stand-in share of
// tests/scripts/with_hanging_share.sh (CTest `hanging_share.HangingShareWaysIn`,
// in a mount namespace of its own): the start with a path on the share and
// with an argument that reads as a URL in a folder of it, a later launch's
// path, a reveal request, a saved session whose tab is on the share, a
// Documents folder linked onto it, a folder of it dropped on Favorites, a
// path of it typed in the palette, entering a folder of it that does not
// answer (the rows of the folder left must go), the share answering EIO when
// a file of it is opened, and the share unmounted while a pane shows it.
// Each runs with the share answering and, where the hang matters, while it
// hangs for three seconds: the share's log must show no call from the main
// thread, the event loop no gap of a second, the window must show within a
// second, and the Parts' result must stand once the share answers.
#include "HangingShareFixture.h"

#include "app/AppDelegate.h"
#include "model/palette/PaletteState.h"
#include "model/sidebar/Place.h"
#include "model/window/Windows.h"
#include "platform/desktop/FileLauncher.h"
#include "support/Paths.h"
#include "views/sidebar/SidebarSections.h"

#include "../views/sidebar/SidebarTestSupport.h"
#include "TestEnvironment.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cstring>

namespace {

using namespace HangingShareKit;

constexpr int shareItems = 3; // Folder, notes.txt, readme.md

class HangingShareWaysIn : public HangingShareFixture {
protected:
    void SetUp() override
    {
        HangingShareFixture::SetUp();
        if (IsSkipped())
            return;
        make({QStringLiteral("Folder/inner.txt"), QStringLiteral("notes.txt"), QStringLiteral("readme.md")});
        // No window from an earlier test opens another for a request.
        Windows::setOpenNew({});
    }
    void TearDown() override
    {
        if (!eioFile().isEmpty())
            QFile::remove(eioFile());
        HangingShareFixture::TearDown();
    }

    QString folder() const { return share.path(QStringLiteral("Folder")); }
    static QString eioFile() { return qEnvironmentVariable("TOLLIN_SHARE_EIO_FILE"); }

    // The window opened as the program's start opens it: with `requests` of
    // the command line waiting for it. Judged by its own limit.
    void start(const QList<QByteArray>& arguments = {}, const QString& workingFolder = TestEnvironment::home())
    {
        const LaunchArguments launch = LaunchArguments::parse(arguments, workingFolder);
        LaunchArguments::setCurrent(launch);
        if (!launch.requests.isEmpty())
            AppDelegate::open(launch.requests);
        QElapsedTimer shown;
        shown.start();
        openWindow();
        std::cout << "[ step     ] the window showed after " << shown.elapsed() << " ms" << std::endl;
        EXPECT_LT(shown.elapsed(), windowShownWithinMs);
        watchdog.restart();
    }
    void closeWindow()
    {
        window.reset();
        Windows::setOpenNew({});
        Session::resetForNewWindow();
        OpenRouter::clearPending();
    }

    bool selects(const QString& url, const QString& item) const
    {
        return !pane()->isLoading() && pane()->url() == url && pane()->selection() == QSet<QString>{item};
    }
    bool hasTabOn(const QString& url) const
    {
        const QList<WindowState::Tab>& tabs = state().tabs();
        return std::any_of(tabs.cbegin(), tabs.cend(), [&](const WindowState::Tab& tab) {
            return tab->activePane()->url() == url;
        });
    }
    static QList<QByteArray> argument(const QString& path) { return {Paths::encoded(path)}; }
};

TEST_F(HangingShareWaysIn, TheStartWithAPathOnTheShare)
{
    answering(QStringLiteral("start with a file of the share"), [&] { start(argument(share.path(QStringLiteral("notes.txt")))); },
              [&] { return selects(share.mount, share.path(QStringLiteral("notes.txt"))); });
    closeWindow();

    step(QStringLiteral("start with a folder of the share"), [&] {
        start(argument(folder()));
        // The pane is on the folder, in its loading state, while the share is away.
        EXPECT_TRUE(waitUntil([&] { return pane()->url() == folder() && pane()->isLoading(); }, 2000));
    }, [&] { return shows(folder(), 1) && state().tabs().size() == 1; });
}

// An argument that reads as a URL may name an item of the working folder,
// here a folder of the share: the share is asked on the pool, so the window
// shows at once, a link goes at once, and the item wins once the share says
// it is there.
TEST_F(HangingShareWaysIn, TheStartWithANameThatReadsAsAURL)
{
    make({QStringLiteral("Colons/x:y"), QStringLiteral("Colons/file:/z.txt")});
    // The share's root keeps its items for the later tests.
    const auto removed = qScopeGuard([&] { QDir(share.backing + QStringLiteral("/Colons")).removeRecursively(); });
    const QString colons = share.path(QStringLiteral("Colons"));
    step(QStringLiteral("start with a name that reads as a URL"), [&] { start({"x:y"}, colons); },
         [&] { return selects(colons, colons + QStringLiteral("/x:y")) && state().tabs().size() == 1; });
    closeWindow();

    const QString work = Paths::normalized(TestEnvironment::home()) + QStringLiteral("/Linked");
    QDir().mkpath(work);
    step(QStringLiteral("start with a link in a folder of the share"), [&] {
        start({Paths::encoded(QStringLiteral("tollin:?path=") + work)}, colons);
        EXPECT_TRUE(waitUntil([&] { return pane()->url() == work && !pane()->isLoading(); }, 2000));
    }, [&] { return !OpenRouter::isDelivering() && shows(work, 0) && state().tabs().size() == 1; });
    closeWindow();

    step(QStringLiteral("start with a URL that is an item of the share"), [&] { start({"file:/z.txt"}, colons); }, [&] {
        return selects(colons + QStringLiteral("/file:"), colons + QStringLiteral("/file:/z.txt")) && state().tabs().size() == 1;
    });
}

TEST_F(HangingShareWaysIn, ALaterLaunchsPaths)
{
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
    const auto launch = [&](const QString& path) {
        AppDelegate::open(LaunchArguments::parse(argument(path), TestEnvironment::home()).requests);
    };
    const QString notes = share.path(QStringLiteral("notes.txt"));
    answering(QStringLiteral("later launch of a file"), [&] { launch(notes); }, [&] { return selects(share.mount, notes); });
    pane()->setSelection({});

    step(QStringLiteral("later launch of a folder"), [&] { launch(folder()); },
         [&] { return shows(folder(), 1); });

    // Taken for a folder while the share is away, a file is then shown
    // selected in its folder, and a path that names nothing goes again.
    const QString readme = share.path(QStringLiteral("readme.md"));
    const qsizetype tabs = state().tabs().size();
    step(QStringLiteral("later launch of a file while the share is away"), [&] { launch(readme); },
         [&] { return selects(share.mount, readme) && state().tabs().size() == tabs + 1 && pane()->backStack().isEmpty(); });
    step(QStringLiteral("later launch of a missing path while the share is away"),
         [&] { launch(share.path(QStringLiteral("Gone"))); },
         [&] { return state().tabs().size() == tabs + 1 && !hasTabOn(share.path(QStringLiteral("Gone"))); });
}

TEST_F(HangingShareWaysIn, ARevealRequest)
{
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
    const QString readme = share.path(QStringLiteral("readme.md"));
    answering(QStringLiteral("reveal a file"), [&] { AppDelegate::reveal({readme}); },
              [&] { return selects(share.mount, readme); });
    pane()->navigate(TestEnvironment::home());
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
    step(QStringLiteral("reveal a folder"), [&] { AppDelegate::reveal({folder()}); },
         [&] { return selects(share.mount, folder()); });
}

TEST_F(HangingShareWaysIn, ASavedSessionWithATabOnTheShare)
{
    const QString home = Paths::normalized(TestEnvironment::home());
    // A saved folder that is gone opens as the home folder; the other tab stands.
    Session{{Session::Tab{share.path(QStringLiteral("Gone")), std::nullopt, false, std::nullopt, std::nullopt},
             Session::Tab{folder(), std::nullopt, false, std::nullopt, std::nullopt}},
            0, false}
        .save();
    answering(QStringLiteral("session with a folder gone from the share"), [&] { start(); }, [&] {
        return state().tabs().size() == 2 && !pane()->isLoading() && pane()->url() == home && pane()->backStack().isEmpty();
    });
    closeWindow();

    Session{{Session::Tab{folder(), home, true, QList<QList<QString>>{{folder()}, {home}}, 0}}, 0, false}.save();
    step(QStringLiteral("session with a tab on the share"), [&] {
        start();
        EXPECT_EQ(pane()->url(), folder());
    }, [&] { return shows(folder(), 1); });
}

TEST_F(HangingShareWaysIn, ADocumentsFolderLinkedOntoTheShare)
{
    const QString home = Paths::normalized(TestEnvironment::home());
    const QString documents = home + QStringLiteral("/Documents");
    const auto listed = [&](const QString& name) {
        const QList<Place> places = Place::favorites();
        return std::any_of(places.cbegin(), places.cend(), [&](const Place& place) { return place.name == name; });
    };
    // Found as a folder of the home folder first, then made a link onto the share.
    QFile::remove(documents);
    QDir().mkpath(documents);
    ASSERT_TRUE(waitUntil([&] { return listed(QStringLiteral("Documents")); }));
    ASSERT_TRUE(QDir(documents).removeRecursively());
    ASSERT_TRUE(QFile::link(folder(), documents));
    QDir().mkpath(home + QStringLiteral("/Work/Inner"));

    step(QStringLiteral("documents onto the share at the start"), [&] {
        start();
        // Listed until its test answers.
        EXPECT_NE(sidebarRow(QStringLiteral("Documents")), nullptr);
    }, [&] { return sidebarRow(QStringLiteral("Documents")) != nullptr && !pane()->isLoading(); });

    // The link now leads nowhere on the share: the next look says so.
    ASSERT_TRUE(QFile::remove(documents));
    ASSERT_TRUE(QFile::link(share.path(QStringLiteral("Gone")), documents));
    pane()->navigate(home + QStringLiteral("/Work"));
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }));
    step(QStringLiteral("documents onto the share on a later navigation"),
         [&] { pane()->navigate(home + QStringLiteral("/Work/Inner")); },
         [&] { return sidebarRow(QStringLiteral("Documents")) == nullptr && !pane()->isLoading(); });
    QFile::remove(documents);
    QDir().mkpath(documents);
}

// Which dropped items are folders is asked on the pool: the drop is taken at
// once, and the share's folder (not its file) is a favorite once it answers.
TEST_F(HangingShareWaysIn, AFolderOfTheShareDroppedOnFavorites)
{
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
    const auto header = [&]() -> QWidget* {
        for (const auto& [key, section] : window->sidebar()->shownSections()) {
            if (key == SidebarStore::favoritesKey)
                return static_cast<FavoritesSection*>(section)->headerTarget();
        }
        return nullptr;
    };
    ASSERT_NE(header(), nullptr);
    const auto forget = qScopeGuard([] { resetSidebarStore(); });
    step(QStringLiteral("drop a folder of the share on Favorites"),
         [&] { EXPECT_TRUE(dropFiles(header(), {folder(), share.path(QStringLiteral("notes.txt"))})); },
         [&] { return SidebarStore::shared().customFavorites() == QStringList{folder()} && sidebarRow(QStringLiteral("Folder")); });
}

// A path of the share typed in the palette: Return goes there after the
// grace, as the path field does, and the pane shows its loading state.
TEST_F(HangingShareWaysIn, APathOfTheShareTypedInThePalette)
{
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }, 20'000));
    step(QStringLiteral("open a path of the share from the palette"), [&] {
        press(Qt::Key_K, Qt::ControlModifier);
        type(folder());
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] {
            return !state().palette().isOpen() && pane()->url() == folder() && pane()->isLoading();
        }, 2000)) << "the palette did not go to the typed path while the share was away";
    }, [&] { return shows(folder(), 1); });
}

TEST_F(HangingShareWaysIn, EnteringAFolderThatDoesNotAnswerLeavesNoOldRows)
{
    const QString work = Paths::normalized(TestEnvironment::home()) + QStringLiteral("/Left");
    QDir().mkpath(work);
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(work + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    openWindow();
    pane()->navigate(work);
    ASSERT_TRUE(waitUntil([&] { return shows(work, 2); }, 20'000));
    pane()->setSelection({work + QStringLiteral("/a.txt")});
    pane()->setCursor(work + QStringLiteral("/a.txt"));

    step(QStringLiteral("enter a folder that does not answer"), [&] {
        QElapsedTimer entered;
        entered.start();
        pane()->navigate(folder());
        // Within the hang: the pane shows its loading state, no rows and no
        // selection, a little after the rows' delay.
        EXPECT_TRUE(waitUntil([&] {
            return pane()->url() == folder() && pane()->isLoading() && pane()->items().isEmpty()
                && pane()->selection().isEmpty() && listedRows() <= 0;
        }, 2000));
        std::cout << "[ step     ] the old rows left after " << entered.elapsed() << " ms" << std::endl;
        // Not before the delay, which a coarse timer may end up to 5 % early.
        EXPECT_GE(entered.elapsed(), PaneState::staleRowsDelay.count() * 95 / 100);
    }, [&] { return shows(folder(), 1) && listedRows() == 1; });
}

TEST_F(HangingShareWaysIn, OpeningAFileTheShareAnswersEIOFor)
{
    ASSERT_FALSE(eioFile().isEmpty()) << "the share script gives no EIO file";
    make({QStringLiteral("broken.txt")});
    // An xdg-open of the test's own, which, as xdg-open does, says status 2
    // when it cannot look at the file.
    QTemporaryDir tools;
    const QString opener = tools.filePath(QStringLiteral("xdg-open"));
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\npath=${1#file://}\n[ -e \"$path\" ] || exit 2\nexit 0\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    XdgOpenLauncher launcher(opener);
    FileLauncher::setShared(&launcher);
    const auto unset = qScopeGuard([] { FileLauncher::setShared(nullptr); });
    QSignalSpy failures(&launcher, &FileLauncher::openFailed);
    openWindow();
    pane()->navigate(share.mount);
    ASSERT_TRUE(waitUntil([&] { return shows(share.mount, shareItems + 1); }, 20'000));
    const QString broken = share.path(QStringLiteral("broken.txt"));
    {
        QFile failing(eioFile());
        ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
        failing.write("/broken.txt\n");
    }
    answering(QStringLiteral("open a file the share answers EIO for"), [&] {
        pane()->setSelection({broken});
        pane()->openSelection();
    }, [&] { return failures.count() == 1; });
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(1).toString(), QStringLiteral("“broken.txt” couldn’t be opened: Input/output error."));
}

// Last: the share stays unmounted for the rest of the process.
TEST_F(HangingShareWaysIn, TheShareUnmountedWhileShown)
{
    openWindow();
    pane()->navigate(folder());
    ASSERT_TRUE(waitUntil([&] { return shows(folder(), 1); }, 20'000));
    step(QStringLiteral("share unmounted while shown"), [&] {
        ASSERT_EQ(::umount2(share.mount.toLocal8Bit().constData(), MNT_DETACH), 0) << std::strerror(errno);
    }, [&] {
        return !pane()->isLoading() && pane()->url() == folder() && pane()->items().isEmpty() && pane()->error().has_value();
    });
}

} // namespace
