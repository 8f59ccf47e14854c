#include "views/terminal/TerminalPanel.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/TerminalFollow.h"
#include "model/window/WindowState.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/TerminalScreen.h"
#include "services/terminal/TerminalSession.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/terminal/TollinTerminalView.h"

#include "DrawnTexts.h"
#include "EventLoop.h"
#include "OddNames.h"
#include "ShownTooltip.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window model with the panel of its active tab, shells being bash with a plain prompt.
class TerminalPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_shell = qgetenv("SHELL");
        qputenv("SHELL", "/bin/bash");
        QFile profile(QDir::homePath() + QStringLiteral("/.bash_profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("PS1='$ '\n");
        profile.close();
        window = std::make_unique<WindowState>(f);
        window->newTerminal();
        host = std::make_unique<QWidget>();
        host->resize(900, 300);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new TerminalPanel(*window, window->activeTab(), host.get());
        layout->addWidget(panel);
        host->show();
        QApplication::setActiveWindow(host.get());
        // Idle holds from the fork on, also between the commands of the
        // shell's start-up files: only its prompt says that they have run.
        ASSERT_TRUE(waitUntil([&] { return atPrompt() && session()->isIdle() && session()->currentDirectory() == f; }, 10000))
            << session()->terminal().screen().text(session()->terminal().screen().cursor().row).toStdString();
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        qputenv("SHELL", m_shell);
    }

    TabState::Terminal session() const { return window->activeTab()->terminal(); }
    // The shell waits at its prompt: the cursor stands after the "$ " that starts its row.
    bool atPrompt() const
    {
        const TerminalScreen& screen = session()->terminal().screen();
        const TerminalScreen::Cursor cursor = screen.cursor();
        return cursor.column == 2 && screen.text(cursor.row) == QStringLiteral("$");
    }
    QStringList titles() const
    {
        QStringList result;
        for (TerminalTab* tab : panel->tabs())
            result.append(tab->title());
        return result;
    }

    TempTree tree{QStringLiteral("F/\nF/Projects/\nG/")};
    QString f = QDir(tree.path(QStringLiteral("F"))).canonicalPath();
    QString g = QDir(tree.path(QStringLiteral("G"))).canonicalPath();
    std::unique_ptr<WindowState> window;
    std::unique_ptr<QWidget> host;
    TerminalPanel* panel = nullptr;

private:
    QByteArray m_shell;
};

} // namespace

TEST_F(TerminalPanelTest, ShowsTheSessionsTabsAndTheShownTerminalUnderItsHeader)
{
    ASSERT_EQ(panel->tabs().size(), 1);
    EXPECT_TRUE(panel->tabs().first()->isSelected());
    EXPECT_NE(panel->tabs().first()->closeButton(), nullptr) << "a single session can be closed too";
    TollinTerminalView* first = panel->shownView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mapTo(panel, QPoint(0, 0)), QPoint(TerminalPanel::inset, 1 + TerminalPanel::headerHeight));
    EXPECT_EQ(panel->newButton()->title(), QStringLiteral("New Terminal (Ctrl+Shift+J)"));
    EXPECT_EQ(panel->hideButton()->title(), QStringLiteral("Hide Terminal (Ctrl+J)"));

    // Titles learn the shells' folders on the follow pass.
    EXPECT_TRUE(waitUntil([&] { return titles() == QStringList{QFileInfo(f).fileName()}; }, 3000)) << titles().join(u',').toStdString();

    // A new session is a new selected tab at the end, with a view of its own;
    // the first session's view (and its screen) is kept for it.
    panel->newButton()->click();
    ASSERT_EQ(window->activeTab()->terminals().size(), 2);
    ASSERT_EQ(panel->tabs().size(), 2);
    EXPECT_FALSE(panel->tabs()[0]->isSelected());
    EXPECT_TRUE(panel->tabs()[1]->isSelected());
    EXPECT_NE(panel->shownView(), first);
    panel->tabs()[0]->click();
    EXPECT_EQ(panel->shownView(), first);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == first; }));

    // Many sessions scroll sideways without scroll bars; the buttons on the right stay.
    for (int n = 0; n < 16; ++n)
        window->newTerminal();
    EXPECT_EQ(panel->tabStrip()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(waitUntil([&] { return panel->tabStrip()->horizontalScrollBar()->maximum() > 0; }));
    EXPECT_LE(panel->hideButton()->mapTo(panel, QPoint(GhostButton::side, 0)).x(), panel->width() - TerminalPanel::inset);
    for (TerminalTab* tab : panel->tabs())
        EXPECT_LE(tab->width(), TerminalTab::maxWidth);

    // Closing a tab's session through its close button ends it.
    const qsizetype before = window->activeTab()->terminals().size();
    panel->tabs().last()->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return window->activeTab()->terminals().size() == before - 1; }));
    EXPECT_TRUE(waitUntil([&] { return panel->tabs().size() == before - 1; }));
}

