/*
 * Checks what the list does with key presses by sending events straight to the widget and then
 * reading the pane, the window and the clipboard. Time is under the test's control: the clock
 * reads the fixture's now, which moves on through after(), so pauses between typed letters cost no
 * real time. press() tells whether the list took the key, and type() builds such a press from a
 * letter. Vim keys and cut items live in shared objects, so TearDown() resets them for the next
 * test.
 */
#include "FileListHostSupport.h"

#include "model/ViewPreferences.h"
#include "services/fileops/Clipboard.h"
#include "support/Clock.h"
#include "support/Paths.h"

#include "FakeLauncher.h"

#include <QFile>
#include <QLineEdit>

namespace {

class FileListKeysTest : public FileListHostFixture {
protected:
    void SetUp() override
    {
        FileListHostFixture::SetUp();
        // The function reads now at every call, so a later after() is seen at once. It holds a
        // pointer to this fixture and must be removed before the fixture goes.
        Clock::setNowForTesting([this] { return now; });
    }
    void TearDown() override
    {
        // An empty function takes out the one that points to this fixture.
        Clock::setNowForTesting({});
        ViewPreferences::shared().setVimKeys(false);
        Clipboard::shared().setCutURLs({});
    }

    // Presses a key on the focused list; true when the list took it.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
        // The event goes to the list itself, whichever widget has the keyboard and whichever pane
        // is active.
        QApplication::sendEvent(list.get(), &event);
        return event.isAccepted();
    }
    bool type(const QString& text, bool repeat = false)
    {
        // Qt's letter keys have the codes of the capital letters, so "j" and "J" both give Key_J
        // and the Shift modifier tells them apart. The text must not be empty, as its first
        // character is read.
        const Qt::Key key = text == u" " ? Qt::Key_Space : Qt::Key(text.at(0).toUpper().unicode());
        return press(key, text.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier, text, repeat);
    }
    // Moves the fake clock without sleeping; real timers do not notice it.
    void after(int ms) { now = now.addMSecs(ms); }
    QString cursorName() { return pane().cursor() ? Paths::fileName(*pane().cursor()) : QString(); }

    QDateTime now = QDateTime::currentDateTimeUtc();
};

