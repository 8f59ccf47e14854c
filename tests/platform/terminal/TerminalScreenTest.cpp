/*
 * Writes escape sequences to a TerminalScreen and reads back cells, row texts, cursor and
 * scroll-back; in the other direction it presses keys, pastes and moves the mouse and compares the
 * bytes sent to the program. Rows from 0 down are the visible ones, and negative rows reach into
 * the scroll-back, with -1 the newest line. Modes, pen, cursor and scroll-back carry over from one
 * write to the next, so the order of steps within a test matters.
 */
#include "platform/terminal/TerminalScreen.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Gathers what the screen sends towards the program. The callback holds this, so the object must
// stay where it was built; sent keeps growing until a test clears it.
struct ScreenWithOutput {
    TerminalScreen screen{24, 80};
    QByteArray sent;
    ScreenWithOutput()
    {
        screen.onOutput = [this](const char* bytes, size_t size) { sent.append(bytes, qsizetype(size)); };
    }
};

} // namespace

TEST(TerminalScreen, KeepsColoursAndAttributesOfEachCell)
{
    TerminalScreen screen(24, 80);
    screen.write(QByteArray("\x1b[1;3;4;7mA\x1b[0m"      // bold italic underline reverse
                            "\x1b[38;5;202mB"           // 256 colours
                            "\x1b[38;2;10;20;30;48;2;1;2;3mC\x1b[0m"   // true colour
                            "\x1b[31mD\x1b[0mE"));
    const TerminalCell a = screen.cell(0, 0);
    EXPECT_TRUE(a.bold && a.italic && a.reverse);
    // Underline is a number and not a flag: 1 is the single line.
    EXPECT_EQ(a.underline, 1);
    const TerminalCell b = screen.cell(0, 1);
    EXPECT_EQ(b.foreground.kind, TerminalColor::Kind::indexed);
    EXPECT_EQ(b.foreground.index, 202);
    const TerminalCell c = screen.cell(0, 2);
    EXPECT_EQ(c.foreground.kind, TerminalColor::Kind::rgb);
    EXPECT_EQ(c.foreground.rgb, qRgb(10, 20, 30));
    EXPECT_EQ(c.background.rgb, qRgb(1, 2, 3));
    // The basic colours share the palette's numbering: code 31 is 31 - 30 = index 1.
    EXPECT_EQ(screen.cell(0, 3).foreground.index, 1);
    const TerminalCell e = screen.cell(0, 4);
    // After a reset the colour is of the standard kind, which is distinct from palette index 0.
    EXPECT_EQ(e.foreground.kind, TerminalColor::Kind::standard);
    EXPECT_FALSE(e.bold);
    EXPECT_EQ(screen.text(0), QStringLiteral("ABCDE"));
}

TEST(TerminalScreen, WideCharactersTakeTwoCells)
{
    TerminalScreen screen(24, 80);
    screen.write(QStringLiteral("a漢b").toUtf8());
    // The wide character sits in column 1 with width 2, and column 2 is its second half with width
    // 0. The b therefore lands in column 3, while text() skips the second half.
    EXPECT_EQ(screen.cell(0, 1).width, 2);
    EXPECT_EQ(screen.cell(0, 2).width, 0);
    EXPECT_EQ(screen.cell(0, 3).text(), QStringLiteral("b"));
    EXPECT_EQ(screen.text(0), QStringLiteral("a漢b"));
    screen.write(QStringLiteral("\r\n😀x").toUtf8());
    // The emoji lies outside the 16-bit range, so the cell has to return two UTF-16 units for one
    // character.
    EXPECT_EQ(screen.cell(1, 0).text(), QStringLiteral("😀"));
}

