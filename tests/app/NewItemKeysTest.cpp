// The keys typed right after New Folder or New File, as real keys from the X
// server all queued at once behind the command's: each goes, in order, to the
// new item's name field once it opens, and Return commits it, also for two
// New Folders typed one after the other. Runs on the xcb platform under Xvfb
// (a test entry of its own), and needs xdotool.
#include "app/MainWindow.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Session.h"

#include "EventLoop.h"
#include "TreeBuilder.h"
#include "XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class NewItemKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (its own test entry runs it under Xvfb)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
        Session::resetForNewWindow();
        LaunchArguments::setCurrent({.open = tree.root(), .requests = {}});
        main = std::make_unique<MainWindow>();
        ASSERT_TRUE(XTestInput::showActive(*main, {1200, 700}));
        ASSERT_TRUE(waitUntil([&] { return !pane().isLoading() && pane().items().size() == 3; }, 15000));
        // A folder selected: a Return the list took would open it.
        pane().setSelection({tree.path(QStringLiteral("Alpha"))});
        pane().setCursor(tree.path(QStringLiteral("Alpha")));
        drainEvents(50);
    }
    void TearDown() override
    {
        main.reset();
        LaunchArguments::setCurrent({});
    }

    PaneState& pane() const { return *main->window().activeTab()->activePane(); }
    // The folder's names, sorted as QStringList sorts.
    QStringList entries() const
    {
        QStringList names = QDir(tree.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // The keys, pressed one after the other with no pause: the window takes them in after the last.
    static bool typeAtOnce(const QStringList& keys)
    {
        return XTestInput::xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + keys);
    }

    TempTree tree{QStringLiteral("Alpha/\nBeta/\na.txt")};
    std::unique_ptr<MainWindow> main;
};

TEST_F(NewItemKeys, KeysTypedAtOnceNameTheNewItems)
{
    const struct {
        const char* name;
        QStringList keys;
        QStringList added;
    } cases[] = {
        {"New Folder", {u"ctrl+shift+n"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"Return"_qs}, {u"abc"_qs}},
        {"two New Folders",
         {u"ctrl+shift+n"_qs, u"g"_qs, u"h"_qs, u"Return"_qs, u"ctrl+shift+n"_qs, u"i"_qs, u"j"_qs, u"Return"_qs},
         {u"gh"_qs, u"ij"_qs}},
        {"New File", {u"ctrl+alt+n"_qs, u"n"_qs, u"o"_qs, u"t"_qs, u"e"_qs, u"s"_qs, u"Return"_qs}, {u"notes.txt"_qs}},
    };
    QStringList expected = entries();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        expected += item.added;
        expected.sort();
        ASSERT_TRUE(typeAtOnce(item.keys));
        EXPECT_TRUE(waitUntil([&] { return entries() == expected && !pane().renaming(); }, 15000))
            << entries().join(u", ").toStdString();
        EXPECT_EQ(pane().url(), tree.root()) << "a Return went to the list";
        expected = entries();
        drainEvents(100);
    }
}

} // namespace