TEST_F(FileListKeysTest, ArrowsHomeEndAndShiftMoveAndExtend)
{
    show();
    // Folders come first, so the order is folder, other, a.txt, b.txt, c.md, d.txt. Without a
    // cursor the first Down lands on folder, and two more reach a.txt.
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(cursorName(), QStringLiteral("folder"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(cursorName(), QStringLiteral("a.txt"));
    // The range runs from the cursor's item, a.txt, to the last one, which makes four items.
    EXPECT_TRUE(press(Qt::Key_End, Qt::ShiftModifier));
    EXPECT_EQ(pane().selection(), (QSet<QString>{path("a.txt"), path("b.txt"), path("c.md"), path("d.txt")}));
    EXPECT_TRUE(press(Qt::Key_Home));
    EXPECT_EQ(cursorName(), QStringLiteral("folder"));
    // Home without Shift drops the four-item range and leaves just the first item selected.
    EXPECT_EQ(pane().selection().size(), 1);
    // Left and Right do nothing in a list.
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_FALSE(press(Qt::Key_Right));
    // A held arrow keeps moving.
    EXPECT_TRUE(press(Qt::Key_Down, {}, {}, true));
    EXPECT_EQ(cursorName(), QStringLiteral("other"));
}

TEST_F(FileListKeysTest, TilesAndColumnsUseTheSideArrows)
{
    show();
    pane().setViewMode(ViewMode::grid);
    // With three columns the rows are folder, other, a.txt and b.txt, c.md, d.txt. Down from
    // folder adds three positions and lands on b.txt, and Left from there wraps to the end of the
    // row above.
    pane().setGridColumns(3);
    press(Qt::Key_Down);
    EXPECT_EQ(cursorName(), QStringLiteral("folder"));
    press(Qt::Key_Down);
    EXPECT_EQ(cursorName(), QStringLiteral("b.txt"));
    press(Qt::Key_Left);
    EXPECT_EQ(cursorName(), QStringLiteral("a.txt"));
    // Up from a.txt has no row above it and goes to the first item, so the range covers the whole
    // top row.
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(pane().selection(), (QSet<QString>{path("folder"), path("other"), path("a.txt")}));

    pane().setViewMode(ViewMode::columns);
    pane().setSelection({});
    pane().setCursor(path("folder"));
    // In columns Right enters the folder under the cursor, and holding Shift does not turn that
    // into a selection.
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(pane().url(), path("folder"));
    // The folder has to be listed before the next key, which goes back up to its parent.
    ASSERT_TRUE(loaded(pane()));
    EXPECT_TRUE(press(Qt::Key_Left));
    EXPECT_EQ(pane().url(), tree.root());
}

TEST_F(FileListKeysTest, ReturnTabSpaceAndTheDeleteKeys)
{
    // Files that the list opens are recorded in opened, where the test can compare them.
    FakeLauncher launcher;
    show();
    pane().click(path("a.txt"), {});
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(launcher.opened, QStringList{path("a.txt")});

    // Tab with one pane changes nothing; with two it moves on, Shift+Tab back.
    EXPECT_TRUE(press(Qt::Key_Tab));
    auto second = window.activeTab()->split(pane(), PaneEdge::right, path("other"));
    const auto firstPane = window.activeTab()->panes().first();
    // Starting again from the first pane means that Tab has a change to make. The keys still go to
    // the first pane's list after the second pane becomes active.
    window.activeTab()->activate(*firstPane);
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(window.activeTab()->activePaneID(), second->id());
    EXPECT_TRUE(press(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(window.activeTab()->activePaneID(), firstPane->id());

    // Space shows the preview and a second hides it, not expanded.
    window.setPreviewExpanded(true);
    EXPECT_TRUE(press(Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_TRUE(window.showPreview());
    EXPECT_TRUE(press(Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_FALSE(window.showPreview());
    EXPECT_FALSE(window.previewExpanded());

    // Delete moves the selection to the Trash; Backspace goes back.
    pane().click(path("d.txt"), {});
    EXPECT_TRUE(press(Qt::Key_Delete));
    // The file may leave the folder after the key press has returned, so the test polls for it.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(path("d.txt")); }));
    // Gives the history a step, so that Backspace has the root to return to.
    pane().navigate(path("folder"));
    ASSERT_TRUE(loaded(pane()));
    EXPECT_TRUE(press(Qt::Key_Backspace, {}, QStringLiteral("\b")));
    EXPECT_EQ(pane().url(), tree.root());
}

TEST_F(FileListKeysTest, EscapeClearsTheFilterThenTheSelectionThenTheCutItems)
{
    show();
    pane().click(path("a.txt"), {});
    Clipboard::shared().setCutURLs({path("b.txt")});
    // All three things that Escape can undo are now in place: a filter, a selection and a cut
    // item. Each press must undo one of them and leave the later ones for the next press.
    pane().setFilter(QStringLiteral("t"));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(pane().filter(), QString());
    EXPECT_FALSE(pane().selection().isEmpty());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_TRUE(pane().selection().isEmpty());
    // Clearing the selection leaves the cursor, so arrow keys can go on from the same item.
    EXPECT_EQ(pane().cursor(), path("a.txt"));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_TRUE(Clipboard::shared().cutURLs().isEmpty());
    // With nothing left to undo the key is refused.
    EXPECT_FALSE(press(Qt::Key_Escape));
}

TEST_F(FileListKeysTest, TypingSelectsByNameAndSpaceJoinsARecentTypeAhead)
{
    // The quotes keep the space inside the name; in these descriptions, words after an unquoted
    // name set its size or content.
    tree.add(QStringLiteral("\"b two.txt\"\n_under.txt\n[bracket].txt"));
    pane().navigate(tree.root());
    show();
    // A listing made while the files were being written may lack some: wait for all three.
    ASSERT_TRUE(waitUntil([&] {
        return !pane().isLoading() && pane().item(path("b two.txt")) && pane().item(path("_under.txt")) &&
               pane().item(path("[bracket].txt"));
    }));
    EXPECT_TRUE(type(QStringLiteral("b")));
    // Pauses of 300 ms keep the typed text together, so "b", space and "T" become "b t" whatever
    // their case. That fits "b two.txt" but not "b.txt", and the space does not open the preview.
    after(300);
    EXPECT_TRUE(press(Qt::Key_Space, {}, QStringLiteral(" ")));
    after(300);
    EXPECT_TRUE(type(QStringLiteral("T")));
    EXPECT_EQ(cursorName(), QStringLiteral("b two.txt"));
    EXPECT_FALSE(window.showPreview());
    // After a pause Space is the preview again.
    after(1000);
    EXPECT_TRUE(press(Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_TRUE(window.showPreview());

    // Punctuation types ahead; symbols do not; a held letter types once.
    after(2000);
    EXPECT_TRUE(press(Qt::Key_Underscore, {}, QStringLiteral("_")));
    EXPECT_EQ(cursorName(), QStringLiteral("_under.txt"));
    after(2000);
    EXPECT_TRUE(press(Qt::Key_BracketLeft, {}, QStringLiteral("[")));
    EXPECT_EQ(cursorName(), QStringLiteral("[bracket].txt"));
    EXPECT_FALSE(press(Qt::Key_Plus, {}, QStringLiteral("+")));
    EXPECT_FALSE(press(Qt::Key_Dollar, {}, QStringLiteral("$")));
    after(2000);
    // A repeat that begins no word is refused: "c" would otherwise have moved the cursor to c.md.
    EXPECT_FALSE(type(QStringLiteral("c"), true));
    EXPECT_EQ(cursorName(), QStringLiteral("[bracket].txt"));
}

TEST_F(FileListKeysTest, ModifiedKeysRenamingAndTextFieldsAreLeftAlone)
{
    show();
    EXPECT_FALSE(press(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")));
    EXPECT_FALSE(press(Qt::Key_N, Qt::MetaModifier, QStringLiteral("n")));
    EXPECT_FALSE(press(Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    // None of the three shortcuts may have started a type-ahead, which would have set a cursor.
    EXPECT_EQ(pane().cursor(), std::nullopt);

    // While a rename runs the list must decline even its own keys, or Return and Escape would act
    // on the list and not on the name being typed.
    pane().setRenaming(path("a.txt"));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape})
        EXPECT_FALSE(press(key));
    EXPECT_FALSE(type(QStringLiteral("a")));
    pane().setRenaming(std::nullopt);

    QLineEdit field(list.get());
    field.show();
    // The field is a child of the list and needs the real keyboard focus, which is why events are
    // run before the check.
    field.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list->handleKey({Qt::Key_Down, {}, {}, false}));
}

TEST_F(FileListKeysTest, VimKeysMoveJumpAndGiveWayToTypeAhead)
{
    ViewPreferences::shared().setVimKeys(true);
    show();
    // "j" acts as Down here, so with no cursor it lands on the first item, as the arrow does.
    EXPECT_TRUE(type(QStringLiteral("j")));
    EXPECT_EQ(cursorName(), QStringLiteral("folder"));
    EXPECT_TRUE(type(QStringLiteral("G")));
    EXPECT_EQ(cursorName(), QStringLiteral("d.txt"));
    // A capital "K" is "k" with Shift: it extends upwards from d.txt to c.md, which gives two
    // items.
    EXPECT_TRUE(type(QStringLiteral("K")));
    EXPECT_EQ(pane().selection().size(), 2);
    // "g g" within a second goes to the top; an arrow between them does not break it.
    EXPECT_TRUE(type(QStringLiteral("g")));
    // Up moves the cursor from c.md to b.txt, yet the "g" typed before it is still waiting when
    // the second comes 500 ms later.
    press(Qt::Key_Up);
    after(500);
    type(QStringLiteral("g"));
    EXPECT_EQ(cursorName(), QStringLiteral("folder"));
    // A pause only starts a new wait; another letter cancels it.
    type(QStringLiteral("j"));
    type(QStringLiteral("g"));
    // A gap of exactly 1000 ms is already too long. The late "g" counts as a first one, so the
    // cursor stays on other, and the "j" after it cancels that wait too.
    after(1000);
    type(QStringLiteral("g"));
    EXPECT_EQ(cursorName(), QStringLiteral("other"));
    type(QStringLiteral("j"));
    after(100);
    type(QStringLiteral("g"));
    EXPECT_EQ(cursorName(), QStringLiteral("a.txt"));
    // A held "j" keeps moving.
    after(2000);
    EXPECT_TRUE(type(QStringLiteral("j"), true));
    EXPECT_EQ(cursorName(), QStringLiteral("b.txt"));

    // After a typed letter, "j" joins the type-ahead instead.
    after(2000);
    // "d" is no Vim command here, so it starts a type-ahead. The "j" comes 200 ms later and no
    // item begins with "dj", so the cursor stays.
    type(QStringLiteral("d"));
    after(200);
    type(QStringLiteral("j"));
    EXPECT_EQ(cursorName(), QStringLiteral("d.txt"));

    // "l" enters a folder, "h" goes up, "/" opens the filter.
    after(2000);
    pane().click(path("folder"), {});
    type(QStringLiteral("l"));
    EXPECT_EQ(pane().url(), path("folder"));
    ASSERT_TRUE(loaded(pane()));
    type(QStringLiteral("h"));
    EXPECT_EQ(pane().url(), tree.root());
    ASSERT_TRUE(loaded(pane()));
    // The request is a counter, so the test compares it with its value before the key press.
    const int requests = pane().filterFocusRequest();
    EXPECT_TRUE(press(Qt::Key_Slash, {}, QStringLiteral("/")));
    EXPECT_EQ(pane().filterFocusRequest(), requests + 1);

    // Each list waits for its own second "g".
    after(2000);
    // Held by pointer because pane() follows the active pane, and the split below adds another
    // one.
    const std::shared_ptr<PaneState> first = window.activeTab()->activePane();
    type(QStringLiteral("j"));
    ASSERT_EQ(cursorName(), QStringLiteral("other"));
    FileList other(window, window.activeTab()->split(*first, PaneEdge::right, tree.root()), focus);
    ASSERT_TRUE(loaded(*other.pane()));
    type(QStringLiteral("g"));
    // The second list takes the key as its own first "g", so its cursor stays unset. The first
    // list's wait must survive that and be completed by the "g" 100 ms later.
    EXPECT_TRUE(other.handleKey({Qt::Key_G, QStringLiteral("g"), {}, false}));
    EXPECT_EQ(other.pane()->cursor(), std::nullopt);
    after(100);
    type(QStringLiteral("g"));
    EXPECT_EQ(first->cursor(), path("folder"));
}

} // namespace
