// The Quick Look panel's window under a window manager (openbox, started on
// the Xvfb display of this test's own entry): it stays above the window that
// opened it when that window is clicked, so that the Quick Look command acts
// on the panel the user sees. Runs on the xcb platform, and needs xdotool
// and openbox.
#include "model/window/QuickLook.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/content/quicklook/QuickLookPanel.h"

#include "EventLoop.h"
#include "TestPictures.h"
#include "XTestInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The colour the X server shows at a point of the screen.
QColor onScreen(QPoint global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

} // namespace

TEST(QuickLookUnderAWindowManager, ThePanelStaysAboveTheWindowThatOpenedItWhenThatWindowIsClicked)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (its own test entry runs it under Xvfb)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    ASSERT_FALSE(openbox.isEmpty()) << "openbox is missing (scripts/install-deps.sh installs it)";
    QProcess manager;
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted(10000));
    // The opener is shown once the manager runs (manages a window): a window
    // shown while it starts may never be managed, nor made active.
    ASSERT_TRUE(XTestInput::waitForWindowManager()) << "openbox did not start managing the display";

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(TestPictures::write(picture, 20, 20));

    // The opener: a plain red window, framed once the manager manages it.
    QWidget opener;
    opener.setAutoFillBackground(true);
    QPalette red = opener.palette();
    red.setColor(QPalette::Window, Qt::red);
    opener.setPalette(red);
    opener.move(40, 40);
    ASSERT_TRUE(XTestInput::showActive(opener, QSize(900, 700)));
    ASSERT_TRUE(waitUntil([&] { return !opener.windowHandle()->frameMargins().isNull(); }, 15000))
        << "the window manager did not frame the window";
    WindowState window(dir.path());
    window.nsWindow = &opener;
    QuickLookPanel::install();
    QuickLook& look = QuickLook::shared();
    look.setWindow(&window);

    look.toggle({picture}, {});
    QuickLookPanel* panel = QuickLookPanel::shared();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }, 10000));
    // A point of the panel's title strip over the opener (the panel's own
    // background there, whatever it previews).
    const QRect over = panel->frameGeometry().intersected(opener.geometry());
    ASSERT_FALSE(over.isEmpty()) << "the panel does not lie over the opener";
    const QPoint probe = panel->mapToGlobal(QPoint(12, 8));
    ASSERT_TRUE(opener.geometry().contains(probe));
    ASSERT_TRUE(waitUntil([&] { return onScreen(probe) == QColor(Theme::background); }, 10000));

    // A click on the opener beside the panel makes the opener active; the
    // panel stays in sight above it.
    QPoint beside = opener.rect().bottomRight() - QPoint(10, 10);
    if (panel->frameGeometry().contains(opener.mapToGlobal(beside)))
        beside = QPoint(10, opener.height() - 10);
    ASSERT_FALSE(panel->frameGeometry().contains(opener.mapToGlobal(beside)));
    ASSERT_TRUE(XTestInput::clickAt(&opener, beside));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == opener.windowHandle(); }, 10000));
    drainEvents(100);
    EXPECT_EQ(onScreen(probe), QColor(Theme::background)) << "the panel sank behind the window that opened it";
    EXPECT_TRUE(look.isVisible());

    // The command then closes the panel that shows.
    look.toggle({picture}, {});
    EXPECT_FALSE(look.isVisible());
    look.setWindow(nullptr);
    manager.terminate();
    manager.waitForFinished(5000);
}
