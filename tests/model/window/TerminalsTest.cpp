/*
 * Tests the terminals of a tab with real shells: selection, showing and hiding, the end of a
 * shell, and following the pane's folder. Commands are typed into a session with sendInput(), and
 * the effects are read from its screen, its reported folder or /proc. Because shells and focus
 * requests answer later, the tests wait for a condition with waitUntil() before they check what
 * depends on it. TerminalFollow sits between a pane and the selected session: it types a change of
 * folder when the shell is idle and otherwise keeps the latest move pending.
 */
#include "model/pane/PaneState.h"
#include "model/window/TerminalFollow.h"
#include "model/window/WindowState.h"
#include "services/terminal/TerminalSession.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the sessions under /bin/sh whatever shell the user has, and offers helpers that look at a
// shell from outside.
class TerminalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before the test body, so the variable is in place before a session starts;
        // TearDown puts the old value back.
        m_shell = qgetenv("SHELL");
        qputenv("SHELL", "/bin/sh");
    }
    void TearDown() override { qputenv("SHELL", m_shell); }

    // Gives 0 when the session has no process. Tests take the pid before closing, while the
    // process can still be asked for it.
    static pid_t shellOf(const TabState::Terminal& session)
    {
        const PseudoTerminal* child = session->terminal().process();
        return child ? child->pid() : 0;
    }
    // A zombie nobody collects (an orphan in a container without init) counts as ended.
    static bool ended(pid_t pid)
    {
        // Once a process is gone its /proc entry is too, so a failed open means it has ended.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // The line reads "pid (name) state ...", and the name may itself hold spaces or brackets,
        // so the last bracket is the one that closes it. In "123 (sh) Z" it is at index 7 and the
        // state at 9.
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) == "Z";
    }
    // Joins the rows with newlines, which lets a multiline pattern match the end of a single row.
    static QString screenOf(const TerminalSession& session)
    {
        QStringList lines;
        for (int line = 0; line < session.terminal().screen().rows(); ++line)
            lines.append(session.terminal().screen().text(line));
        return lines.join(u'\n');
    }
    // A login shell reports its folder from the start, while its profile
    // may still run commands (`id -u` and the like) that would pass for
    // one sent by a test. A word it prints for us shows the profile is done
    // (after the prompt, when typed before the prompt came).
    static bool startShell(TerminalSession& session)
    {
        // The shell joins the two quoted parts into "started". The echoed command still shows the
        // quotes, so the pattern below matches the output and not the typed line.
        session.terminal().sendInput("echo 'start''ed'\r");
        static const QRegularExpression printed(QStringLiteral("started\\s*$"), QRegularExpression::MultilineOption);
        // Idle is required as well, since the word can appear before the shell is back at its
        // prompt.
        return waitUntil([&] { return printed.match(screenOf(session)).hasMatch() && session.isIdle(); }, 15000);
    }

    TempTree tree{QStringLiteral("F/\nF/app/\nF/app/src/\nG/\nH/")};
    // Resolved paths, so that a temporary folder reached through a link does not make equal
    // folders compare as different.
    QString f = QDir(tree.path(QStringLiteral("F"))).canonicalPath();
    QString g = QDir(tree.path(QStringLiteral("G"))).canonicalPath();
    QString h = QDir(tree.path(QStringLiteral("H"))).canonicalPath();

private:
    QByteArray m_shell;
};

} // namespace

