// The editing keys of every kind of text field and text view in a window,
// pressed as real keys from the X server: a field's own binding comes before
// the menu bar's shortcut of the same key (Ctrl+Backspace deletes a word and
// never moves the selected file to the Trash, Ctrl+D deletes a character and
// never duplicates it), while the window's own keys still act. The X11
// platform binds Ctrl+D to deleting a character, which the offscreen platform
// does not. Runs on the xcb platform under Xvfb (a test entry of its own), and
// needs xdotool.
#include "app/MainWindow.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/review/ReviewPanel.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/LaunchArguments.h"
#include "platform/files/Trash.h"
#include "records/Session.h"
#include "services/properties/FileProperties.h"
#include "views/controls/fields/TollinField.h"
#include "views/database/HeaderCell.h"
#include "views/database/PropertyPopup.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/header/PathField.h"
#include "views/header/SearchBar.h"
#include "views/notes/EditorTextView.h"
#include "views/review/ReviewColumns.h"
#include "views/review/ReviewPanelView.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "XTestInput.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using XTestInput::clickIn;

bool press(const char* key)
{
    return XTestInput::key(QString::fromLatin1(key));
}

// The text of a line edit, a text edit or a plain text edit.
QString textOf(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (auto* text = qobject_cast<const QTextEdit*>(field))
        return text->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    return {};
}

int caretOf(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->cursorPosition();
    if (auto* text = qobject_cast<const QTextEdit*>(field))
        return text->textCursor().position();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->textCursor().position();
    return -1;
}

QString selectionOf(const QWidget* field)
{
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->selectedText();
    if (auto* text = qobject_cast<const QTextEdit*>(field))
        return text->textCursor().selectedText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->textCursor().selectedText();
    return {};
}

// Sets the text afresh (with no typing to undo) and puts the caret at `caret`.
void setTextOf(QWidget* field, const QString& text, int caret)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
        line->setCursorPosition(caret);
        return;
    }
    const auto place = [caret](auto* edit) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(caret);
        edit->setTextCursor(cursor);
    };
    if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(text);
        place(rich);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setPlainText(text);
        place(plain);
    }
}

// The hash of a folder: every entry's path below it and the content of each
// file (but `skipped`), leaving out the repository's own folder.
QString treeHash(const QString& root, const QString& skipped = {})
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    entries.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& entry : std::as_const(entries)) {
        const QString relative = entry.mid(root.size());
        if (relative.startsWith(QLatin1String("/.git/")) || relative == QLatin1String("/.git"))
            continue;
        hash.addData(relative.toUtf8());
        hash.addData(QByteArrayView("\n"));
        QFile file(entry);
        if (entry != skipped && QFileInfo(entry).isFile() && file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex());
}

enum class Field { palette, palettePath, pathField, filter, rename, noteEditor, commitMessage, popoverField };

const char* nameOf(Field field)
{
    switch (field) {
    case Field::palette: return "the palette";
    case Field::palettePath: return "the palette in its path mode";
    case Field::pathField: return "the pane's path field";
    case Field::filter: return "the filter field";
    case Field::rename: return "the rename field";
    case Field::noteEditor: return "the note editor";
    case Field::commitMessage: return "the commit message";
    case Field::popoverField: return "a popover's field";
    }
    return "";
}

class TextFieldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (its own test entry runs it under Xvfb)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
        repo.write(QStringLiteral("a.txt"), "one\n");
        repo.write(QStringLiteral("Note.md"), note);
        repo.commitAll(QStringLiteral("first"));
        repo.write(QStringLiteral("a.txt"), "one\ntwo\n");
        FileProperties::shared().update(repo.root(), [](FileProperties::FolderColumns& settings) {
            settings.shown = {QStringLiteral("status")};
        });
        Session::resetForNewWindow();
        LaunchArguments::setCurrent({.open = repo.root(), .requests = {}});
    }
    void TearDown() override
    {
        closeWindow();
        LaunchArguments::setCurrent({});
    }

    // A popover left open goes first.
    void closeWindow()
    {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        main.reset();
        drainEvents(50);
    }

    PaneState& pane() const { return *main->window().activeTab()->activePane(); }
    QString selected() const { return repo.path(QStringLiteral("a.txt")); }

    // The window, active and holding the keyboard, with a.txt selected.
    void showWindow()
    {
        main = std::make_unique<MainWindow>();
        ASSERT_TRUE(XTestInput::showActive(*main, {1200, 700}));
        ASSERT_TRUE(waitUntil([&] { return !pane().isLoading() && pane().items().size() == 2; }, 15000));
        pane().setSelection({selected()});
        pane().setCursor(selected());
        drainEvents(50);
    }

    // The focused text input once `accepts` holds for it.
    static QWidget* focusedField(const std::function<bool(QWidget*)>& accepts)
    {
        QWidget* field = nullptr;
        waitUntil([&] {
            field = QApplication::focusWidget();
            return field && accepts(field);
        }, 10000);
        return field && accepts(field) ? field : nullptr;
    }

    // Opens `field` as a user would and gives back the text input that has the keyboard.
    QWidget* open(Field field)
    {
        WindowState& window = main->window();
        const auto lineEdit = [](QWidget* widget) { return qobject_cast<QLineEdit*>(widget) != nullptr; };
        switch (field) {
        case Field::palette:
            if (!press("ctrl+k"))
                return nullptr;
            return focusedField([&](QWidget* w) { return lineEdit(w) && window.palette().isOpen(); });
        case Field::palettePath:
            if (!press("ctrl+l"))
                return nullptr;
            return focusedField([&](QWidget* w) { return lineEdit(w) && window.palette().isOpen(); });
        case Field::pathField:
            pane().setIsEditingPath(true);
            return focusedField([](QWidget* w) { return qobject_cast<PathField*>(w) != nullptr; });
        case Field::filter:
            if (!press("ctrl+f"))
                return nullptr;
            return focusedField([](QWidget* w) { return qobject_cast<SearchField*>(w) != nullptr; });
        case Field::rename:
            if (!press("F2"))
                return nullptr;
            return focusedField([&](QWidget* w) { return lineEdit(w) && pane().renaming(); });
        case Field::noteEditor:
            pane().setSelection({repo.path(QStringLiteral("Note.md"))});
            pane().setCursor(repo.path(QStringLiteral("Note.md")));
            window.setShowPreview(true);
            window.toggleEditing();
            // The editor takes the keyboard as it opens; a click puts it there otherwise.
            if (!waitUntil([&] {
                    auto* editor = main->findChild<EditorTextView*>();
                    return editor && editor->isVisible() && editor->toPlainText() == QString::fromUtf8(note);
                }, 15000))
                return nullptr;
            drainEvents(50);
            if (auto* editor = main->findChild<EditorTextView*>(); !editor->hasFocus() && !clickIn(editor))
                return nullptr;
            return focusedField([](QWidget* w) { return qobject_cast<EditorTextView*>(w) != nullptr; });
        case Field::commitMessage: {
            window.setReviewing(repo.root());
            // Once the changes are read, Return in the panel puts the keyboard in the message.
            ReviewPanelView* panel = nullptr;
            waitUntil([&] {
                panel = main->findChild<ReviewPanelView*>();
                return panel && panel->panel().status() && panel->hasFocus();
            }, 15000);
            if (!panel || !panel->panel().status() || !press("Return"))
                return nullptr;
            return focusedField([panel](QWidget* w) { return w == panel->commitBox()->field(); });
        }
        case Field::popoverField: {
            pane().setViewMode(ViewMode::table);
            TableGrid* grid = nullptr;
            waitUntil([&] {
                auto* table = main->findChild<TableLayout*>();
                grid = table ? table->grid() : nullptr;
                return grid && grid->header()->cell(QStringLiteral("status"));
            }, 15000);
            if (!grid)
                return nullptr;
            drainEvents(50);
            if (!clickIn(grid->header()->cell(QStringLiteral("status"))))
                return nullptr;
            PropertyPopup* popup = nullptr;
            waitUntil([&] {
                QWidget* shown = QApplication::activePopupWidget();
                popup = shown && shown->windowHandle() && shown->windowHandle()->isExposed()
                    ? shown->findChild<PropertyPopup*>() : nullptr;
                return popup != nullptr;
            }, 10000);
            if (!popup)
                return nullptr;
            QLineEdit* name = popup->nameField()->lineEdit();
            if (!clickIn(name))
                return nullptr;
            return focusedField([name](QWidget* w) { return w == name; });
        }
        }
        return nullptr;
    }

    GitTestRepo repo;
    const QByteArray note = "# Note\n";
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(TextFieldKeys, AFocusedFieldTakesItsEditingKeysAndTheFilesStayAsTheyWere)
{
    // Each case starts from "abc def" with the caret at `caret`; the keys of
    // `before` are pressed first (typing to undo, a selection to cut).
    const struct {
        const char* key;
        int caret;
        const char* before[2];
        QString text;
        int caretAfter = -1;    // -1: not looked at
        QString selection = {}; // what is selected after the key
        QString clipboard = {}; // what the clipboard holds after the key (set to "XY" before)
    } keys[] = {
        {"ctrl+BackSpace", 7, {}, QStringLiteral("abc "), 4},
        {"ctrl+Delete", 0, {}, QStringLiteral("def"), 0},
        {"BackSpace", 7, {}, QStringLiteral("abc de"), 6},
        {"Delete", 0, {}, QStringLiteral("bc def"), 0},
        {"ctrl+d", 0, {}, QStringLiteral("bc def"), 0},
        {"Home", 7, {}, QStringLiteral("abc def"), 0},
        {"End", 0, {}, QStringLiteral("abc def"), 7},
        {"ctrl+z", 7, {"x"}, QStringLiteral("abc def")},
        {"ctrl+shift+z", 7, {"x", "ctrl+z"}, QStringLiteral("abc defx")},
        {"ctrl+a", 7, {}, QStringLiteral("abc def"), -1, QStringLiteral("abc def")},
        {"ctrl+c", 7, {"ctrl+a"}, QStringLiteral("abc def"), -1, {},
         QStringLiteral("abc def")},
        {"ctrl+x", 7, {"ctrl+a"}, QString(), -1, {}, QStringLiteral("abc def")},
        {"ctrl+v", 7, {}, QStringLiteral("abc defXY"), 9, {}, QStringLiteral("XY")},
    };
    const QString trash = Trash::homeTrash();
    for (const Field field : {Field::palette, Field::palettePath, Field::pathField, Field::filter, Field::rename,
                              Field::noteEditor, Field::commitMessage, Field::popoverField}) {
        SCOPED_TRACE(nameOf(field));
        showWindow();
        QWidget* input = open(field);
        ASSERT_NE(input, nullptr) << "the field did not take the keyboard";
        // What the field does as it starts (a rename selects the base name) is done.
        drainEvents(100);
        // The note editor saves what is typed: only the note's own content may change.
        const QString skipped = field == Field::noteEditor ? repo.path(QStringLiteral("Note.md")) : QString();
        const QString folder = treeHash(repo.root(), skipped);
        const QString trashed = treeHash(trash);
        for (const auto& c : keys) {
            SCOPED_TRACE(c.key);
            setTextOf(input, QStringLiteral("abc def"), c.caret);
            QApplication::clipboard()->setText(QStringLiteral("XY"));
            for (const char* first : c.before) {
                if (first) {
                    ASSERT_TRUE(press(first));
                }
            }
            ASSERT_TRUE(press(c.key));
            // A key that leaves the text as it was shows in the caret, the selection or the clipboard.
            const auto done = [&] {
                return textOf(input) == c.text && (c.caretAfter < 0 || caretOf(input) == c.caretAfter)
                    && (c.selection.isEmpty() || selectionOf(input) == c.selection)
                    && (c.clipboard.isEmpty() || QApplication::clipboard()->text() == c.clipboard);
            };
            EXPECT_TRUE(waitUntil(done, 3000))
                << "text \"" << textOf(input).toStdString() << "\", caret " << caretOf(input) << ", selection \""
                << selectionOf(input).toStdString() << "\", clipboard \""
                << QApplication::clipboard()->text().toStdString() << '"';
            // Whatever the menu would have done to the selected file had time to start.
            drainEvents(100);
            EXPECT_EQ(QApplication::focusWidget(), input)
                << "the key moved the keyboard to "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
            EXPECT_EQ(treeHash(repo.root(), skipped), folder) << "the folder changed";
            EXPECT_EQ(treeHash(trash), trashed) << "the Trash changed";
            // Select All took the text, not the pane's items (the filter field's text filters them).
            if (field != Field::filter) {
                EXPECT_EQ(pane().selection().size(), 1);
            }
        }
        closeWindow();
    }
}

