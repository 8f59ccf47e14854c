#include "model/notes/MentionState.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/preview/PreviewReading.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "views/controls/fields/TextFindBar.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/MentionPopup.h"
#include "views/notes/NoteEditor.h"
#include "views/notes/TextEditorView.h"

#include "EventLoop.h"
#include "ManualDelay.h"
#include "TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QCoro::Task<QList<Mentions::Candidate>> noEditorCandidates()
{
    co_return QList<Mentions::Candidate>();
}

QByteArray editedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putEditedFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An editor on a note in a temporary folder, its delays fired by hand.
class TextEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        note = dir.path() + "/Note.md";
        putEditedFile(note, "");
        Windows::registerWindow(&window);
        window.nsWindow = &host;
        host.resize(800, 600);
    }

    TextEditorView* make(const QString& text, bool isMarkdown = true, std::optional<int> line = {})
    {
        putEditedFile(note, text.toUtf8());
        editor = new TextEditorView({.fileURL = note,
                                     .diskText = text,
                                     .isMarkdown = isMarkdown,
                                     .mention = &mention,
                                     .onTextChange = [this](const QString& t) { reported.append(t); },
                                     .onEscape = [this] { ++escapes; },
                                     .line = line,
                                     .undoManager = &undo},
                                    &host);
        editor->resize(800, 600);
        host.show();
        return editor;
    }
    EditorTextView* view() const { return editor->textView(); }
    // The editor's save delay and change-report delay, in the order the editor makes them.
    ManualDelays::ManualDelay* saveDelay() const { return delays.made()[delays.made().size() - 2]; }
    ManualDelays::ManualDelay* changeDelay() const { return delays.made()[delays.made().size() - 1]; }
    void caretTo(qsizetype position)
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(int(position));
        view()->setTextCursor(cursor);
    }
    void typeAtEnd(const QString& text)
    {
        view()->moveCursor(QTextCursor::End);
        QTest::keyClicks(view(), text);
    }
    // Saves run on the pool: until every one asked for has ended.
    static void waitForSaves()
    {
        ASSERT_TRUE(waitUntil([] { return TextEditorView::savesUnderWay() == 0; }));
    }

    ManualDelays delays;
    QTemporaryDir dir;
    QString note;
    WindowState window{QDir::homePath()};
    UndoManager undo;
    QWidget host;
    MentionState mention{noEditorCandidates};
    TextEditorView* editor = nullptr;
    QStringList reported;
    int escapes = 0;
};

TEST_F(TextEditorViewTest, SavesAfterAPauseAtOnceOnTheSaveKeyAndWhenClosed)
{
    make("start");
    typeAtEnd(" more");
    EXPECT_EQ(editedBytes(note), "start"); // nothing written while typing
    changeDelay()->fire();
    EXPECT_EQ(reported, QStringList({"start more"}));
    EXPECT_EQ(saveDelay()->delay(), TextEditorView::autosaveDelay);
    saveDelay()->fire();
    EXPECT_TRUE(editor->isSaving());
    waitForSaves();
    EXPECT_FALSE(editor->isSaving());
    EXPECT_EQ(editedBytes(note), "start more");

    typeAtEnd("!");
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "start more!");
    EXPECT_FALSE(saveDelay()->isPending());
    // Saving again without an edit writes nothing.
    putEditedFile(note, "touched");
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "touched");

    typeAtEnd("?");
    delete editor; // closed within the pause: the save runs to its end
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "start more!?");
}

