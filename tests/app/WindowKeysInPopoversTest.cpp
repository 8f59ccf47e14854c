// The window's shortcuts pressed while one of its popovers is open, with real
// key presses and clicks from the X server: an X11 popup takes the keyboard
// for itself, which keys sent inside the toolkit never show. Runs on the xcb
// platform under Xvfb (a test entry of its own), and needs xdotool.
#include "app/MainWindow.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "records/Session.h"
#include "services/properties/FileProperties.h"
#include "views/controls/fields/TollinField.h"
#include "views/database/HeaderCell.h"
#include "views/database/PropertyPopup.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/database/TableRow.h"
#include "views/properties/OptionPicker.h"

#include "EventLoop.h"
#include "TreeBuilder.h"
#include "XTestInput.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using XTestInput::clickAt;
using XTestInput::xdotool;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowKeysInPopovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (its own test entry runs it under Xvfb)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
        QFile note(tree.path(QStringLiteral("Notes/Alpha.md")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write(alpha);
        note.close();
        FileProperties::shared().update(folder(), [](FileProperties::FolderColumns& settings) {
            settings.shown = {QStringLiteral("status"), QStringLiteral("tags")};
            settings.types.insert(QStringLiteral("tags"), PropertyType::list);
        });
        Session::resetForNewWindow();
        LaunchArguments::setCurrent({.open = folder(), .requests = {}});
    }
    void TearDown() override
    {
        // A case that stopped half-way leaves its popover open: it goes first.
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        main.reset();
        LaunchArguments::setCurrent({});
    }

    QString folder() const { return tree.path(QStringLiteral("Notes")); }

    // The window, shown as a table of the notes, active and holding the keyboard.
    void showTable()
    {
        main = std::make_unique<MainWindow>();
        ASSERT_TRUE(XTestInput::showActive(*main, {1200, 700}));
        pane().setViewMode(ViewMode::table);
        ASSERT_TRUE(waitUntil([&] {
            auto* table = main->findChild<TableLayout*>();
            grid = table ? table->grid() : nullptr;
            return grid && grid->header()->cell(QStringLiteral("status")) && grid->row(0)
                && FileProperties::shared().values().contains(tree.path(QStringLiteral("Notes/Alpha.md")));
        }, 15000));
        drainEvents(50);
    }

    PaneState& pane() const { return *main->window().activeTab()->activePane(); }

    // The content of type T of the open popover, once the popover is on screen.
    template<class T> T* openContent()
    {
        T* content = nullptr;
        waitUntil([&] {
            QWidget* popup = QApplication::activePopupWidget();
            content = popup && popup->windowHandle() && popup->windowHandle()->isExposed() ? popup->findChild<T*>() : nullptr;
            return content != nullptr;
        }, 10000);
        return content;
    }

    static bool focusOn(QLineEdit* field)
    {
        return waitUntil([&] { return field->hasFocus(); }, 10000);
    }

    TempTree tree{QStringLiteral("Notes/\nNotes/Sub/\n")};
    const QByteArray alpha = "---\nstatus: Waiting\ntags: [a]\n---\nA\n";
    std::unique_ptr<MainWindow> main;
    TableGrid* grid = nullptr;
};

} // namespace

// A shortcut of the window that the popover's content leaves alone closes the
// popover and acts in the window; what is typed after it goes where the
// shortcut led, never into the popover's field.
TEST_F(WindowKeysInPopovers, AWindowShortcutActsAndTheTypingAfterItNeverReachesThePopover)
{
    enum class Opened { columnMenu, columnMenuNameField, listCellPicker };
    enum class Acts { goToPath, newTab, palette, hiddenFiles };
    const struct {
        const char* what;
        Opened opened;
        const char* key;
        Acts acts;
    } cases[] = {
        {"Go to Path, typed in the column menu's name field", Opened::columnMenuNameField, "ctrl+l", Acts::goToPath},
        {"Go to Path, typed in a list cell's option picker", Opened::listCellPicker, "ctrl+l", Acts::goToPath},
        {"New Tab, the column menu open", Opened::columnMenu, "ctrl+t", Acts::newTab},
        {"Command Palette, the column menu open", Opened::columnMenu, "ctrl+k", Acts::palette},
        // The key gives ">" with Shift: the shortcut is found by the key's unshifted symbol.
        {"Toggle Hidden Files, the column menu open", Opened::columnMenu, "ctrl+shift+period", Acts::hiddenFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showTable();
        ASSERT_NE(grid, nullptr);
        WindowState& window = main->window();

        if (c.opened == Opened::listCellPicker) {
            TableRow* row = grid->row(0);
            ASSERT_TRUE(clickAt(row, row->cellRect(QStringLiteral("tags")).center()));
            OptionPicker* picker = openContent<OptionPicker>();
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(focusOn(picker->field()->lineEdit()));
        } else {
            HeaderCell* cell = grid->header()->cell(QStringLiteral("status"));
            ASSERT_TRUE(clickAt(cell, cell->rect().center()));
            PropertyPopup* popup = openContent<PropertyPopup>();
            ASSERT_NE(popup, nullptr);
            if (c.opened == Opened::columnMenuNameField) {
                QLineEdit* field = popup->nameField()->lineEdit();
                ASSERT_TRUE(clickAt(field, field->rect().center()));
                ASSERT_TRUE(focusOn(field));
            }
        }

        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(c.key)}));
        switch (c.acts) {
        case Acts::goToPath:
            // What is typed next goes to the path, and Return goes there.
            ASSERT_TRUE(waitUntil([&] { return window.palette().isOpen(); }, 10000)) << "Go to Path did not open";
            ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("Sub")}));
            ASSERT_TRUE(waitUntil([&] { return window.palette().query().endsWith(QLatin1String("/Sub")); }, 10000))
                << window.palette().query().toStdString();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            EXPECT_TRUE(waitUntil([&] { return pane().url() == tree.path(QStringLiteral("Notes/Sub")); }, 10000))
                << pane().url().toStdString();
            break;
        case Acts::newTab:
            EXPECT_TRUE(waitUntil([&] { return window.tabs().size() == 2; }, 10000)) << "New Tab did not run";
            break;
        case Acts::palette:
            EXPECT_TRUE(waitUntil([&] { return window.palette().isOpen(); }, 10000)) << "the palette did not open";
            break;
        case Acts::hiddenFiles:
            EXPECT_TRUE(waitUntil([&] { return pane().showHidden(); }, 10000)) << "hidden files are not shown";
            break;
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Neither the property nor the note was touched.
        drainEvents(100);
        EXPECT_EQ(contents(tree.path(QStringLiteral("Notes/Alpha.md"))), alpha);
        EXPECT_EQ(FileProperties::shared().columns(folder()).shown, (QStringList{"status", "tags"}));
        main.reset();
        drainEvents(50);
    }
}
