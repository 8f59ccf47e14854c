#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/WindowInput.h"

#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

QMouseEvent earlyMousePress(Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button, Qt::NoModifier);
}

TEST(WindowStateEarlyEvents, Actions)
{
    using Action = WindowInput::EarlyAction;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        Action action;
    } keys[] = {
        {Qt::Key_QuoteLeft, Qt::ControlModifier, Action::toggleTerminal},
        {Qt::Key_J, Qt::ControlModifier, Action::toggleTerminal},
        {Qt::Key_J, Qt::ControlModifier | Qt::KeypadModifier, Action::toggleTerminal},
        {Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, Action::none},
        {Qt::Key_QuoteLeft, Qt::ControlModifier | Qt::AltModifier, Action::none},
        {Qt::Key_J, Qt::NoModifier, Action::none},
        {Qt::Key_K, Qt::ControlModifier, Action::none},
    };
    for (const auto& k : keys) {
        const QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers);
        EXPECT_EQ(WindowInput::earlyAction(event), k.action) << k.key << " " << int(k.modifiers);
    }
    EXPECT_EQ(WindowInput::earlyAction(earlyMousePress(Qt::BackButton)), Action::goBack);
    EXPECT_EQ(WindowInput::earlyAction(earlyMousePress(Qt::ForwardButton)), Action::goForward);
    EXPECT_EQ(WindowInput::earlyAction(earlyMousePress(Qt::MiddleButton)), Action::none);
    EXPECT_EQ(WindowInput::earlyAction(QKeyEvent(QEvent::KeyRelease, Qt::Key_J, Qt::ControlModifier)), Action::none);
}

TEST(WindowStateEarlyEvents, TheBackAndForwardButtonsActOnTheirOwnWindowOnly)
{
    TempTree tree(QStringLiteral("A/\nB/"));
    WindowState window(tree.path(QStringLiteral("A")));
    QObject platformWindow;
    QObject otherWindow;
    window.nsWindow = &platformWindow;
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    pane->navigate(tree.path(QStringLiteral("B")));

    EXPECT_FALSE(window.handleEarlyEvent(earlyMousePress(Qt::BackButton), &otherWindow));
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("B")));
    EXPECT_TRUE(window.handleEarlyEvent(earlyMousePress(Qt::BackButton), &platformWindow));
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("A")));
    EXPECT_TRUE(window.handleEarlyEvent(earlyMousePress(Qt::ForwardButton), &platformWindow));
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("B")));
    EXPECT_FALSE(window.handleEarlyEvent(earlyMousePress(Qt::MiddleButton), &platformWindow));
    EXPECT_FALSE(window.handleEarlyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier), &otherWindow));
    EXPECT_FALSE(window.activeTab()->showTerminal());
}

} // namespace
