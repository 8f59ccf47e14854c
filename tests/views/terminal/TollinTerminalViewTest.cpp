#include "views/terminal/TollinTerminalView.h"

#include "platform/terminal/TerminalEmulator.h"
#include "services/terminal/TerminalSession.h"

#include "EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QString terminalArtifactFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    return folder;
}

// A session shown in a window, with bash as the shell and a plain prompt.
class TerminalViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_shell = qgetenv("SHELL");
        qputenv("SHELL", "/bin/bash");
        QFile profile(QDir::homePath() + QStringLiteral("/.bash_profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("PS1='$ '\nalias ls='ls --color=always'\n");
        profile.close();
        session = std::make_unique<TerminalSession>(folder.path());
        window = std::make_unique<QWidget>();
        window->resize(720, 400);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = TollinTerminalView::of(*session);
        layout->addWidget(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        view->setFocus();
        ASSERT_TRUE(waitUntil([&] { return screenText().startsWith(u'$'); })) << screenText().toStdString();
    }
    void TearDown() override
    {
        window.reset();
        session.reset();
        qputenv("SHELL", m_shell);
    }

    QString screenText() const
    {
        QStringList rows;
        for (int row = 0; row < view->terminal().screen().rows(); ++row)
            rows.append(view->visibleText(row));
        return rows.join(u'\n');
    }
    void type(const QString& text) { QTest::keyClicks(view, text); }
    void pressReturn() { QTest::keyClick(view, Qt::Key_Return); }
    bool shows(const QString& text, int timeout = 5000)
    {
        return waitUntil([&] { return screenText().contains(text); }, timeout);
    }
    QPoint cellCentre(int row, int column) const
    {
        const QSizeF cell = view->terminal().cellSize();
        return QPointF((column + 0.5) * cell.width(), (row + 0.5) * cell.height()).toPoint();
    }

    QTemporaryDir folder;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<QWidget> window;
    TollinTerminalView* view = nullptr;

private:
    QByteArray m_shell;
};

} // namespace