TEST_F(TextEditorViewTest, TellsItsOwnWritesFromOutsideChanges)
{
    make("one");
    typeAtEnd("2");
    editor->saveNow(); // "one2" on its way to the disk
    editor->diskChanged("one2"); // its own save, read back while it ends
    waitForSaves();
    typeAtEnd("3");
    editor->diskChanged("one2"); // its own save, read back late
    editor->diskChanged("outside"); // unsaved edits win
    EXPECT_EQ(view()->toPlainText(), "one23");
    editor->saveNow();
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "one23");

    caretTo(4);
    reported.clear();
    editor->diskChanged("ab");
    EXPECT_EQ(view()->toPlainText(), "ab");
    EXPECT_EQ(view()->textCursor().position(), 2); // clamped to the new length
    EXPECT_EQ(reported, QStringList({"ab"}));
    EXPECT_FALSE(editor->hasUnsavedEdits());

    // After twenty more texts the first is forgotten: it arrives as an outside change.
    for (int i = 0; i < 20; ++i)
        editor->diskChanged(QStringLiteral("text %1").arg(i));
    editor->diskChanged("one");
    EXPECT_EQ(view()->toPlainText(), "one");
    editor->diskChanged("text 19");
    EXPECT_EQ(view()->toPlainText(), "one"); // still remembered
}

// Another program wrote the file while the editor held unsaved text: the
// save keeps that version in the Trash, and the toast's Undo puts it back.
TEST_F(TextEditorViewTest, SavingOverAnOutsideChangeKeepsItInTheTrashWithUndo)
{
    make("line one\n");
    typeAtEnd("x");
    putEditedFile(note, "line one\nfrom a shell\n");
    saveDelay()->fire();
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "line one\nx");
    EXPECT_TRUE(trashedContents().contains("line one\nfrom a shell\n"));
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    const Toasts::Toast toast = Toasts::shared().items().last();
    EXPECT_EQ(toast.message, QStringLiteral("Other version of “Note.md” is in the Trash"));
    ASSERT_TRUE(toast.undo);
    EXPECT_EQ(undo.undoActionName(), TextEditorView::outsideChangeActionName);

    toast.undo(); // the other version comes back on the pool
    ASSERT_TRUE(waitUntil([&] { return view()->toPlainText() == "line one\nfrom a shell\n"; }));
    EXPECT_EQ(editedBytes(note), "line one\nfrom a shell\n");
    EXPECT_FALSE(editor->hasUnsavedEdits());
    EXPECT_TRUE(trashedContents().contains("line one\nx")); // the editor's version, in its turn
    EXPECT_FALSE(trashedContents().contains("line one\nfrom a shell\n"));
    editor->saveNow();
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "line one\nfrom a shell\n");
}

// Every save checks the file first; the editor's own writes, the owner's
// byte-order mark and an outside write of the very same text are no change.
TEST_F(TextEditorViewTest, EverySaveChecksTheFileAndKnowsItsOwnWrites)
{
    const std::function<void()> saves[] = {
        [this] { saveDelay()->fire(); },
        [this] { QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier); },
        [this] { delete editor; }, // closed
    };
    // The next save waits for the one before: each finds the file as the last left it.
    int round = 0;
    for (const auto& save : saves) {
        // As long as the text the editor last wrote ("abc"): told apart by its bytes.
        const QByteArray outside = QByteArray::number(++round).repeated(3);
        const qsizetype trashed = trashedContents().size();
        make("a");
        typeAtEnd("b");
        editor->saveNow();
        typeAtEnd("c");
        editor->saveNow(); // over its own write, once it has landed
        waitForSaves();
        typeAtEnd("d");
        putEditedFile(note, outside);
        save();
        waitForSaves();
        EXPECT_EQ(editedBytes(note), "abcd") << round;
        EXPECT_EQ(trashedContents().size(), trashed + 1) << round;
        EXPECT_TRUE(trashedContents().contains(outside)) << round;
        if (round < 3)
            delete editor;
    }

    const qsizetype trashed = trashedContents().size();
    make("marked");
    putEditedFile(note, "\xEF\xBB\xBFmarked");
    typeAtEnd("!");
    editor->saveNow();
    waitForSaves();
    typeAtEnd("?");
    putEditedFile(note, "marked!?");
    editor->saveNow();
    waitForSaves();
    EXPECT_EQ(editedBytes(note), "marked!?");
    EXPECT_EQ(trashedContents().size(), trashed);
}