TEST_F(TerminalsTest, ATabKeepsASensibleSelectionAsSessionsGo)
{
    TabState tab(f);
    EXPECT_EQ(tab.terminal(), nullptr);
    const auto s1 = std::make_shared<TerminalSession>(f);
    const auto s2 = std::make_shared<TerminalSession>(f);
    const auto s3 = std::make_shared<TerminalSession>(f);
    QSignalSpy terminalsChanged(&tab, &TabState::terminalsChanged);
    tab.addTerminal(s1);
    tab.addTerminal(s2);
    tab.addTerminal(s3);
    EXPECT_EQ(terminalsChanged.count(), 3);
    // Each added session becomes the selected one.
    EXPECT_EQ(tab.terminal(), s3);

    tab.removeTerminal(*s3);   // the selected last one: the new last
    EXPECT_EQ(tab.selectedTerminalID(), s2->id());
    tab.addTerminal(s3);
    // The order is s1, s2, s3 again; removing s2 from index 1 moves s3 there, and the selection
    // follows the index.
    tab.setSelectedTerminalID(s2->id());
    tab.removeTerminal(*s2);   // the one that moved into its place
    EXPECT_EQ(tab.selectedTerminalID(), s3->id());
    tab.removeTerminal(*s1);   // not selected: the selection stays
    EXPECT_EQ(tab.selectedTerminalID(), s3->id());
    tab.removeTerminal(*s1);   // not there: nothing
    EXPECT_EQ(tab.terminals().size(), 1);

    tab.setSelectedTerminalID(QUuid::createUuid());
    EXPECT_EQ(tab.terminal(), s3);   // an unknown id: the last session

    // Selects a real id again, so that the removal below is that of the selected session.
    tab.setSelectedTerminalID(s3->id());
    tab.setShowTerminal(true);
    // Removing the last session also clears the selection and hides the panel, which would have
    // nothing to show.
    tab.removeTerminal(*s3);
    EXPECT_EQ(tab.selectedTerminalID(), std::nullopt);
    EXPECT_FALSE(tab.showTerminal());
    EXPECT_EQ(tab.terminal(), nullptr);
}

TEST_F(TerminalsTest, ToggleStartsShowsHidesAndShowsTheSameSessionAgain)
{
    WindowState window(f);
    const WindowState::Tab tab = window.activeTab();
    // With no session yet, the toggle has to start one as well as show the panel.
    window.toggleTerminal();
    ASSERT_EQ(tab->terminals().size(), 1);
    const TabState::Terminal session = tab->terminal();
    EXPECT_TRUE(tab->showTerminal());
    ASSERT_TRUE(waitUntil([&] { return session->currentDirectory() == f; }));

    // Focus goes to the session's view on a later turn.
    QSignalSpy focus(session.get(), &TerminalSession::focusRequested);
    // Hiding the panel returns the focus to the file list but keeps the session and its shell.
    window.toggleTerminal();
    EXPECT_FALSE(tab->showTerminal());
    EXPECT_EQ(window.listFocusRequest(), 1);
    window.toggleTerminal();
    EXPECT_TRUE(tab->showTerminal());
    EXPECT_EQ(tab->terminals().size(), 1);
    EXPECT_EQ(tab->terminal(), session);
    // Must be checked before the event loop runs again: the request is still queued here, and the
    // wait below lets it through.
    EXPECT_EQ(focus.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return focus.count() >= 1; })) << focus.count();
    EXPECT_NE(session->terminal().process(), nullptr);

    window.newTerminal();   // another session while the panel is shown
    EXPECT_EQ(tab->terminals().size(), 2);
    EXPECT_NE(tab->terminal(), session);
}

TEST_F(TerminalsTest, AShellThatEndsLeavesItsTab)
{
    WindowState window(f);
    const WindowState::Tab tab = window.activeTab();
    window.newTerminal();
    window.newTerminal();
    const TabState::Terminal first = tab->terminals().first();
    const TabState::Terminal second = tab->terminals().last();
    // Watches the session that stays, which should get the focus when its neighbour ends.
    QSignalSpy focus(first.get(), &TerminalSession::focusRequested);

    second->terminal().sendInput("exit\r");
    ASSERT_TRUE(waitUntil([&] { return tab->terminals().size() == 1; }));
    EXPECT_EQ(tab->terminal(), first);
    EXPECT_TRUE(waitUntil([&] { return focus.count() >= 1; }));

    // The counter grows over the window's life, so it is compared with its value before the last
    // shell ends.
    const int requests = window.listFocusRequest();
    first->terminal().sendInput("exit\r");
    ASSERT_TRUE(waitUntil([&] { return tab->terminals().isEmpty(); }));
    EXPECT_FALSE(tab->showTerminal());
    EXPECT_EQ(window.listFocusRequest(), requests + 1);
}

