#include "model/window/WindowState.h"

#include "TreeBuilder.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window with a text field, a text view and a list, as a browser window has.
struct FocusWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPlainTextEdit* text = new QPlainTextEdit(&window);
    QListView* list = new QListView(&window);

    FocusWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(text);
        layout->addWidget(list);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

TEST(WindowStateFocus, IsTypingFollowsTheFocusWidget)
{
    TempTree tree;
    FocusWindow ui;
    ASSERT_TRUE(ui.show());
    ui.field->setFocus();
    QCoreApplication::processEvents();

    WindowState state(tree.root());
    state.watchFirstResponder(); // no window yet: nothing watched
    EXPECT_FALSE(state.isTyping());

    state.nsWindow = &ui.window;
    state.watchFirstResponder();
    EXPECT_TRUE(state.isTyping()); // correct at once, without a focus change

    ui.list->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.isTyping());
    ui.text->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.isTyping());

    // Focus in another window leaves this window's state alone.
    FocusWindow other;
    ASSERT_TRUE(other.show());
    other.list->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.isTyping());

    // Without a window the watch ends.
    state.nsWindow = nullptr;
    state.watchFirstResponder();
    ASSERT_TRUE(ui.show());
    ui.list->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.isTyping());
}

} // namespace
