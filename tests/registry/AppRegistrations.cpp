// What the program registers at start, registered for every test program
// before its first test: the app's lists of commands, panel rows and settings,
// and in the view tests the panels' views. Linked into each test program
// beside the shared main (tests/CMakeLists.txt).
#include "app/registry/AppRegistry.h"
#ifdef TOLLIN_TEST_GUI
#include "app/registry/AppPanelViews.h"
#endif

#include <gtest/gtest.h>

namespace {

class AppRegistrations : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppRegistry::registerAll();
#ifdef TOLLIN_TEST_GUI
        AppPanelViews::registerAll();
#endif
    }
};

[[maybe_unused]] ::testing::Environment* const appRegistrations = ::testing::AddGlobalTestEnvironment(new AppRegistrations);

} // namespace