// One key in a file changes only that key's bytes: the file's line ends
// (CR LF, LF, lone CR, mixed), its byte-order mark, no-break spaces and line
// separators stay as they were, and an untouched file is not written.
TEST_F(TextEditorViewTest, KeepsTheFilesLineEndsAndByteOrderMark)
{
    struct Case {
        QByteArray file;
        int line; // the caret's line, from 0
        int column; // -1: the line's end
        Qt::Key key; // Qt::Key_X types "x"
        QByteArray expected;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n", 1, -1, Qt::Key_X, "\xEF\xBB\xBFone\r\ntwox\r\nthree\r\n"},
        {"one\r\ntwo", 0, 0, Qt::Key_X, "xone\r\ntwo"},
        {"a\r\nb\nc\rd\r\n", 2, -1, Qt::Key_X, "a\r\nb\ncx\rd\r\n"},
        {"one\rtwo\rthree", 1, 0, Qt::Key_X, "one\rxtwo\rthree"},
        {"a\xC2\xA0" "b\ncd\xE2\x80\xA8" "ef\n", 0, -1, Qt::Key_X, "a\xC2\xA0" "bx\ncd\xE2\x80\xA8" "ef\n"},
        // Return splits a line: the new break is the file's usual one.
        {"\xEF\xBB\xBFone\r\ntwo\r\n", 0, 1, Qt::Key_Return, "\xEF\xBB\xBFo\r\nne\r\ntwo\r\n"},
        {"a\nb\r\nc\r\nd\r\n", 1, -1, Qt::Key_Return, "a\nb\r\n\r\nc\r\nd\r\n"},
        // Lines joined keep the end of the second.
        {"a\r\nb\nc\r\n", 2, 0, Qt::Key_Backspace, "a\r\nbc\r\n"},
        // A break after the last line takes the file's usual end.
        {"one\r\ntwo", 1, -1, Qt::Key_Return, "one\r\ntwo\r\n"},
    };
    for (const Case& c : cases) {
        putEditedFile(note, c.file);
        const PreviewReading::Text read = PreviewReading::readText(note);
        ASSERT_TRUE(read.isEditable());
        editor = new TextEditorView({.fileURL = note, .diskText = *read.text, .isMarkdown = true}, &host);
        EXPECT_FALSE(editor->hasUnsavedEdits()) << c.file.toStdString();
        EXPECT_EQ(editor->text(), *read.text);
        QTextCursor cursor(view()->document()->findBlockByNumber(c.line));
        if (c.column < 0)
            cursor.movePosition(QTextCursor::EndOfBlock);
        else
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, c.column);
        view()->setTextCursor(cursor);
        QTest::keyClick(view(), c.key);
        saveDelay()->fire();
        waitForSaves();
        EXPECT_EQ(editedBytes(note), c.expected) << c.file.toStdString();
        delete editor;

        // Opened and closed without an edit: not written.
        putEditedFile(note, c.file);
        delete new TextEditorView({.fileURL = note, .diskText = *PreviewReading::readText(note).text}, &host);
        EXPECT_EQ(TextEditorView::savesUnderWay(), 0);
        EXPECT_EQ(editedBytes(note), c.file);
    }
}

TEST_F(TextEditorViewTest, PutsTheCaretAtTheEndOfTheAskedLine)
{
    const struct {
        int line;
        int position;
    } cases[] = {{3, 8}, {0, 1}, {1, 1}, {2, 4}, {9, 8}};
    for (const auto& c : cases) {
        make("a\nbb\nccc", true, c.line);
        EXPECT_EQ(view()->textCursor().position(), c.position) << c.line;
        delete editor;
    }
}