TEST_F(TerminalsTest, ClosingASessionEndsItsShellWithoutItsExitAction)
{
    WindowState window(f);
    window.newTerminal();
    window.newTerminal();
    const WindowState::Tab tab = window.activeTab();
    const TabState::Terminal closing = tab->terminal();
    // A reported folder shows that the shell is running, so the pid read next belongs to a live
    // process.
    ASSERT_TRUE(waitUntil([&] { return closing->currentDirectory().has_value(); }));
    const pid_t pid = shellOf(closing);
    bool exitRan = false;
    // Replaces the window's own exit action with one that records a call; closeTerminal() is
    // expected to clear it.
    closing->onExit = [&] { exitRan = true; };

    window.closeTerminal(*closing);
    EXPECT_EQ(tab->terminals().size(), 1);
    // The local pointer keeps the session alive after it has left the tab, so its members can
    // still be read.
    EXPECT_EQ(closing->onExit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ended(pid); }));
    // The exit may be reported after the process has gone; this gives a late call time to arrive
    // before the flag is read.
    drainEvents(100);
    EXPECT_FALSE(exitRan);
    EXPECT_EQ(tab->terminals().size(), 1);

    const int requests = window.listFocusRequest();
    window.closeTerminal(*tab->terminal());
    EXPECT_TRUE(tab->terminals().isEmpty());
    EXPECT_EQ(window.listFocusRequest(), requests + 1);
}

TEST_F(TerminalsTest, ClosingATabEndsItsShellsEvenBusyOnes)
{
    WindowState window(f);
    // The second tab holds the shells, so the window still has a tab after it is closed.
    window.newTab(g);
    window.newTerminal();
    window.newTerminal();
    const WindowState::Tab tab = window.activeTab();
    QList<pid_t> shells;
    for (const TabState::Terminal& session : tab->terminals()) {
        ASSERT_TRUE(waitUntil([&] { return session->isIdle(); }, 15000));
        shells.append(shellOf(session));
        // Closing the tab must drop these actions before the shells end; one that still runs fails
        // the test.
        session->onExit = [] { FAIL() << "an exit action ran"; };
    }
    // One shell runs a command that ignores the hang-up.
    const TabState::Terminal busy = tab->terminals().first();
    // An ignored signal stays ignored across exec, so sleep ignores the hang-up too. exec also
    // keeps the process id, so the printed $$ is the pid of sleep. The single quotes leave $$ to
    // the inner sh.
    busy->terminal().sendInput("sh -c 'trap \"\" HUP; echo \"pid=$$.\"; exec sleep 300'\r");
    // The output may follow the prompt on its line (typed before the prompt came); the echoed command reads "pid=$$".
    static const QRegularExpression printedPid(QStringLiteral("pid=(\\d+)\\."));
    pid_t command = 0;
    ASSERT_TRUE(waitUntil([&] {
        const QRegularExpressionMatch match = printedPid.match(screenOf(*busy));
        if (match.hasMatch())
            command = match.captured(1).toInt();
        return command > 0;
    }, 15000)) << screenOf(*busy).toStdString();

    window.closeTab(tab->id());
    EXPECT_EQ(window.tabs().size(), 1);
    // The local busy still holds its session, so that shell has to be ended by closing the tab and
    // not by the session's destruction.
    EXPECT_TRUE(waitUntil([&] { return ended(shells[0]) && ended(shells[1]); }, 15000));
    // The command ignores the hang-up, so ending it takes a stronger step than the one that ends
    // an idle shell.
    EXPECT_TRUE(waitUntil([&] { return ended(command); }, 15000)) << "the command outlived its tab";
}