TEST(TerminalScreen, AlternateScreenCursorShapesAndTitle)
{
    TerminalScreen screen(24, 80);
    screen.write(QByteArray("main"));
    // Mode 1049 switches to the alternate screen. The home sequence then puts the text at the top
    // left, whatever column the cursor had after "main".
    screen.write(QByteArray("\x1b[?1049h\x1b[Hfull"));
    EXPECT_TRUE(screen.isAlternateScreen());
    EXPECT_EQ(screen.text(0), QStringLiteral("full"));
    screen.write(QByteArray("\x1b[?1049l"));
    EXPECT_FALSE(screen.isAlternateScreen());
    EXPECT_EQ(screen.text(0), QStringLiteral("main"));

    // In this sequence even numbers are steady and odd ones blink: 6 is a steady bar, 3 a blinking
    // underline.
    screen.write(QByteArray("\x1b[6 q"));
    EXPECT_EQ(screen.cursor().shape, TerminalScreen::CursorShape::bar);
    EXPECT_FALSE(screen.cursor().blink);
    screen.write(QByteArray("\x1b[3 q"));
    EXPECT_EQ(screen.cursor().shape, TerminalScreen::CursorShape::underline);
    EXPECT_TRUE(screen.cursor().blink);
    screen.write(QByteArray("\x1b[?25l"));
    EXPECT_FALSE(screen.cursor().visible);

    // Title strings have their own terminator, here the bell character, so the text up to it goes
    // to the title and not to the cells.
    screen.write(QByteArray("\x1b]0;my title\x07"));
    EXPECT_EQ(screen.title(), QStringLiteral("my title"));
}

TEST(TerminalScreen, KeepsTenThousandLinesOfScrollBack)
{
    TerminalScreen screen(24, 80);
    QByteArray output;
    for (int i = 1; i <= 12000; ++i)
        output += QByteArray::number(i) + "\r\n";
    screen.write(output);
    EXPECT_EQ(screen.scrollbackCount(), TerminalScreen::scrollbackLimit);
    // The last line break leaves the cursor on a blank row, so the 24 rows show 11978 to 12000 and
    // that blank. Lines up to 11977 scrolled off; with 10000 kept, the oldest is 11977 - 10000 + 1
    // = 1978.
    EXPECT_EQ(screen.text(-1), QStringLiteral("11977"));
    EXPECT_EQ(screen.text(-TerminalScreen::scrollbackLimit), QStringLiteral("1978"));
    EXPECT_EQ(screen.text(0), QStringLiteral("11978"));
    // A row beyond the oldest line reads as empty text.
    EXPECT_EQ(screen.text(-TerminalScreen::scrollbackLimit - 1), QString());

    // A taller screen takes lines back from the scroll-back; a shorter one gives them.
    screen.resize(30, 100);
    // Going from 24 to 30 rows takes six lines back, so the top moves from 11978 to 11972.
    EXPECT_EQ(screen.scrollbackCount(), TerminalScreen::scrollbackLimit - 6);
    EXPECT_EQ(screen.text(0), QStringLiteral("11972"));
    screen.resize(10, 40);
    EXPECT_EQ(screen.columns(), 40);
    // Of the 30 rows, 11972 to 12000 and the blank, 20 leave at the top. The last to go is 11991,
    // and the cursor's blank row stays in view.
    EXPECT_EQ(screen.text(-1), QStringLiteral("11991"));
}

TEST(TerminalScreen, ScrolledOffLinesKeepEveryCellsLook)
{
    TerminalScreen screen(3, 20);
    // Colours, attributes, a wide character, a combining accent and a coloured blank background at the end.
    screen.write(QStringLiteral("\x1b[1;31mred\x1b[0m \x1b[38;2;1;2;3;4mrgb\x1b[0m a漢e\u0301\x1b[44m  \x1b[0m\r\n").toUtf8());
    // The cursor starts on the second of three rows. The first break moves it to the last row, and
    // the other two scroll, pushing out the styled line and then "plain".
    screen.write(QByteArray("plain\r\n\r\n\r\n"));
    ASSERT_EQ(screen.scrollbackCount(), 2);
    // Runs once on the line in the scroll-back and once after it has returned to the screen, so
    // both places must give the same cells. Columns: red 0-2, blank 3, rgb 4-6, blank 7, a 8, the
    // wide character 9-10, the accented e 11, blue blanks 12-13.
    const auto checkStyledLine = [&](int line) {
        const TerminalCell r = screen.cell(line, 0);
        EXPECT_TRUE(r.bold);
        EXPECT_EQ(r.foreground.kind, TerminalColor::Kind::indexed);
        EXPECT_EQ(r.foreground.index, 1);
        EXPECT_FALSE(screen.cell(line, 3).bold); // the blank after the reset
        const TerminalCell g = screen.cell(line, 4);
        EXPECT_EQ(g.foreground.rgb, qRgb(1, 2, 3));
        EXPECT_EQ(g.underline, 1);
        EXPECT_EQ(screen.cell(line, 9).width, 2);
        EXPECT_EQ(screen.cell(line, 10).width, 0);
        EXPECT_EQ(screen.cell(line, 11).text(), QStringLiteral("e\u0301"));
        EXPECT_EQ(screen.cell(line, 13).background.index, 4); // kept although blank
        // Trailing blanks are left out of the text even where they have a background colour.
        EXPECT_EQ(screen.text(line), QStringLiteral("red rgb a漢e\u0301"));
        std::vector<TerminalCell> cells;
        screen.readLine(line, cells);
        // The line comes back at the full width of 20 although just 14 columns were written. The
        // check has to stop here on failure, since the indexes below would run past a shorter
        // vector; it leaves the lambda, not the whole test.
        ASSERT_EQ(cells.size(), 20u);
        EXPECT_TRUE(cells[0].bold && cells[2].bold && !cells[3].bold);
        EXPECT_EQ(cells[9].width, 2);
        EXPECT_EQ(cells[11].text(), QStringLiteral("e\u0301"));
        EXPECT_EQ(cells[12].background.index, 4);
        // Column 15 lies past the coloured blanks, so their background must not spread to the rest
        // of the row.
        EXPECT_EQ(cells[15].background.kind, TerminalColor::Kind::standard);
    };
    checkStyledLine(-2);
    EXPECT_EQ(screen.text(-1), QStringLiteral("plain"));
    // A taller screen takes the lines back with their looks.
    screen.resize(5, 20);
    // Two more rows take back exactly the two lines that had scrolled off, so the styled line is
    // row 0 again.
    EXPECT_EQ(screen.scrollbackCount(), 0);
    checkStyledLine(0);
}

