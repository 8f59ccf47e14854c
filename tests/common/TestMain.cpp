// The shared main of every test program: a fresh home for the run, then the
// application object (QApplication on the offscreen platform for view tests),
// and the process-wide state reset around every test.
#include "SharedState.h"
#include "TestEnvironment.h"
#include "app/commands/AppCommands.h"
#include "platform/ThreadPriority.h"
#include "platform/media/HeifImagePlugin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef TOLLIN_TEST_GUI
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
    AppCommands::registerAll();
    ::testing::InitGoogleMock(&argc, argv);
    SharedState::resetAroundEachTest();
    return RUN_ALL_TESTS();
}