TEST_F(TextEditorViewTest, OpensAtTheTopWithoutALine)
{
    QString text;
    for (int line = 1; line <= 200; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    for (const bool takeFocus : {false, true}) {
        putEditedFile(note, text.toUtf8());
        editor = new TextEditorView({.fileURL = note, .diskText = text, .isMarkdown = true, .takeFocus = takeFocus}, &host);
        editor->resize(800, 300);
        editor->show();
        host.show();
        host.activateWindow();
        if (takeFocus) {
            ASSERT_TRUE(waitUntil([&] { return view()->hasFocus(); }));
        }
        QApplication::processEvents();
        // The caret before the first line, the first line shown.
        EXPECT_EQ(view()->textCursor().position(), 0) << takeFocus;
        EXPECT_EQ(view()->verticalScrollBar()->value(), 0) << takeFocus;
        delete editor;
    }
}

TEST_F(TextEditorViewTest, TheFindCommandOpensAFindBarOverTheText)
{
    make("alpha beta\nAlpha\ngamma alpha");
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusObject() == view(); }));
    // The window's Find command: the editor's own bar, not the page's find (nor the pane's filter).
    EXPECT_TRUE(window.previewFind().begin(&host));
    EXPECT_FALSE(window.previewFind().isShown());
    ASSERT_NE(editor->findBar(), nullptr);
    TextFindBar* bar = editor->findBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());
    QTest::keyClicks(bar->field(), QStringLiteral("alpha"));
    EXPECT_EQ(bar->countText(), QStringLiteral("1 of 3"));
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("alpha"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(bar->countText(), QStringLiteral("2 of 3"));
    EXPECT_EQ(view()->textCursor().selectionStart(), 11);
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier); // wraps to the last
    EXPECT_EQ(bar->countText(), QStringLiteral("3 of 3"));
    // Escape closes the bar and gives the text the focus back; the editor's own Escape is not called.
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(view()->hasFocus());
    EXPECT_EQ(escapes, 0);
    // Finding selects but never edits.
    EXPECT_EQ(editor->text(), QStringLiteral("alpha beta\nAlpha\ngamma alpha"));
    EXPECT_FALSE(editor->hasUnsavedEdits());
}

TEST_F(TextEditorViewTest, FollowsTheAppearanceAtOnce)
{
    ThemeStore& themes = ThemeStore::shared();
    const AppearanceMode before = themes.appearanceMode();
    themes.setAppearanceMode(AppearanceMode::light);
    make("# Title\n- item");
    QApplication::processEvents();
    // The colour the styler laid over the first character of a line.
    const auto colourAt = [this](int line) {
        for (const QTextLayout::FormatRange& range : view()->document()->findBlockByNumber(line).layout()->formats()) {
            if (range.start == 0 && range.format.hasProperty(QTextFormat::ForegroundBrush))
                return range.format.foreground().color();
        }
        return QColor();
    };
    const QColor lightHash = colourAt(0);
    EXPECT_EQ(lightHash, QColor(Theme::textTertiary));
    EXPECT_EQ(view()->palette().color(QPalette::Base), QColor(Theme::background));
    const QColor lightText = view()->palette().color(QPalette::Text);
    // Typed text takes its colour from the view, not a colour of its own.
    typeAtEnd(QStringLiteral(" more"));
    EXPECT_FALSE(view()->textCursor().charFormat().hasProperty(QTextFormat::ForegroundBrush));

    themes.setAppearanceMode(AppearanceMode::dark);
    QApplication::processEvents();
    EXPECT_EQ(view()->palette().color(QPalette::Base), QColor(Theme::background));
    EXPECT_EQ(view()->palette().color(QPalette::Text), QColor(Theme::text));
    EXPECT_NE(view()->palette().color(QPalette::Text), lightText);
    EXPECT_EQ(colourAt(0), QColor(Theme::textTertiary));
    EXPECT_NE(colourAt(0), lightHash);
    EXPECT_EQ(colourAt(1), QColor(Theme::accent));
    themes.setAppearanceMode(before);
}