TEST_F(TerminalPanelTest, TitlesNameTheShellsFolder)
{
    const auto titleIn = [&](const QString& folder) {
        session()->changeDirectory(folder);
        waitUntil([&] { return session()->currentDirectory() == folder; });
        panel->follow()->pass();
        return panel->title(*session());
    };
    EXPECT_EQ(titleIn(QDir::homePath()), QStringLiteral("~"));
    EXPECT_EQ(titleIn(f + QStringLiteral("/Projects")), QStringLiteral("Projects"));
    EXPECT_EQ(titleIn(QStringLiteral("/")), QStringLiteral("/"));
    ASSERT_TRUE(QDir().mkpath(f + QStringLiteral("/it's $(touch pwned) -x")));
    // A folder name a shell would act on is typed quoted and runs nothing.
    EXPECT_EQ(titleIn(f + QStringLiteral("/it's $(touch pwned) -x")), QStringLiteral("it's $(touch pwned) -x"));
    EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("/it's $(touch pwned) -x/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/pwned")));
}

TEST_F(TerminalPanelTest, FollowsThePaneAndItsButtonsActOnTheShownSession)
{
    GhostButton* follow = panel->followButton();
    EXPECT_TRUE(follow->isActive());
    EXPECT_EQ(follow->title(), QStringLiteral("Following the Pane's Folder (click to stop)"));
    ASSERT_TRUE(waitUntil([&] { return panel->showFolderButton()->isEnabled(); }, 3000));

    // A pane move reaches the idle shell through the panel's follow.
    const TabState::Pane pane = window->activeTab()->activePane();
    pane->navigate(f + QStringLiteral("/Projects"));
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == f + QStringLiteral("/Projects"); }, 5000));

    // Not following: pane moves leave the shell; the waiting text goes at once.
    follow->click();
    EXPECT_FALSE(session()->followsPane());
    EXPECT_FALSE(follow->isActive());
    EXPECT_EQ(follow->title(), QStringLiteral("Follow the Pane's Folder"));
    pane->navigate(g);
    drainEvents(1200);
    EXPECT_EQ(session()->currentDirectory(), f + QStringLiteral("/Projects"));
    EXPECT_TRUE(panel->waitingLabel()->isHidden());

    // Following again brings the shell to the pane's folder at once.
    follow->click();
    EXPECT_TRUE(follow->isActive());
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == g; }, 5000));

    // A busy shell: the move waits and says so.
    session()->terminal().sendInput("sleep 2\r");
    ASSERT_TRUE(waitUntil([&] { return !session()->isIdle(); }));
    pane->navigate(f);
    EXPECT_TRUE(panel->waitingLabel()->isVisibleTo(panel));
    EXPECT_EQ(panel->waitingLabel()->text(), QStringLiteral("waiting for the command to finish"));
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == f; }, 8000));
    EXPECT_TRUE(waitUntil([&] { return panel->waitingLabel()->isHidden(); }, 2000));

    // cd here types the pane's folder even into a shell that does not follow.
    follow->click();
    session()->changeDirectory(g);
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == g; }));
    panel->cdButton()->click();
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == f; }));
    EXPECT_FALSE(session()->followsPane());

    // Show the terminal's folder in the pane.
    session()->changeDirectory(f + QStringLiteral("/Projects"));
    ASSERT_TRUE(waitUntil([&] { return panel->follow()->folders().value(session()->id()) == f + QStringLiteral("/Projects"); }, 3000));
    panel->showFolderButton()->click();
    EXPECT_EQ(pane->url(), f + QStringLiteral("/Projects"));

    drainEvents(50);
    saveArtifactOn(*host, Qt::black, QStringLiteral("terminal-panel.png"));
}

