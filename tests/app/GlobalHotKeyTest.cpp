/*
 * Tests the shared hot key object: how a choice is stored, when its key is grabbed or released,
 * and what a press does. A fake grabber takes the place of the system's, and the fixture's two
 * actions record hides and shown windows instead of performing them.
 */
#include "model/GlobalHotKey.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "FakeHotKeyGrabber.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Choice = GlobalHotKey::Choice;

class GlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both actions capture the fixture, so `TearDown` has to replace them before it is
        // destroyed.
        GlobalHotKey::shared().setWindowActions({
            .hide = [this] { ++hides; },
            .show = [this](WindowState& front) { shown.append(&front); },
        });
    }
    void TearDown() override
    {
        // Turned off while `grabber` still exists: members are destroyed only after `TearDown` has
        // returned.
        GlobalHotKey::shared().choose(Choice::off);
        GlobalHotKey::shared().setWindowActions({});
    }

    FakeHotKeyGrabber grabber;
    int hides = 0;
    QList<WindowState*> shown;
};

TEST_F(GlobalHotKeyTest, TheStoredChoiceFallsBackToCtrlAltBAndStaysAsWritten)
{
    // With nothing stored yet, the fallback is read. The unknown text below gives the same choice
    // but stays in the settings unchanged.
    EXPECT_EQ(GlobalHotKey::stored().choice.value(), Choice::optionCommandB);
    UserDefaults::shared().set(QStringLiteral("globalHotKey"), QStringLiteral("hyperF13"));
    EXPECT_EQ(GlobalHotKey::stored().choice.value(), Choice::optionCommandB);
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("globalHotKey")).toString(), QStringLiteral("hyperF13"));
    UserDefaults::shared().set(QStringLiteral("globalHotKey"), QStringLiteral("controlBacktick"));
    EXPECT_EQ(GlobalHotKey::stored().choice.value(), Choice::controlBacktick);

    // The stored names and Qt's modifiers differ: "command" is expected as `ControlModifier` and
    // "control" as `MetaModifier`, so "controlBacktick" means Meta with the backtick key.
    const struct {
        Choice choice;
        const char* raw;
        QKeyCombination key;
    } table[] = {
        {Choice::optionCommandB, "optionCommandB", QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B)},
        {Choice::controlOptionSpace, "controlOptionSpace", QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_Space)},
        {Choice::optionSpace, "optionSpace", QKeyCombination(Qt::AltModifier, Qt::Key_Space)},
        {Choice::controlBacktick, "controlBacktick", QKeyCombination(Qt::MetaModifier, Qt::Key_QuoteLeft)},
    };
    for (const auto& row : table) {
        GlobalHotKey::shared().choose(row.choice);
        EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("globalHotKey")).toString(), QString::fromLatin1(row.raw));
        // Stops the test here when no key is held, because the next line dereferences it.
        ASSERT_TRUE(grabber.held);
        EXPECT_EQ(grabber.held->toCombined(), row.key.toCombined()) << row.raw;
        EXPECT_TRUE(GlobalHotKey::shared().isRegistered());
    }
    EXPECT_EQ(GlobalHotKey::title(Choice::off), QStringLiteral("Off"));
    EXPECT_EQ(GlobalHotKey::title(Choice::optionCommandB), QStringLiteral("Ctrl+Alt+B"));
}

TEST_F(GlobalHotKeyTest, OffGivesTheKeyBackAndARefusedKeyStaysChosen)
{
    GlobalHotKey& hotKey = GlobalHotKey::shared();
    hotKey.choose(Choice::optionSpace);
    // Counted after the first grab, so the checks are relative: choosing the same key again makes
    // it one more, and turning the key off adds none.
    const qsizetype grabs = grabber.grabs.size();
    hotKey.choose(Choice::optionSpace); // again: released and taken anew
    EXPECT_EQ(grabber.grabs.size(), grabs + 1);

    hotKey.choose(Choice::off);
    EXPECT_FALSE(grabber.held);
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_EQ(grabber.grabs.size(), grabs + 1);

    // Makes the fake refuse this key. The choice still stands both in the object and in the
    // settings; only `isRegistered` shows the refusal.
    grabber.heldElsewhere.insert(QKeyCombination(Qt::AltModifier, Qt::Key_Space).toCombined());
    hotKey.choose(Choice::optionSpace);
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_EQ(hotKey.choice(), Choice::optionSpace);
    EXPECT_EQ(GlobalHotKey::stored().choice.value(), Choice::optionSpace);
}

TEST_F(GlobalHotKeyTest, APressHidesTheActiveProgramOrBringsTheFrontWindowOrOpensOne)
{
    GlobalHotKey::shared().choose(Choice::optionCommandB);
    int opened = 0;
    Windows::setOpenNew([&] { ++opened; });

    // No window: one opens. The press is handled on a later turn.
    emit grabber.pressed();
    // Still zero straight after the signal, which proves the delay; running the event loop then
    // opens the window.
    EXPECT_EQ(opened, 0);
    drainEvents(20);
    EXPECT_EQ(opened, 1);

    QWidget platformWindow;
    platformWindow.show();
    platformWindow.activateWindow();
    // Hiding depends on the program being active, so the test needs a window that really has the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&platformWindow));
    WindowState window(QDir::homePath());
    // Ties the model's window to the widget that is named as key window below.
    window.nsWindow = &platformWindow;
    Windows::registerWindow(&window);

    // Active, with a key window: hidden.
    Windows::setKeyWindow(&platformWindow);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    // Called directly rather than through the grabber's signal, so the result can be checked
    // without running the event loop.
    GlobalHotKey::shared().toggle();
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(shown.isEmpty());

    // No key window (closed or minimised): the front window comes forward.
    Windows::setKeyWindow(nullptr);
    // Nothing here deactivates the widget, so the missing key window is what turns hiding into
    // showing. The registered window is used, and `opened` stays at 1.
    GlobalHotKey::shared().toggle();
    EXPECT_EQ(shown, QList<WindowState*>{&window});
    EXPECT_EQ(opened, 1);
}

} // namespace