// A fence's background is one even band in both appearances, also where a
// struck run (a format of its own) starts and ends inside it: the runs'
// backgrounds meet without a seam where they overlap.
TEST_F(TextEditorViewTest, AStruckRunInsideAFenceLeavesItsBackgroundWhole)
{
    ThemeStore& themes = ThemeStore::shared();
    const AppearanceMode before = themes.appearanceMode();
    make("```\nplain ~~struck~~ plain ~~x~~ end\n```\n");
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
        themes.setAppearanceMode(mode);
        QApplication::processEvents();
        const QTextBlock block = view()->document()->findBlockByNumber(1);
        const QTextLine line = block.layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        const QImage shot = view()->viewport()->grab().toImage();
        // The row just below the line's top, above its glyphs, from the
        // fence's first character to its last.
        const QPointF origin = view()->document()->documentLayout()->blockBoundingRect(block).topLeft()
                               - QPointF(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
        const int y = int(std::ceil(origin.y() + line.y())) + 1;
        const int left = int(std::ceil(origin.x() + line.cursorToX(0))) + 1;
        const int right = int(std::floor(origin.x() + line.cursorToX(block.length() - 1))) - 1;
        ASSERT_LT(left, right);
        const QRgb band = shot.pixel(left, y);
        EXPECT_NE(band, QColor(Theme::background).rgb()); // the fence's own background
        QList<int> seams;
        for (int x = left; x <= right; ++x) {
            if (shot.pixel(x, y) != band)
                seams.append(x);
        }
        EXPECT_TRUE(seams.isEmpty()) << (mode == AppearanceMode::dark ? "dark" : "light") << ": "
                                     << seams.size() << " columns differ, the first at " << seams.value(0);
    }
    themes.setAppearanceMode(before);
}

TEST_F(TextEditorViewTest, AFailedSaveKeepsTheEditsAndSaysSo)
{
    make("locked");
    ASSERT_EQ(::chmod(note.toLocal8Bit().constData(), 0444), 0);
    typeAtEnd("!");
    editor->saveNow();
    waitForSaves();
    EXPECT_TRUE(editor->hasUnsavedEdits());
    EXPECT_EQ(editedBytes(note), "locked");
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn't save “Note.md”"));
    editor->diskChanged("outside");
    EXPECT_EQ(view()->toPlainText(), "locked!");
    ::chmod(note.toLocal8Bit().constData(), 0644);
}

TEST_F(TextEditorViewTest, ReturnContinuesListsAndTheTaskKeyTicks)
{
    make("- milk");
    typeAtEnd("");
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "- milk\n- ");
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "- milk\n");
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "- milk\n\n");
    view()->undo();
    EXPECT_EQ(view()->toPlainText(), "- milk\n");

    // A caret inside an item moves the rest onto the next one.
    view()->setPlainText("1. [x] buy bread");
    caretTo(10);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "1. [x] buy\n2. [ ]  bread");

    view()->setPlainText("- [ ] call\nplain");
    caretTo(2);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view()->toPlainText(), "- [x] call\nplain");
    caretTo(13);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view()->toPlainText(), "- [x] call\n- [ ] plain");

    // With text selected a plain line break replaces it.
    QTextCursor all = view()->textCursor();
    all.setPosition(0);
    all.setPosition(3, QTextCursor::KeepAnchor);
    view()->setTextCursor(all);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "\nx] call\n- [ ] plain");
}

TEST_F(TextEditorViewTest, StylesNotesAsTheyChangeAndOtherFilesNot)
{
    // The formats the styler laid over a line, from its layout.
    const auto styledRanges = [this](int line) {
        return view()->document()->findBlockByNumber(line).layout()->formats();
    };
    const auto pixelsAt = [&](int line, int column) {
        for (const QTextLayout::FormatRange& range : styledRanges(line)) {
            if (column >= range.start && column < range.start + range.length)
                return range.format.property(QTextFormat::FontPixelSize).toInt();
        }
        return 0;
    };
    make("# Title\n```\ncode");
    QApplication::processEvents();
    EXPECT_EQ(pixelsAt(0, 3), 24);
    EXPECT_EQ(pixelsAt(2, 1), 0); // the fence is not closed yet
    EXPECT_EQ(view()->document()->begin().blockFormat().lineHeight(), 130);
    typeAtEnd("");
    QTest::keyClick(view(), Qt::Key_Return);
    QTest::keyClicks(view(), "```");
    QApplication::processEvents();
    EXPECT_EQ(pixelsAt(2, 1), 13);
    // Removing the heading's blank ends its styling at once.
    caretTo(1);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(pixelsAt(0, 3), 0);

    delete editor;
    make("# not a heading\n```\ncode\n```", false);
    QApplication::processEvents();
    for (int line = 0; line < 4; ++line)
        EXPECT_TRUE(styledRanges(line).isEmpty());
    EXPECT_EQ(view()->document()->defaultFont().pixelSize(), 13);
    EXPECT_EQ(view()->document()->begin().blockFormat().lineHeight(), 115);
}