TEST(TerminalScreen, EncodesKeysAsXtermDoes)
{
    struct Case {
        const char* name;
        std::function<void(TerminalScreen&)> press;
        QByteArray bytes;
    };
    using S = TerminalScreen;
    // A modifier is sent as 1 plus its bits, so control, worth 4, gives the 5 in "1;5C". Control
    // with a letter keeps its low five bits: c is 0x63 and becomes 0x03. The alt b bytes are two
    // literals because b is a hex digit and would otherwise be read as part of the escape before
    // it.
    const std::vector<Case> cases = {
        {"up", [](S& s) { s.key(S::Key::up, S::none); }, "\x1b[A"},
        {"home", [](S& s) { s.key(S::Key::home, S::none); }, "\x1b[H"},
        {"end", [](S& s) { s.key(S::Key::end, S::none); }, "\x1b[F"},
        {"page up", [](S& s) { s.key(S::Key::pageUp, S::none); }, "\x1b[5~"},
        {"delete", [](S& s) { s.key(S::Key::deleteKey, S::none); }, "\x1b[3~"},
        {"F1", [](S& s) { s.key(S::Key::function, S::none, 1); }, "\x1bOP"},
        {"F5", [](S& s) { s.key(S::Key::function, S::none, 5); }, "\x1b[15~"},
        {"ctrl right", [](S& s) { s.key(S::Key::right, S::control); }, "\x1b[1;5C"},
        {"backspace", [](S& s) { s.key(S::Key::backspace, S::none); }, "\x7f"},
        {"enter", [](S& s) { s.key(S::Key::enter, S::none); }, "\r"},
        {"ctrl c", [](S& s) { s.character(U'c', S::control); }, "\x03"},
        {"alt b (meta)", [](S& s) { s.character(U'b', S::alt); }, "\x1b" "b"},
        {"é", [](S& s) { s.character(U'é', S::none); }, "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        // A new screen for each case keeps the bytes and modes of one key out of the next.
        ScreenWithOutput terminal;
        c.press(terminal.screen);
        EXPECT_EQ(terminal.sent, c.bytes) << c.name;
    }
    // Application cursor keys once the program asks for them.
    ScreenWithOutput terminal;
    // Mode 1 changes the arrow keys' prefix from "\x1b[" to "\x1bO"; the key press itself is the
    // same as in the table.
    terminal.screen.write(QByteArray("\x1b[?1h"));
    terminal.screen.key(S::Key::up, S::none);
    EXPECT_EQ(terminal.sent, QByteArray("\x1bOA"));
}

TEST(TerminalScreen, BracketsPastesAndReportsTheMouseOnlyWhenAsked)
{
    ScreenWithOutput terminal;
    // Without brackets a pasted line break is sent as the carriage return that Enter sends.
    terminal.screen.paste(QStringLiteral("a\nb"));
    EXPECT_EQ(terminal.sent, QByteArray("a\rb"));

    terminal.sent.clear();
    terminal.screen.write(QByteArray("\x1b[?2004h"));
    // The text carries the closing mark in its middle. It is dropped, so the program sees x and y
    // joined and a single closing mark after them.
    terminal.screen.paste(QStringLiteral("x\x1b[201~y"));
    // The paste can't close the brackets itself.
    EXPECT_EQ(terminal.sent, QByteArray("\x1b[200~xy\x1b[201~"));

    terminal.sent.clear();
    terminal.screen.write(QByteArray("\x1b[?2004l"));
    EXPECT_EQ(terminal.screen.mouseMode(), TerminalScreen::MouseMode::none);
    // The press has no position of its own; it uses the row and column of the last move, so the
    // move has to come first.
    terminal.screen.mouseMove(2, 3, TerminalScreen::none);
    terminal.screen.mouseButton(1, true, TerminalScreen::none);
    // Shown as hex because escape bytes would be unreadable in a failure message.
    EXPECT_TRUE(terminal.sent.isEmpty()) << terminal.sent.toHex().toStdString();
    terminal.screen.write(QByteArray("\x1b[?1000h"));
    EXPECT_EQ(terminal.screen.mouseMode(), TerminalScreen::MouseMode::click);
    // In click mode the move sends nothing and just sets the position. Row 2, column 3 becomes
    // column 4 + 32 = '$' and row 3 + 32 = '#'; the first button is 0 + 32, a space.
    terminal.screen.mouseMove(2, 3, TerminalScreen::none);
    terminal.screen.mouseButton(1, true, TerminalScreen::none);
    // X10 form: the button and the 1-based column and row, each plus 32.
    EXPECT_EQ(terminal.sent, QByteArray("\x1b[M $#"));
}

TEST(TerminalScreen, InsertsDeletesAndScrollsRegionsWithTheirCells)
{
    TerminalScreen screen(6, 20);
    // Inserting and deleting characters moves the cells, combining marks and looks with them.
    screen.write(QStringLiteral("ab\x1b[31mc\x1b[0me\u0301f").toUtf8());
    // Positions in the sequences count from 1, so "1;3H" is column 2 here. Two blanks go in there
    // and the red c moves from column 2 to 4.
    screen.write(QByteArray("\x1b[1;3H\x1b[2@"));
    EXPECT_EQ(screen.text(0), QStringLiteral("ab  ce\u0301f"));
    EXPECT_EQ(screen.cell(0, 4).foreground.index, 1);
    EXPECT_EQ(screen.cell(0, 5).text(), QStringLiteral("e\u0301"));
    // Deletes a, b and the first inserted blank. The other blank becomes column 0, and c, the
    // accented e and f follow it.
    screen.write(QByteArray("\x1b[1;1H\x1b[3P"));
    EXPECT_EQ(screen.text(0), QStringLiteral(" ce\u0301f"));
    EXPECT_EQ(screen.cell(0, 2).text(), QStringLiteral("e\u0301"));
    EXPECT_EQ(screen.cell(0, 3).text(), QStringLiteral("f"));

    // A scroll region below the top keeps its lines out of the scroll-back;
    // inserted and deleted lines stay inside it.
    screen.write(QByteArray("\x1b[2J\x1b[H1\r\n2\r\n3\r\n4\r\n5\r\n6"));
    // The region is rows 2 to 4 and the cursor stands on its last row, so the line break scrolls
    // just those rows: 2 disappears and X is written on the freed row.
    screen.write(QByteArray("\x1b[2;4r\x1b[4;1H\nX"));
    EXPECT_EQ(screen.scrollbackCount(), 0);
    // Joins the rows with commas, so a blank row shows as nothing between two of them.
    const auto rowsText = [&] {
        QStringList rows;
        for (int row = 0; row < screen.rows(); ++row)
            rows.append(screen.text(row));
        return rows.join(u',');
    };
    EXPECT_EQ(rowsText(), QStringLiteral("1,3,4,X,5,6"));
    // Inserting at the region's top pushes its last line, X, out; 5 and 6 below the region don't
    // move.
    screen.write(QByteArray("\x1b[2;1H\x1b[L"));
    EXPECT_EQ(rowsText(), QStringLiteral("1,,3,4,5,6"));
    // Deletes the blank row and 3. Then 4 moves up, and two blanks fill the region from below.
    screen.write(QByteArray("\x1b[2;1H\x1b[2M"));
    EXPECT_EQ(rowsText(), QStringLiteral("1,4,,,5,6"));

    // A region from the top scrolls its lines into the scroll-back.
    screen.write(QByteArray("\x1b[1;3r\x1b[3;1H\n\n"));
    // Each of the two line breaks on the region's last row sends its top row out: first 1, then 4.
    EXPECT_EQ(screen.scrollbackCount(), 2);
    EXPECT_EQ(screen.text(-2), QStringLiteral("1"));
    EXPECT_EQ(screen.text(-1), QStringLiteral("4"));
    EXPECT_EQ(rowsText(), QStringLiteral(",,,,5,6"));
}

TEST(TerminalScreen, ErasesWithThePensColoursAndKeepsProtectedCells)
{
    TerminalScreen screen(4, 20);
    screen.write(QByteArray("\x1b[1;4;44mab\x1b[K"));
    // Column 5 was never written to, so its look comes from the erase alone: the pen's background,
    // but neither bold nor underline.
    const TerminalCell erased = screen.cell(0, 5);
    EXPECT_EQ(erased.background.index, 4);
    EXPECT_FALSE(erased.bold);
    EXPECT_EQ(erased.underline, 0);
    EXPECT_TRUE(screen.cell(0, 1).bold);

    // A selective erase leaves the cells written while protected.
    screen.write(QByteArray("\x1b[0m\r\n\x1b[1\"qkeep\x1b[0\"qgone\x1b[2;1H\x1b[?2K"));
    // "keep" was written with protection on and "gone" with it off, and the selective erase took
    // just the second.
    EXPECT_EQ(screen.text(1), QStringLiteral("keep"));
    // The ordinary erase pays no heed to protection.
    screen.write(QByteArray("\x1b[2K"));
    EXPECT_EQ(screen.text(1), QString());
}

TEST(TerminalScreen, TheAlternateScreenKeepsTheScrollBackAndReverseVideoLeavesCellsAlone)
{
    TerminalScreen screen(4, 20);
    // Five lines on four rows push "one" into the scroll-back, the count that must hold through
    // everything done on the alternate screen.
    screen.write(QByteArray("one\r\ntwo\r\nthree\r\nfour\r\nfive"));
    ASSERT_EQ(screen.scrollbackCount(), 1);
    QByteArray full("\x1b[?1049h");
    // Ten lines overflow the four rows, so the alternate screen does scroll; its lines are lost
    // instead of being kept.
    for (int i = 0; i < 10; ++i)
        full += "line " + QByteArray::number(i) + "\r\n";
    screen.write(full);
    EXPECT_EQ(screen.scrollbackCount(), 1);
    // Resizing the alternate screen gives nothing to the scroll-back and takes nothing from it.
    screen.resize(2, 20);
    screen.resize(5, 20);
    EXPECT_EQ(screen.scrollbackCount(), 1);
    screen.write(QByteArray("\x1b[?1049l"));
    EXPECT_EQ(screen.text(0), QStringLiteral("two"));
    EXPECT_EQ(screen.text(-1), QStringLiteral("one"));

    screen.write(QByteArray("\x1b[?5h"));
    EXPECT_TRUE(screen.isReverseVideo());
    EXPECT_FALSE(screen.cell(0, 0).reverse);   // the view swaps the colours of the whole screen
    screen.write(QByteArray("\x1b[?5l"));
    EXPECT_FALSE(screen.isReverseVideo());
}

TEST(TerminalScreen, ShrinkingKeepsTheCursorsLineInView)
{
    TerminalScreen screen(10, 20);
    screen.write(QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n$ "));
    // Blank rows below the cursor go first; then the lines above leave the top.
    screen.resize(4, 20);
    // The cursor is on row 5 of 10. Dropping the four blank rows below it leaves six, so a and b
    // must go to reach four, and the cursor's row becomes 5 - 2 = 3.
    EXPECT_EQ(screen.scrollbackCount(), 2);
    EXPECT_EQ(screen.text(0), QStringLiteral("c"));
    EXPECT_EQ(screen.text(3), QStringLiteral("$"));
    EXPECT_EQ(screen.cursor().row, 3);
    EXPECT_EQ(screen.cursor().column, 2);
    screen.resize(10, 20);
    EXPECT_EQ(screen.scrollbackCount(), 0);
    EXPECT_EQ(screen.text(0), QStringLiteral("a"));
    // Growing again takes both lines back at the top, which moves the cursor down by two with its
    // line.
    EXPECT_EQ(screen.cursor().row, 5);
}