TEST_F(TerminalsTest, PaneMovesAreTypedIntoAnIdleShell)
{
    WindowState window(f);
    window.newTerminal();
    const TabState::Terminal session = window.activeTab()->terminal();
    // The shell must be past its profile, or a profile command could make it look busy in the
    // steps below.
    ASSERT_TRUE(startShell(*session)) << screenOf(*session).toStdString();
    ASSERT_EQ(session->currentDirectory(), f);
    TerminalFollow follow(window);
    EXPECT_FALSE(follow.isWaiting());

    const TabState::Pane pane = window.activeTab()->activePane();
    pane->navigate(f + QStringLiteral("/app"));
    // Typed at once when idle; a login shell still busy with its profile gets it on the next pass.
    ASSERT_TRUE(waitUntil([&] { return !follow.isWaiting(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return follow.folders().value(session->id()) == f + QStringLiteral("/app"); }, 3000));
    ASSERT_TRUE(waitUntil([&] { return session->currentDirectory() == f + QStringLiteral("/app"); }));
    EXPECT_TRUE(waitUntil([&] { return screenOf(*session).contains(QStringLiteral(" cd app")); }))
        << screenOf(*session).toStdString();

    // A busy shell: three moves end in one change of folder, to the last.
    session->terminal().sendInput("sleep 3\r");
    // The moves must come while sleep runs; sent earlier, the first could be typed straight away.
    ASSERT_TRUE(waitUntil([&] { return !session->isIdle(); }));
    pane->navigate(g);
    pane->navigate(h);
    pane->navigate(f);
    EXPECT_TRUE(follow.isWaiting());
    // A later move replaces the pending one, so G and H are forgotten and F remains. The shell is
    // still in F/app, so there is a change left to type.
    EXPECT_EQ(follow.pending(), f);
    ASSERT_TRUE(waitUntil([&] { return !follow.isWaiting(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return session->currentDirectory() == f; }));
    // G was passed over while the shell was busy, so its path must not show up on the screen.
    EXPECT_FALSE(screenOf(*session).contains(g));

    // Half a command on the line: the move waits until Control-U.
    session->terminal().sendInput("echo x");
    pane->navigate(g);
    drainEvents(1200);
    EXPECT_TRUE(follow.isWaiting());
    // Control-U empties the line, and the waiting move can then be typed.
    session->terminal().sendInput("\x15");
    ASSERT_TRUE(waitUntil([&] { return !follow.isWaiting(); }, 3000));
    ASSERT_TRUE(waitUntil([&] { return session->currentDirectory() == g; }));
}

TEST_F(TerminalsTest, ListingsAndSessionsThatDontFollowCancelAMove)
{
    WindowState window(f);
    window.newTerminal();
    const TabState::Terminal session = window.activeTab()->terminal();
    ASSERT_TRUE(startShell(*session)) << screenOf(*session).toStdString();
    ASSERT_EQ(session->currentDirectory(), f);
    TerminalFollow follow(window);
    const TabState::Pane pane = window.activeTab()->activePane();

    // Keeps the shell busy so that the move to G is left waiting and there is something to cancel.
    session->terminal().sendInput("sleep 3\r");
    ASSERT_TRUE(waitUntil([&] { return !session->isIdle(); }));
    pane->navigate(g);
    EXPECT_TRUE(follow.isWaiting());
    // The trash is a listing and not a folder a shell could change to, so paneMoved() drops the
    // pending move.
    pane->setListing(Listing{Listing::Kind::trash()});
    follow.paneMoved(*session);
    EXPECT_FALSE(follow.isWaiting());
    pane->setListing(std::nullopt);

    // A session that does not follow leaves no move waiting, even though its shell may still be
    // busy.
    session->setFollowsPane(false);
    pane->navigate(h);
    EXPECT_FALSE(follow.isWaiting());
    // Following again: moved at once when idle.
    session->setFollowsPane(true);
    ASSERT_TRUE(waitUntil([&] { return session->isIdle(); }, 10000));
    // Turning following back on does not move the pane, so the test reports the move itself; the
    // pane has been on H since the step above.
    follow.paneMoved(*session);
    ASSERT_TRUE(waitUntil([&] { return session->currentDirectory() == h; }));

    // Already there: nothing typed, nothing waits.
    session->terminal().sendInput("echo typed");
    follow.paneMoved(*session);
    EXPECT_FALSE(follow.isWaiting());
    session->terminal().sendInput("\x15");
}