TEST_F(TextEditorViewTest, PlainTextGetsNoListsAndNoWikiPicker)
{
    make("- milk", false);
    typeAtEnd("");
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "- milk\n");
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view()->toPlainText(), "- milk\n");
    QTest::keyClicks(view(), "[[");
    EXPECT_FALSE(mention.isActive());
    QTest::keyClicks(view(), " @");
    EXPECT_TRUE(mention.isActive());
    EXPECT_EQ(mention.mode(), MentionState::Mode::file);
}

TEST_F(TextEditorViewTest, FindsTriggersBeforeTheCaret)
{
    make("");
    const struct {
        const char* line;
        bool active;
        MentionState::Mode mode = MentionState::Mode::file;
        qsizetype at = 0;
    } cases[] = {
        {"@", true, MentionState::Mode::file, 0},
        {"see (@pl", true, MentionState::Mode::file, 5},
        {"x\t@", true, MentionState::Mode::file, 2},
        {"mail a@b", false},
        {"@ok then a@b", false}, // the last "@" decides
        {"@ space", false},
        {"@two words", true, MentionState::Mode::file, 0},
        {"go [[Pla", true, MentionState::Mode::wiki, 3},
        {"[[a|b @x", true, MentionState::Mode::file, 6},
        {"[[a]", false},
    };
    for (const auto& c : cases) {
        mention.deactivate();
        view()->setPlainText(QString::fromUtf8(c.line));
        view()->moveCursor(QTextCursor::End);
        EXPECT_EQ(mention.isActive(), c.active) << c.line;
        if (c.active) {
            EXPECT_EQ(mention.mode(), c.mode) << c.line;
            EXPECT_EQ(mention.atLocation(), c.at) << c.line;
        }
    }
    // Sixty characters keep the picker open, the sixty-first closes it.
    view()->setPlainText("@" + QString(60, u'q'));
    view()->moveCursor(QTextCursor::End);
    EXPECT_TRUE(mention.isActive());
    QTest::keyClicks(view(), "q");
    EXPECT_FALSE(mention.isActive());
}

TEST_F(TextEditorViewTest, PickerKeysAndPicks)
{
    make("");
    QTest::keyClicks(view(), "- [[Id");
    ASSERT_TRUE(mention.isActive());
    // No candidate: Return is a plain line break (no list) and closes the picker.
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), "- [[Id\n");
    EXPECT_FALSE(mention.isActive());

    // Escape closes the picker first, then leaves the editor.
    QTest::keyClicks(view(), "@");
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(mention.isActive());
    EXPECT_EQ(escapes, 0);
    QTest::keyClicks(view(), "x");
    EXPECT_FALSE(mention.isActive()); // dismissed for this trigger
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);

    // Wiki picks: the note's name without its extension, a picture's with it,
    // closing brackets already there not doubled; an emoji before does not shift the range.
    view()->setPlainText(QStringLiteral("😀 [[Id]] end"));
    caretTo(7);
    ASSERT_TRUE(mention.isActive());
    mention.requestPick(dir.path() + "/Ideas.md");
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("😀 [[Ideas]] end"));
    EXPECT_FALSE(mention.isActive());
    view()->setPlainText(QStringLiteral("[[ph"));
    view()->moveCursor(QTextCursor::End);
    mention.requestPick(dir.path() + "/photo.png");
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("[[photo.png]]"));

    // A file pick is a Markdown link from the note.
    view()->setPlainText(QStringLiteral("see @rep"));
    view()->moveCursor(QTextCursor::End);
    mention.requestPick(dir.path() + "/docs/report.pdf");
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("see [report.pdf](docs/report.pdf)"));

    // Another editor's picker changes nothing here.
    MentionState other{noEditorCandidates};
    view()->setPlainText(QStringLiteral("@x"));
    view()->moveCursor(QTextCursor::End);
    other.requestPick(dir.path() + "/Ideas.md");
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("@x"));
}