TEST_F(TerminalPanelTest, AFolderThatCantBeTypedIsNotWaitedForAndThePanelSaysWhy)
{
    // Control-\ would cut the line and run the rest of the name as a command.
    const QString odd = f + QStringLiteral("/q\x1ctouch MARKQ #");
    ASSERT_TRUE(QDir().mkdir(odd));
    const QString note = QStringLiteral("can’t cd to “q^\\touch MARKQ #”: its path holds a control character");
    const TabState::Pane pane = window->activeTab()->activePane();
    // The shell is at its prompt: a folder it could be sent to would be typed at once.
    ASSERT_TRUE(waitUntil([&] { return session()->isIdle(); }, 5000));
    pane->navigate(odd);
    EXPECT_FALSE(panel->follow()->isWaiting());
    EXPECT_TRUE(panel->waitingLabel()->isHidden());
    EXPECT_TRUE(panel->noteLabel()->isVisibleTo(panel));
    // Shortened to fit the header, in full in its tool tip.
    EXPECT_TRUE(panel->noteLabel()->text().startsWith(QStringLiteral("can’t cd to “q^\\t")));
    EXPECT_EQ(panel->noteLabel()->toolTip(), note);

    // The next move that can be typed clears it.
    pane->navigate(g);
    ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == g; }, 5000));
    EXPECT_TRUE(panel->noteLabel()->isHidden());

    // cd here says the same.
    panel->followButton()->click();
    ASSERT_TRUE(waitUntil([&] { return session()->isIdle(); }, 5000));
    pane->navigate(odd);
    panel->cdButton()->click();
    EXPECT_EQ(panel->noteLabel()->toolTip(), note);
    EXPECT_TRUE(panel->noteLabel()->isVisibleTo(panel));

    const auto screen = [&] {
        QStringList lines;
        for (int line = 0; line < session()->terminal().screen().rows(); ++line)
            lines.append(session()->terminal().screen().text(line));
        return lines.join(u'\n');
    };
    session()->terminal().sendInput("echo 'fin''ished'\r");
    ASSERT_TRUE(waitUntil([&] { return screen().contains(QStringLiteral("finished")); }, 5000)) << screen().toStdString();
    EXPECT_EQ(session()->currentDirectory(), g);
    EXPECT_FALSE(QFileInfo::exists(g + QStringLiteral("/MARKQ")));
    EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("/MARKQ")));
}

TEST_F(TerminalPanelTest, ANoteOnALongNameShortensTheNameAndKeepsItsSentenceWhole)
{
    const QString sentence = QStringLiteral("”: its path holds a control character");
    int shots = 0;
    // A name with Control-\, and one whose C1 control sequence introducers would clear the screen.
    const QChar csi(0x9B);
    for (const QString& name : {QStringLiteral("Quarterly reports for the whole team, drafts and finals\x1c MARK02 #"),
                                QStringLiteral("25") + csi + QStringLiteral("2J") + csi
                                    + QStringLiteral("31mred and a long tail to cut, longer than the header") + QString(40, u'x')}) {
        const QString odd = f + u'/' + name;
        ASSERT_TRUE(QDir().mkdir(odd));
        // At its prompt, as a folder that could be typed would be typed at once.
        ASSERT_TRUE(waitUntil([&] { return session()->isIdle(); }, 5000));
        window->activeTab()->activePane()->navigate(odd);
        ASSERT_TRUE(panel->noteLabel()->isVisibleTo(panel));
        const QString shown = panel->noteLabel()->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("can’t cd to “"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(sentence)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
        EXPECT_LE(panel->noteLabel()->fontMetrics().horizontalAdvance(shown), 420);
        EXPECT_TRUE(panel->noteLabel()->toolTip().endsWith(sentence));
        drainEvents(50);
        saveArtifactOn(*host, Qt::black, QStringLiteral("terminal-note-long-name-%1.png").arg(++shots));
        window->activeTab()->activePane()->navigate(g);
        ASSERT_TRUE(waitUntil([&] { return session()->currentDirectory() == g; }, 5000));
    }
}

// The note names the folder by the rule of every name: its line and
// paragraph separators as ␤, on the note's one line, and markup in it as
// text, in the label and in its tooltip.
TEST_F(TerminalPanelTest, TheNoteShowsTheFolderNameOnOneLineAsWritten)
{
    const QString name = QStringLiteral("<b>para\u2029and\u2028line\x1c");
    const QString odd = f + u'/' + name;
    ASSERT_TRUE(QDir().mkdir(odd));
    ASSERT_TRUE(waitUntil([&] { return session()->isIdle(); }, 5000));
    window->activeTab()->activePane()->navigate(odd);
    ASSERT_TRUE(panel->noteLabel()->isVisibleTo(panel));
    const QString shown = QStringLiteral("can’t cd to “<b>para␤and␤line^\\”: its path holds a control character");
    EXPECT_FALSE(holdsRawControl(panel->noteLabel()->text())) << panel->noteLabel()->text().toStdString();
    EXPECT_EQ(DrawnTexts::textsOf(*panel->noteLabel()), QStringList{panel->noteLabel()->text()});
    EXPECT_EQ(shownTooltip(panel->noteLabel()->toolTip(), *panel->noteLabel()), QStringList{shown});
    drainEvents(50);
    saveArtifactOn(*host, Qt::black, QStringLiteral("terminal-note-separators.png"));
}

TEST_F(TerminalPanelTest, HidingKeepsTheShellsAndRetiringHandsTheViewsBack)
{
    TollinTerminalView* view = panel->shownView();
    ASSERT_TRUE(view);
    panel->hideButton()->click();
    EXPECT_FALSE(window->activeTab()->showTerminal());
    EXPECT_EQ(window->activeTab()->terminals().size(), 1);
    panel->retire();
    EXPECT_EQ(panel->follow(), nullptr);
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(session()->view.data(), view) << "the view stays the session's";
    delete panel;
    panel = nullptr;
    EXPECT_EQ(session()->view.data(), view);
}
