// Where the keyboard goes when the Quick Look panel closes, on an X server
// without a window manager: nothing but the program gives a window the focus
// there, so a panel that only hid itself would leave the keyboard to the root
// window and the opener's shortcuts would wait for a click. Runs on the xcb
// platform under Xvfb (a test entry of its own), and needs xdotool.
#include "model/window/QuickLook.h"
#include "model/window/WindowState.h"
#include "views/content/quicklook/QuickLookPanel.h"

#include "EventLoop.h"
#include "TestPictures.h"
#include "XTestInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

TEST(QuickLookFocus, EveryWayOfClosingGivesTheKeyboardBackToTheWindowThatOpenedIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (its own test entry runs it under Xvfb)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(TestPictures::write(picture, 20, 20));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("alpha\n");
    notes.close();

    // The opener: a window with a field that shows where typed keys go.
    QWidget opener;
    auto* field = new QLineEdit(&opener);
    (new QVBoxLayout(&opener))->addWidget(field);
    opener.resize(400, 200);
    WindowState window(dir.path());
    window.nsWindow = &opener;
    QuickLookPanel::install();
    QuickLook& look = QuickLook::shared();
    look.setWindow(&window);

    // The command's key closes the panel wherever its keyboard is: on the
    // panel as it opens, or in the text viewer of the item it shows.
    enum class Closing { escape, space, commandKey, commandKeyInText, toggle, close };
    const struct {
        const char* what;
        Closing closing;
    } ways[] = {
        {"Escape", Closing::escape},
        {"Space", Closing::space},
        {"the command's key (Ctrl+Y)", Closing::commandKey},
        {"the command's key in the text viewer", Closing::commandKeyInText},
        {"the command again from the window", Closing::toggle},
        {"the window's close", Closing::close},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        opener.show();
        opener.activateWindow();
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == opener.windowHandle(); }, 10000));
        look.toggle({way.closing == Closing::commandKeyInText ? text : picture}, {});
        QuickLookPanel* panel = QuickLookPanel::shared();
        ASSERT_TRUE(look.isVisible());
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == panel->windowHandle(); }, 10000))
            << "the panel did not take the keyboard";

        switch (way.closing) {
        case Closing::escape:
            ASSERT_TRUE(XTestInput::key(QStringLiteral("Escape")));
            break;
        case Closing::space:
            ASSERT_TRUE(XTestInput::key(QStringLiteral("space")));
            break;
        case Closing::commandKey:
            ASSERT_TRUE(XTestInput::key(QStringLiteral("ctrl+y")));
            break;
        case Closing::commandKeyInText: {
            QPlainTextEdit* viewer = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                viewer = panel->findChild<QPlainTextEdit*>();
                return viewer && viewer->isVisible() && viewer->toPlainText().startsWith(QStringLiteral("alpha"));
            }, 10000));
            viewer->setFocus();
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == viewer; }, 10000));
            ASSERT_TRUE(XTestInput::key(QStringLiteral("ctrl+y")));
            break;
        }
        case Closing::toggle:
            look.toggle({picture}, {});
            break;
        case Closing::close:
            panel->close();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return !look.isVisible(); }, 10000));
        EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == opener.windowHandle(); }, 10000))
            << "the keyboard stayed nowhere";
        EXPECT_EQ(QApplication::activeWindow(), &opener);
        // The next key the X server sends lands in the opener.
        field->clear();
        ASSERT_TRUE(XTestInput::key(QStringLiteral("x")));
        EXPECT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("x"); }, 10000)) << field->text().toStdString();
    }
    look.setWindow(nullptr);
}
