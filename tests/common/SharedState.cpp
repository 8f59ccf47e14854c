#include "SharedState.h"

#include "model/sidebar/StandardFolders.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"
#include "services/toasts/Toasts.h"
#include "support/concurrency/TaskOwner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace SharedState {

namespace {

// Runs before a test's fixture is made and after it is gone.
class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }
};

} // namespace

void dismissToasts()
{
    const QList<Toasts::Toast> shown = Toasts::shared().items();
    for (const Toasts::Toast& toast : shown)
        Toasts::shared().dismiss(toast.id);
}

void reset()
{
    // File work a test left running (a note's save asked for as its editor
    // went) ends before the next test's windows could hear of it.
    const QDeadlineTimer limit(5000);
    while (TaskOwner::runningWork() > 0 && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    UserDefaults::shared().removeAll();
    Windows::setKeyWindow(nullptr);
    Windows::setMainWindow(nullptr);
    Windows::setOpenNew(nullptr);
    while (WindowState* state = Windows::front())
        Windows::unregisterWindow(state);
    dismissToasts();
    StandardFolders::shared().forget();
}

void resetAroundEachTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

} // namespace SharedState
