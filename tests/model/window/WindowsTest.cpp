#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

class WindowsTest : public ::testing::Test {
protected:
    TempTree tree{QStringLiteral("F/\nG/\nH/")};
    QString f = tree.path(QStringLiteral("F"));
    QString g = tree.path(QStringLiteral("G"));
    QString h = tree.path(QStringLiteral("H"));
    QObject windowA;
    QObject windowB;
    std::unique_ptr<WindowState> a = std::make_unique<WindowState>(f);
    std::unique_ptr<WindowState> b = std::make_unique<WindowState>(g);
};

TEST_F(WindowsTest, NothingRegistered)
{
    EXPECT_EQ(Windows::front(), nullptr);
    EXPECT_TRUE(Windows::allPanes().isEmpty());
    EXPECT_FALSE(Windows::openNew());

    int opened = 0;
    Windows::setOpenNew([&] { ++opened; });
    Windows::openNew()();
    EXPECT_EQ(opened, 1);
}

TEST_F(WindowsTest, FrontIsKeyThenMainThenFirst)
{
    a->nsWindow = &windowA;
    b->nsWindow = &windowB;
    Windows::registerWindow(a.get());
    Windows::registerWindow(b.get());

    Windows::setKeyWindow(&windowB);
    EXPECT_EQ(Windows::front(), b.get());
    Windows::unregisterWindow(b.get());
    Windows::setKeyWindow(&windowA);
    EXPECT_EQ(Windows::front(), a.get());

    // The application inactive: no key window, B main.
    Windows::registerWindow(b.get());
    Windows::setKeyWindow(nullptr);
    Windows::setMainWindow(&windowB);
    EXPECT_EQ(Windows::front(), b.get());
    Windows::setMainWindow(nullptr);
    EXPECT_EQ(Windows::front(), a.get());

    // Neither window key nor main: the first registered, with or without a window.
    b->nsWindow = nullptr;
    Windows::setKeyWindow(nullptr);
    Windows::unregisterWindow(a.get());
    Windows::registerWindow(a.get());
    QObject other;
    Windows::setKeyWindow(&other);
    EXPECT_EQ(Windows::front(), b.get()); // the first registered
}

TEST_F(WindowsTest, AllPanesInRegistrationTabAndFlatOrder)
{
    // A: two tabs, the first split into three panes.
    TabState& first = *a->activeTab();
    const TabState::Pane f1 = first.activePane();
    const TabState::Pane f2 = first.split(*f1, PaneEdge::right, g);
    const TabState::Pane f3 = first.split(*f1, PaneEdge::bottom, h);
    a->newTab(h);
    const TabState::Pane second = a->activeTab()->activePane();
    const TabState::Pane bPane = b->activeTab()->activePane();

    Windows::registerWindow(a.get());
    Windows::registerWindow(b.get());
    EXPECT_EQ(Windows::allPanes(), (QList<TabState::Pane>{f1, f3, f2, second, bPane}));

    // Registering A again moves it behind B.
    Windows::registerWindow(a.get());
    EXPECT_EQ(Windows::allPanes(), (QList<TabState::Pane>{bPane, f1, f3, f2, second}));
}

TEST_F(WindowsTest, ReleasedModelsAreSkippedAndDropped)
{
    Windows::registerWindow(a.get());
    Windows::registerWindow(b.get());
    const TabState::Pane bPane = b->activeTab()->activePane();
    a.reset(); // released without unregistering
    EXPECT_EQ(Windows::front(), b.get());
    EXPECT_EQ(Windows::allPanes(), QList<TabState::Pane>{bPane});

    b->nsWindow = &windowB;
    Windows::setKeyWindow(&windowB);
    b.reset();
    EXPECT_EQ(Windows::front(), nullptr);
    EXPECT_TRUE(Windows::allPanes().isEmpty());

    WindowState c(h);
    Windows::registerWindow(&c);
    EXPECT_EQ(Windows::front(), &c);
    Windows::unregisterWindow(&c);
    EXPECT_EQ(Windows::front(), nullptr);
}

} // namespace