TEST_F(TerminalViewTest, TypedKeysReachTheShellAndItsOutputIsShown)
{
    type(QStringLiteral("echo hello-$((6*7))"));
    EXPECT_TRUE(session->terminal().lineHasInput());
    pressReturn();
    EXPECT_FALSE(session->terminal().lineHasInput());
    EXPECT_TRUE(shows(QStringLiteral("hello-42"))) << screenText().toStdString();

    // Ctrl+letter goes to the shell: Control-C abandons the line.
    type(QStringLiteral("echo never"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(session->terminal().lineHasInput());
    pressReturn();
    drainEvents(300);
    EXPECT_FALSE(screenText().contains(QStringLiteral("\nnever")));

    // Alt is Meta: Alt+B moves back a word in the shell's line editor.
    type(QStringLiteral("echo b"));
    QTest::keyClick(view, Qt::Key_B, Qt::AltModifier);
    type(QStringLiteral("a"));
    pressReturn();
    EXPECT_TRUE(shows(QStringLiteral("\nab"))) << screenText().toStdString();
}

TEST_F(TerminalViewTest, ResizingTellsTheProgramAndSmallSizesAreIgnored)
{
    window->resize(900, 500);
    ASSERT_TRUE(waitUntil([&] { return view->terminal().frameSize() == QSize(900, 500); }));
    const int columns = view->terminal().screen().columns();
    type(QStringLiteral("tput cols"));
    pressReturn();
    EXPECT_TRUE(shows(QStringLiteral("\n%1").arg(columns))) << screenText().toStdString();

    window->resize(60, 300);
    drainEvents(50);
    EXPECT_EQ(view->terminal().screen().columns(), columns);
    EXPECT_EQ(view->terminal().frameSize(), QSize(900, 500));
}

TEST_F(TerminalViewTest, ScrollsBackAndSelectsAndCopies)
{
    type(QStringLiteral("seq 1 12000"));
    pressReturn();
    ASSERT_TRUE(shows(QStringLiteral("12000")));
    ASSERT_TRUE(waitUntil([&] { return session->terminal().screen().scrollbackCount() == 10000; }));

    QTest::keyClick(view, Qt::Key_PageUp, Qt::ShiftModifier);
    const int page = view->terminal().screen().rows() - 1;
    EXPECT_EQ(view->scrollOffset(), page);
    QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_EQ(view->scrollOffset(), page + 3);
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(view->scrollOffset(), 3);
    // While scrolled back, new output keeps the view on the same lines.
    const QString shown = view->visibleText(0);
    session->terminal().receive("more\r\n");
    EXPECT_EQ(view->visibleText(0), shown);
    view->scrollBy(-100);

    // Double click selects a word, triple click a line; Ctrl+Shift+C copies.
    type(QStringLiteral("echo alpha beta-gamma"));
    pressReturn();
    ASSERT_TRUE(shows(QStringLiteral("\nalpha beta-gamma")));
    int row = 0;
    for (int r = 0; r < view->terminal().screen().rows(); ++r)
        if (view->visibleText(r) == QStringLiteral("alpha beta-gamma"))
            row = r;
    QTest::mouseDClick(view, Qt::LeftButton, {}, cellCentre(row, 8));
    EXPECT_EQ(view->selectedText(), QStringLiteral("beta-gamma"));
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(row, 8));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cellCentre(row, 8));
    EXPECT_EQ(view->selectedText(), QStringLiteral("alpha beta-gamma"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha beta-gamma"));

    // A drag selects characters.
    const QSizeF cell = view->terminal().cellSize();
    const int y = int((row + 0.5) * cell.height());
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(int(0.2 * cell.width()), y));
    const QPoint end(int(4.8 * cell.width()), y);
    QMouseEvent move(QEvent::MouseMove, end, view->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    EXPECT_EQ(view->selectedText(), QStringLiteral("alpha"));
}

TEST_F(TerminalViewTest, PastesBracketedWhenTheProgramAsks)
{
    // bash asks for bracketed paste: a pasted line is not run until Return.
    QApplication::clipboard()->setText(QStringLiteral("echo pasted\n"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    drainEvents(300);
    EXPECT_FALSE(screenText().contains(QStringLiteral("\npasted")));
    pressReturn();
    EXPECT_TRUE(shows(QStringLiteral("\npasted"))) << screenText().toStdString();
}

TEST_F(TerminalViewTest, ProgramsGetTheMouseWhenTheyAskAndTheTitleIsIgnored)
{
    type(QStringLiteral("printf '\\033]0;Title\\007\\033[?1000h'; read -rsn6 m; printf '%q\\n' \"$m\"; printf '\\033[?1000l'"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return view->terminal().screen().mouseMode() != TerminalScreen::MouseMode::none; }));
    EXPECT_EQ(view->terminal().screen().title(), QStringLiteral("Title"));
    EXPECT_EQ(window->windowTitle(), QString());
    QTest::mouseClick(view, Qt::LeftButton, {}, cellCentre(2, 3));
    // X10 mouse report: ESC [ M, the button and 1-based column and row plus 32.
    EXPECT_TRUE(shows(QStringLiteral("$'\\E[M $#'"))) << screenText().toStdString();
}

TEST_F(TerminalViewTest, RepaintsAtMostOncePerFrame)
{
    drainEvents(50);
    const int before = view->paintCount();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2000; ++i) {
        session->terminal().receive(QByteArray::number(i) + " \x1b[32mline\x1b[0m\r\n");
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    drainEvents(50);
    const double frames = double(clock.elapsed()) / double(TollinTerminalView::frameInterval.count());
    EXPECT_LE(view->paintCount() - before, int(frames) + 2);
    EXPECT_GE(view->paintCount() - before, 1);
}

TEST_F(TerminalViewTest, DrawsEachRunInItsColourOnTheGrid)
{
    drainEvents(50);
    session->terminal().receive("\x1b[2J\x1b[H\x1b[38;2;255;0;0mMMMM\x1b[0m \x1b[1;38;2;0;0;255mWWWW\x1b[0m "
                                "\x1b[38;2;0;255;0m\xe6\xbc\xa2\xe5\xad\x97\x1b[0m \x1b[4;38;2;255;0;0m    \x1b[0m");
    drainEvents(100);
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSizeF cell = view->terminal().cellSize();
    // Pixels of the first row between two columns that look like `wanted`.
    const auto count = [&](int from, int to, QRgb wanted) {
        int found = 0;
        for (int y = 0; y < int(cell.height()); ++y)
            for (int x = int(from * cell.width()); x < int(to * cell.width()); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (std::abs(qRed(pixel) - qRed(wanted)) < 90 && std::abs(qGreen(pixel) - qGreen(wanted)) < 90
                    && std::abs(qBlue(pixel) - qBlue(wanted)) < 90)
                    ++found;
            }
        return found;
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0);
    EXPECT_GT(count(0, 4, red), 10);
    EXPECT_EQ(count(0, 4, blue), 0);
    EXPECT_GT(count(5, 9, blue), 10);
    EXPECT_EQ(count(5, 9, red), 0);
    // Wide characters, drawn from whichever font has them.
    EXPECT_GT(count(10, 14, green), 3);
    // Blanks draw no glyphs, only their underline.
    EXPECT_GT(count(15, 19, red), 0);
    EXPECT_LE(count(15, 19, red), 4 * int(std::ceil(cell.width())) * 2);
}

TEST_F(TerminalViewTest, ShowsAColouredListingAndAFullScreenProgram)
{
    QDir(folder.path()).mkdir(QStringLiteral("folder"));
    QFile script(folder.path() + QStringLiteral("/run.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho ok\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    QFile(folder.path() + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    // Text beyond ASCII can't be typed through QTest: it goes in as the keys' bytes would.
    session->terminal().sendInput(QStringLiteral("ls; printf '\\033[1mbold\\033[0m \\033[3mitalic\\033[0m \\033[4munder\\033[0m "
                                                 "\\033[7mreverse\\033[0m \\033[38;5;208m256\\033[0m "
                                                 "\\033[38;2;90;160;250mtrue\\033[0m 漢字 😀\\n'").toUtf8());
    pressReturn();
    ASSERT_TRUE(shows(QStringLiteral("bold italic under reverse 256 true")));
    // The folder is drawn in ls's colour for folders (bold blue), not the default text colour.
    int lsRow = 0;
    for (int r = 0; r < view->terminal().screen().rows(); ++r)
        if (view->visibleText(r).contains(QStringLiteral("folder")))
            lsRow = r;
    const TerminalCell folderCell = view->terminal().screen().cell(lsRow, view->visibleText(lsRow).indexOf(QStringLiteral("folder")));
    EXPECT_NE(folderCell.foreground.kind, TerminalColor::Kind::standard)
        << lsRow << " " << view->visibleText(lsRow).toStdString() << "\n" << screenText().toStdString();
    drainEvents(100);
    const QImage listing = view->grab().toImage();
    ASSERT_TRUE(listing.save(terminalArtifactFolder() + QStringLiteral("/terminal-ls.png")));

    // A full-screen program takes the alternate screen; leaving it restores the listing.
    type(QStringLiteral("vim -u NONE -N notes.txt"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return view->terminal().screen().isAlternateScreen(); }));
    type(QStringLiteral("ihello from vim"));
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(shows(QStringLiteral("hello from vim")));
    drainEvents(100);
    ASSERT_TRUE(view->grab().toImage().save(terminalArtifactFolder() + QStringLiteral("/terminal-vim.png")));
    type(QStringLiteral(":wq"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return !view->terminal().screen().isAlternateScreen(); }));
    EXPECT_TRUE(shows(QStringLiteral("bold italic under reverse 256 true")));
    QFile saved(folder.path() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("hello from vim\n"));
}

TEST_F(TerminalViewTest, TakesFocusWhenTheWindowModelAsksAndIsInAWindow)
{
    auto* other = new QWidget(window.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    ASSERT_EQ(window->focusWidget(), other);
    session->requestFocus();
    EXPECT_EQ(window->focusWidget(), view);

    // A view in no window is left alone.
    TerminalSession loose(folder.path());
    auto* looseView = TollinTerminalView::of(loose);
    EXPECT_EQ(TollinTerminalView::of(loose), looseView);
    loose.requestFocus();
    EXPECT_FALSE(looseView->hasFocus());
}