TEST_F(TextEditorViewTest, PastesPicturesIntoNotesOnly)
{
    make("before after");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QMimeData picture;
    picture.setImageData(image);
    QTextCursor selection = view()->textCursor();
    selection.setPosition(6);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    view()->setTextCursor(selection);
    ASSERT_TRUE(view()->insertImages(picture));
    // The picture is saved on the pool; its link replaces the selection once it is.
    ASSERT_TRUE(waitUntil([&] { return view()->toPlainText() != "before after"; }));
    const QString text = view()->toPlainText();
    EXPECT_TRUE(text.startsWith("before![")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("after")) << text.toStdString();
    EXPECT_TRUE(QDir(dir.path() + "/attachments").entryList(QDir::Files).size() == 1);

    QMimeData words;
    words.setText("plain");
    EXPECT_FALSE(view()->insertImages(words));
    delete editor;
    make("text", false);
    EXPECT_FALSE(view()->insertImages(picture));
}

TEST_F(TextEditorViewTest, KeepsTheTextInACentredColumn)
{
    make("x");
    editor->resize(1000, 400);
    QApplication::processEvents();
    EXPECT_EQ(EditorTextView::sideInset(1000), 120);
    EXPECT_EQ(EditorTextView::sideInset(600), 28);
    EXPECT_EQ(view()->currentSideInset(), 120);
}

// A note editor 600 wide in a folder that also holds Plan.md, its delays fired by hand.
class NoteEditorPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString note = dir.path() + "/N.md";
        putEditedFile(note, "");
        putEditedFile(dir.path() + "/Plan.md", "");
        host.resize(600, 400);
        editor = new NoteEditor({.fileURL = note, .diskText = "", .isMarkdown = true, .here = dir.path()}, &host);
        editor->resize(600, 400);
        host.show();
    }

    ManualDelays delays;
    QTemporaryDir dir;
    QWidget host;
    NoteEditor* editor = nullptr;
};

TEST_F(NoteEditorPopup, FollowsThePickerAndAClickPicks)
{
    QTest::keyClicks(editor->editor()->textView(), "[[");
    ASSERT_NE(editor->popup(), nullptr);
    EXPECT_TRUE(editor->popup()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !editor->mention()->results().isEmpty(); }));
    const QRect popup = editor->popup()->geometry();
    EXPECT_GE(popup.left(), 8);
    EXPECT_LE(popup.right(), 600 - 8);
    QTest::mouseClick(editor->popup(), Qt::LeftButton, {}, QPoint(100, 30 + 1 + 15));
    EXPECT_EQ(editor->editor()->text(), "[[Plan]]");
    EXPECT_FALSE(editor->popup()->isVisible());
}

TEST_F(NoteEditorPopup, SaysNothingMatchesOnlyOnceTheSearchAnswered)
{
    QTest::keyClicks(editor->editor()->textView(), "[[zzzz");
    ASSERT_TRUE(editor->mention()->isActive());
    // The nearby files are still loading, and the search waits for its pause: no verdict yet.
    EXPECT_TRUE(editor->mention()->results().isEmpty());
    EXPECT_EQ(MentionPopup::emptyText(*editor->mention()), QString());
    for (auto* delay : delays.made()) {
        if (delay->isPending() && delay->delay() == MentionState::searchPause)
            delay->fire();
    }
    EXPECT_TRUE(waitUntil([&] { return !MentionPopup::emptyText(*editor->mention()).isEmpty(); }));
    EXPECT_EQ(MentionPopup::emptyText(*editor->mention()), QStringLiteral("No matching files"));
    EXPECT_TRUE(editor->mention()->results().isEmpty());
}

} // namespace