// The window's own keys, which no field binds, keep their meaning in a field.
TEST_F(TextFieldKeys, TheWindowsOwnKeysStillActFromAField)
{
    enum class Acts { closesPalette, opensPathMode, newTab, leavesEditor };
    const struct {
        Field field;
        const char* key;
        Acts acts;
    } cases[] = {
        {Field::palette, "ctrl+k", Acts::closesPalette},
        {Field::palettePath, "ctrl+k", Acts::closesPalette},
        {Field::pathField, "ctrl+t", Acts::newTab},
        {Field::filter, "ctrl+l", Acts::opensPathMode},
        {Field::rename, "ctrl+t", Acts::newTab},
        {Field::noteEditor, "ctrl+e", Acts::leavesEditor},
        {Field::popoverField, "ctrl+l", Acts::opensPathMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.field));
        SCOPED_TRACE(c.key);
        showWindow();
        WindowState& window = main->window();
        QWidget* input = open(c.field);
        ASSERT_NE(input, nullptr) << "the field did not take the keyboard";
        ASSERT_TRUE(press(c.key));
        switch (c.acts) {
        case Acts::closesPalette:
            EXPECT_TRUE(waitUntil([&] { return !window.palette().isOpen(); }));
            break;
        case Acts::opensPathMode:
            EXPECT_TRUE(waitUntil([&] { 
                const QString& query = window.palette().query();
                return window.palette().isOpen() && (query.startsWith(u'/') || query.startsWith(u'~'));
            }))
                << window.palette().query().toStdString();
            break;
        case Acts::newTab:
            EXPECT_TRUE(waitUntil([&] { return window.tabs().size() == 2; }));
            break;
        case Acts::leavesEditor:
            EXPECT_TRUE(waitUntil([] { return !qobject_cast<EditorTextView*>(QApplication::focusWidget()); }));
            break;
        }
        closeWindow();
    }
}
