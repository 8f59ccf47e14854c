// The shared main of every test program: a fresh home for the run, then the
// application object (QApplication on the offscreen platform for view tests),
// and the process-wide state reset around every test.
#include "SharedState.h"
#include "TestEnvironment.h"
#include "app/registry/AppRegistry.h"
#include "platform/media/HeifImagePlugin.h"
#include "platform/processes/ThreadPriority.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef TOLLIN_TEST_GUI
#include "app/registry/AppLayouts.h"
#include "app/registry/AppPanelViews.h"
#include "views/help/WelcomePanel.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    TestEnvironment::setUp();
    ThreadPriority::lowerBackgroundPools();
#ifdef TOLLIN_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Windows of the tests open without the welcome sheet; its own tests ask for it.
    WelcomePanel::setDue(false);
#else
    QCoreApplication application(argc, argv);
#endif
    HeifImagePlugin::registerFormats();
    // What the program registers at start: commands, panel rows, settings,
    // and in the view tests the panels' and the pane layouts' views.
    AppRegistry::registerAll();
#ifdef TOLLIN_TEST_GUI
    AppPanelViews::registerAll();
    AppLayouts::registerAll();
#endif
    ::testing::InitGoogleMock(&argc, argv);
    SharedState::resetAroundEachTest();
    return RUN_ALL_TESTS();
}
