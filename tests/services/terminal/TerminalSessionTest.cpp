/*
 * Drives real shells through terminal sessions and checks their environment, folder, idle state,
 * size, colours and end, along with static helpers that need no shell. Input goes in through
 * sendInput or changeDirectory, and what the shell makes of it comes back later, so those checks
 * poll with waitUntil and read the screen or the session's state. What the terminal itself tracks,
 * such as whether the line has input, is checked right after the call. SHELL and HOME belong to
 * the whole process, so a test sets them before it creates the session and they are put back
 * afterwards.
 */
#include "services/terminal/TerminalSession.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"

#include "EventLoop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs the sessions of a test with a plain POSIX shell.
class SessionShell : public ::testing::Test {
protected:
    // Runs before the test body, so a session made there already finds the replaced SHELL.
    void SetUp() override
    {
        m_shell = qgetenv("SHELL");
        // Kept apart from the value because qgetenv returns an empty array both for an unset and
        // for an empty variable, and TearDown must restore the right one of the two.
        m_hadShell = qEnvironmentVariableIsSet("SHELL");
        qputenv("SHELL", "/bin/sh");
    }
    void TearDown() override
    {
        if (m_hadShell)
            qputenv("SHELL", m_shell);
        else
            qunsetenv("SHELL");
    }

    static QString screenText(const TerminalSession& session)
    {
        const TerminalScreen& screen = session.terminal().screen();
        QStringList lines;
        // Lines that have scrolled off have negative numbers, the oldest first. With 3 of them and
        // 24 rows this runs from -3 to 23, so output is found even after it left the visible
        // screen.
        for (int line = -screen.scrollbackCount(); line < screen.rows(); ++line)
            lines.append(screen.text(line));
        return lines.join(u'\n');
    }

    // Types a command as the user would and waits for the prompt to return.
    static void typeCommand(TerminalSession& session, const QByteArray& command)
    {
        // A carriage return is what the Return key sends. Nothing here waits, so a caller has to
        // poll for the command's effect.
        session.terminal().sendInput(command + "\r");
    }

private:
    QByteArray m_shell;
    bool m_hadShell = false;
};

QString canonical(const QString& path)
{
    // Resolves symbolic links, because a temporary folder may be reached through one while the
    // shell's folder is compared in its resolved form. The folder must exist: canonicalPath gives
    // an empty string otherwise.
    return QDir(path).canonicalPath();
}

} // namespace

TEST(TerminalSessionEnvironment, SetsTheTerminalAndKeepsAnInheritedLanguage)
{
    QProcessEnvironment inherited;
    inherited.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    inherited.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    inherited.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("other"));
    // The value has an equals sign of its own; the entry must come out whole as "KEEP=a=b".
    inherited.insert(QStringLiteral("KEEP"), QStringLiteral("a=b"));
    const QStringList environment = TerminalSession::environment(inherited);
    EXPECT_TRUE(environment.contains(QStringLiteral("TERM=xterm-256color")));
    EXPECT_TRUE(environment.contains(QStringLiteral("COLORTERM=truecolor")));
    EXPECT_TRUE(environment.contains(QStringLiteral("TERM_PROGRAM=Tollin")));
    EXPECT_TRUE(environment.contains(QStringLiteral("LANG=de_DE.UTF-8")));
    EXPECT_TRUE(environment.contains(QStringLiteral("KEEP=a=b")));
    // The inherited value has to be replaced, not followed by a second TERM entry, as it would
    // then be up to each program which one it takes.
    EXPECT_FALSE(environment.contains(QStringLiteral("TERM=dumb")));

    QProcessEnvironment emptyLanguage;
    // Set but empty still counts as set, so no default locale is put in its place.
    emptyLanguage.insert(QStringLiteral("LANG"), QString());
    EXPECT_TRUE(TerminalSession::environment(emptyLanguage).contains(QStringLiteral("LANG=")));

    // Without LANG: a UTF-8 locale the machine has.
    const QStringList added = TerminalSession::environment(QProcessEnvironment());
    // Which of the two is added depends on the locales installed, so either one passes.
    EXPECT_TRUE(added.contains(QStringLiteral("LANG=en_US.UTF-8")) || added.contains(QStringLiteral("LANG=C.UTF-8")));
}

TEST(TerminalSessionEnvironment, TheShellIsSHELLElseTheLoginShell)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/dash"));
    EXPECT_EQ(TerminalSession::shell(environment), QStringLiteral("/bin/dash"));
    environment.insert(QStringLiteral("SHELL"), QString());
    // An empty SHELL is handed back as it is. The login shell is the answer just for an
    // environment without the variable.
    EXPECT_EQ(TerminalSession::shell(environment), QString());
    const QString login = TerminalSession::shell(QProcessEnvironment());
    EXPECT_TRUE(login.startsWith(u'/')) << login.toStdString();
    EXPECT_TRUE(QFileInfo(login).isExecutable()) << login.toStdString();
}

TEST_F(SessionShell, StartsALoginShellInTheFolderWithItsEnvironment)
{
    QTemporaryDir folder;
    TerminalSession session(folder.path());
    EXPECT_FALSE(session.id().isNull());
    EXPECT_TRUE(session.followsPane());
    // The size a session starts with, before a view has given it a frame.
    EXPECT_EQ(session.terminal().frameSize(), QSize(640, 240));
    ASSERT_NE(session.terminal().process(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return session.currentDirectory() == canonical(folder.path()); }, 15000));

    // The child has its folder before it runs the shell: wait for the shell's own arguments.
    const pid_t pid = session.terminal().process()->pid();
    // /proc gives the arguments with a NUL after each one. Between the fork and the start of the
    // shell it still shows those of this test program, hence the polling. A file that cannot be
    // opened counts as empty.
    const auto arguments = [pid] {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The length is explicit because of the NULs inside: 7 bytes of "/bin/sh", a NUL, 2 of "-l"
    // and a NUL make 11.
    EXPECT_TRUE(waitUntil([&] { return arguments() == QByteArray("/bin/sh\0-l\0", 11); }, 15000)) << arguments().toStdString();

    // The screen also shows the command as typed, with the variable names in it. The expanded
    // values can therefore come only from the shell's output.
    typeCommand(session, "echo \"[$TERM|$COLORTERM|$TERM_PROGRAM]\"");
    ASSERT_TRUE(waitUntil([&] { return screenText(session).contains(QStringLiteral("[xterm-256color|truecolor|Tollin]")); }, 15000))
        << screenText(session).toStdString();
}

// Return, newline, Control-C and Control-U as the last byte leave the line without input; other
// bytes leave it with some. This is a rule about bytes, not an editor: "a" followed by DEL still
// counts as input though the line is empty again, and so does the Up arrow, whose sequence ends in
// "A".
TEST_F(SessionShell, TheLastTypedByteDecidesWhetherTheLineHasInput)
{
    struct Case {
        QByteArray typed;
        bool hasInput;
    };
    const Case cases[] = {
        {"ls", true},          {"ls\r", false},      {"ls\x03", false}, {"ls\x15", false},
        {"a\x7f", true},       {"\x1b[A", true},     {"paste\n", false},
    };
    // One session serves all the rows, so each starts from the state the one before it left.
    TerminalSession session(QDir::tempPath());
    for (const Case& c : cases) {
        session.terminal().sendInput(c.typed);
        EXPECT_EQ(session.terminal().lineHasInput(), c.hasInput) << c.typed.toStdString();
    }
    session.terminal().sendInput("x");
    // No bytes means no last byte, so the state set by "x" has to stay.
    session.terminal().sendInput({});
    EXPECT_TRUE(session.terminal().lineHasInput());
    session.terminal().sendInput("\x03");
}

TEST_F(SessionShell, IgnoresFramesSmallerThanEightyByForty)
{
    TerminalSession session(QDir::tempPath());
    TerminalEmulator& terminal = session.terminal();
    const int columns = terminal.screen().columns();
    const int rows = terminal.screen().rows();
    // Each of these two frames is too small in one direction and ample in the other. Either is
    // enough to have the whole frame ignored; it is not clamped to the limit.
    terminal.setFrameSize(QSize(60, 400));
    terminal.setFrameSize(QSize(800, 30));
    EXPECT_EQ(terminal.frameSize(), QSize(640, 240));
    EXPECT_EQ(terminal.screen().columns(), columns);
    EXPECT_EQ(terminal.screen().rows(), rows);
    // The limit itself is accepted.
    terminal.setFrameSize(QSize(80, 40));
    EXPECT_EQ(terminal.frameSize(), QSize(80, 40));
    EXPECT_LT(terminal.screen().columns(), columns);

    // The shell is told the new size.
    terminal.setFrameSize(QSize(700, 300));
    typeCommand(session, "stty size");
    // stty prints the rows first and then the columns, so the numbers go in that order.
    const QString expected = QStringLiteral("%1 %2").arg(terminal.screen().rows()).arg(terminal.screen().columns());
    EXPECT_TRUE(waitUntil([&] { return screenText(session).contains(expected); })) << screenText(session).toStdString();
}

TEST_F(SessionShell, AppliesThePaletteOfTheTheme)
{
    TerminalSession session(QDir::tempPath());
    Palette palette;
    palette.colors.insert(ColorToken::background, RGBA{0.1, 0.2, 0.3, 1});
    palette.colors.insert(ColorToken::text, RGBA{0.9, 0.9, 0.9, 1});
    // Half transparent, to tell apart the two uses of the accent: the caret keeps its 0.5 while
    // the selection sets its own opacity.
    palette.colors.insert(ColorToken::accent, RGBA{1, 0.5, 0, 0.5});
    for (int i = 0; i < 16; ++i)
        palette.ansi.append(RGBA{1, 0.5, 0, 1});
    session.applyTheme(palette);
    const TerminalEmulator& terminal = session.terminal();
    EXPECT_EQ(terminal.backgroundColor(), QColor::fromRgbF(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(terminal.caretColor(), QColor::fromRgbF(1, 0.5f, 0, 0.5f));
    // The selection is the accent at 30%, whatever the accent's own opacity.
    EXPECT_NEAR(terminal.selectedTextBackgroundColor().alphaF(), 0.3, 0.01);
    EXPECT_EQ(terminal.selectedTextBackgroundColor().red(), 255);
    // Channels are scaled to 16 bits and cut, not rounded: 0.5 × 65535 = 32767.5 becomes 32767.
    EXPECT_EQ(terminal.standardColors()[3], QRgba64::fromRgba64(65535, 32767, 0, 65535));
    EXPECT_EQ(terminal.font().pixelSize(), 12);
    EXPECT_EQ(terminal.font().styleHint(), QFont::Monospace);

    // 15 terminal colours change everything but the 16 standard colours.
    Palette fifteen = palette;
    fifteen.colors.insert(ColorToken::text, RGBA{0, 0, 0, 1});
    // One short of 16, so the whole list is passed over. Entry 3 stays orange below although this
    // list offers a blue for it.
    fifteen.ansi = QList<RGBA>(15, RGBA{0, 0, 1, 1});
    session.applyTheme(fifteen);
    // The text colour of the same palette did arrive, so a short list does not hold up the other
    // colours.
    EXPECT_EQ(terminal.foregroundColor(), QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(terminal.standardColors()[3], QRgba64::fromRgba64(65535, 32767, 0, 65535));

    // A palette without colours paints magenta.
    session.applyTheme(Palette{});
    const QColor magenta = QColor::fromRgbF(1, 0, 1);
    EXPECT_EQ(terminal.backgroundColor(), magenta);
    EXPECT_EQ(terminal.foregroundColor(), magenta);
    EXPECT_EQ(terminal.caretColor(), magenta);
}

TEST_F(SessionShell, TakesTheLightOrDarkPaletteByTheApplicationsAppearance)
{
    ThemeStore::shared();
    ApplicationAppearance& appearance = ApplicationAppearance::shared();
    // The appearance belongs to the whole application, so it is remembered here and put back at
    // the end for the tests that follow.
    const auto before = appearance.appearance();
    TerminalSession session(QDir::tempPath());
    for (const bool dark : {false, true}) {
        appearance.setAppearance(dark ? ApplicationAppearance::Appearance::dark : ApplicationAppearance::Appearance::light);
        // Without an argument the palette is chosen by the current appearance. It is called after
        // each change, so the test does not rely on the session noticing the change by itself.
        session.applyTheme();
        const RGBA expected = (dark ? ThemeStore::active().dark : ThemeStore::active().light).colors.value(ColorToken::background);
        EXPECT_EQ(session.terminal().backgroundColor(),
                  QColor::fromRgbF(float(expected.red), float(expected.green), float(expected.blue), float(expected.alpha)))
            << dark;
    }
    appearance.setAppearance(before);
}

TEST_F(SessionShell, FollowsTheShellsFolderAndBusyness)
{
    QTemporaryDir folder;
    // The space in the name forces the typed path to be quoted.
    QDir(folder.path()).mkdir(QStringLiteral("sub dir"));
    TerminalSession session(folder.path());
    // Idle holds from the fork on; the shell's own folder comes once the child has entered it.
    ASSERT_TRUE(waitUntil([&] { return session.isIdle() && session.currentDirectory() == canonical(folder.path()); }, 15000));

    // A typed change of folder goes straight to the shell: the line stays as it was.
    session.changeDirectory(folder.path() + QStringLiteral("/sub dir"));
    EXPECT_FALSE(session.terminal().lineHasInput());
    ASSERT_TRUE(waitUntil([&] { return session.currentDirectory() == canonical(folder.path() + QStringLiteral("/sub dir")); }, 15000));
    // The folder is typed relative to the current one, that being the shortest form, and in quotes
    // for its space.
    EXPECT_TRUE(waitUntil([&] { return screenText(session).contains(QStringLiteral(" cd 'sub dir'")); }, 15000))
        << screenText(session).toStdString();

    typeCommand(session, "sleep 3");
    // Busy has to be seen first. Right after the command is sent the session may still look idle,
    // and a wait for idle alone would end before sleep began. Three seconds leave the polling time
    // to catch it.
    ASSERT_TRUE(waitUntil([&] { return !session.isIdle(); }, 15000));
    EXPECT_TRUE(waitUntil([&] { return session.isIdle(); }, 15000));

    session.terminal().sendInput("echo half");
    // No command is running, but a half-typed line also makes the session not idle, as anything
    // typed now would be added to it.
    EXPECT_FALSE(session.isIdle());
    session.terminal().sendInput("\x15");
    EXPECT_TRUE(session.isIdle());
}

TEST_F(SessionShell, NeverTypesAFolderWhosePathHoldsAControlCharacter)
{
    // Bash's line editor leaves the terminal's signals and flow control on:
    // Control-C, Control-\ and Control-Z would cut the line, Control-S stop the output.
    qputenv("SHELL", "/bin/bash");
    QTemporaryDir home;
    // A login bash reads this file from HOME. It gives a plain prompt and keeps the start files of
    // the real home folder out of the test.
    QFile profile(home.path() + QStringLiteral("/.bash_profile"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("PS1='$ '\n");
    profile.close();
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QTemporaryDir folder;
    const QString root = canonical(folder.path());
    TerminalSession session(root);
    // The session has taken its environment by now, so HOME can go back while the shell is still
    // starting.
    qputenv("HOME", oldHome);
    ASSERT_TRUE(waitUntil([&] { return session.isIdle() && session.currentDirectory() == root; }, 15000));

    // The C0 controls, DEL, and the C1 controls, which the terminal obeys
    // as their escape forms (U+009B starts a control sequence).
    QList<char16_t> controls{0x7F};
    for (char16_t code = 0; code < 0x20; ++code)
        controls.append(code);
    for (char16_t code = 0x80; code < 0xA0; ++code)
        controls.append(code);
    for (const char16_t control : controls) {
        // A name that runs a command when its tail reaches the shell as a line of its own.
        const QString name = u'q' + QChar(control) + QStringLiteral("touch MARK") + QString::number(int(control)) + QStringLiteral(" #");
        // The last name is harmless, so a refusal shows that the whole path is looked at and not
        // just its end.
        const QString target = root + u'/' + name + QStringLiteral("/inner");
        // A file name cannot contain NUL, so that folder is not created, but the path must be
        // refused all the same.
        if (control != 0) {
            ASSERT_EQ(::mkdir(Paths::encoded(Paths::parent(target)).constData(), 0700), 0);
            ASSERT_EQ(::mkdir(Paths::encoded(target).constData(), 0700), 0);
        }
        const std::expected<void, Error> typed = session.changeDirectory(target);
        ASSERT_FALSE(typed) << int(control);
        // Names just the last part of the path, which here holds no control character itself.
        EXPECT_EQ(typed.error().message, QStringLiteral("can’t cd to “inner”: its path holds a control character"));
        // Nor in the last name, nor through the home folder's "~" form.
        qputenv("HOME", QFile::encodeName(Paths::parent(target)));
        EXPECT_FALSE(session.changeDirectory(Paths::parent(target))) << int(control);
        qputenv("HOME", oldHome);
    }
    // The split quotes keep the echoed command from containing "finished", so that word is the
    // shell's output. Once it is there, anything typed earlier would be on the screen too, which
    // gives the checks for its absence their meaning.
    typeCommand(session, "echo 'fin''ished'");
    ASSERT_TRUE(waitUntil([&] { return screenText(session).contains(QStringLiteral("finished")); }, 15000))
        << screenText(session).toStdString();
    EXPECT_EQ(session.currentDirectory(), root);
    EXPECT_FALSE(screenText(session).contains(QStringLiteral(" cd "))) << screenText(session).toStdString();
    EXPECT_TRUE(QDir(root).entryList({QStringLiteral("MARK*")}).isEmpty());

    // The last name is named as the terminal echoes it.
    EXPECT_EQ(session.changeDirectory(root + QStringLiteral("/a\tb\x7F\x1c") + QChar(0x9B) + QChar(0x80)).error().message,
              QStringLiteral("can’t cd to “a^Ib^?^\\M-^[M-^@”: its path holds a control character"));
    // Other names are typed as before.
    EXPECT_TRUE(QDir(root).mkdir(QStringLiteral("Café")));
    // The é is U+00E9, above the last C1 control at U+009F, so the name is not refused.
    EXPECT_TRUE(session.changeDirectory(root + QStringLiteral("/Café")));
    EXPECT_TRUE(waitUntil([&] { return session.currentDirectory() == root + QStringLiteral("/Café"); }, 15000));
}

TEST_F(SessionShell, RunsItsExitActionOnTheMainThreadWhenTheShellEnds)
{
    TerminalSession session(QDir::tempPath());
    int exits = 0;
    session.onExit = [&] { ++exits; };
    typeCommand(session, "exit");
    ASSERT_TRUE(waitUntil([&] { return exits == 1; }, 15000));
    // An ended session has no process, so users of the pointer must expect null.
    EXPECT_EQ(session.terminal().process(), nullptr);
    EXPECT_EQ(session.currentDirectory(), std::nullopt);
    // An ended shell cannot take a command, so the session does not count as idle even though
    // nothing runs.
    EXPECT_FALSE(session.isIdle());
    session.changeDirectory(QStringLiteral("/"));   // writes nothing, fails nothing
}

TEST(TerminalSessionPath, PicksTheShortestFormOfTheTarget)
{
    const QByteArray home = qgetenv("HOME");
    // Fixed so that the "~" forms below do not depend on who runs the test.
    qputenv("HOME", "/Users/me");
    struct Case {
        // Without a known current folder there is no relative form to consider.
        std::optional<QString> from;
        QString to;
        QString expected;
    };
    // The relative, "~" and absolute forms compete by length. From /Users/me/a to /Users/me/b,
    // "~/b" with 3 characters beats "../b" with 4. From /x/y to /x/z both "../z" and "/x/z" have
    // 4, and the absolute form wins the tie. The "./" before a leading "-" counts: "./-x/y" is as
    // long as "~/-x/y", and the latter is taken. A quote inside a name closes the quoting, is
    // escaped, and opens it again. The last row splits its literals because the hex escape would
    // otherwise swallow the "b".
    const Case cases[] = {
        {QStringLiteral("/Users/me/Projects"), QStringLiteral("/Users/me/Projects/app"), QStringLiteral("app")},
        {QStringLiteral("/Users/me/Projects/app/src"), QStringLiteral("/Users/me/Projects"), QStringLiteral("../..")},
        {QStringLiteral("/Users/me/a"), QStringLiteral("/Users/me/b"), QStringLiteral("~/b")},
        {QStringLiteral("/Users/me/a/b/c"), QStringLiteral("/Users/me/x"), QStringLiteral("~/x")},
        {QStringLiteral("/tmp"), QStringLiteral("/Users/me"), QStringLiteral("~")},
        {QStringLiteral("/Users/me"), QStringLiteral("/Users/me/My Files"), QStringLiteral("'My Files'")},
        {QStringLiteral("/srv/a"), QStringLiteral("/srv/b"), QStringLiteral("../b")},
        {QStringLiteral("/x/y"), QStringLiteral("/x/z"), QStringLiteral("/x/z")},
        {QStringLiteral("/Users/me"), QStringLiteral("/"), QStringLiteral("/")},
        {std::nullopt, QStringLiteral("/Volumes/Data/Team's"), QStringLiteral("'/Volumes/Data/Team'\\''s'")},
        // Already there: never the empty relative path.
        {QStringLiteral("/srv/data"), QStringLiteral("/srv/data"), QStringLiteral("/srv/data")},
        {QStringLiteral("/srv"), QStringLiteral("/srv/Café"), QStringLiteral("Café")},
        {QStringLiteral("/srv"), QStringLiteral("/srv/a$b&c"), QStringLiteral("'a$b&c'")},
        {QStringLiteral("/srv"), QStringLiteral("/srv/日本"), QStringLiteral("日本")},
        // A name can't become an option or another user's home folder.
        {QStringLiteral("/srv"), QStringLiteral("/srv/-rf"), QStringLiteral("./-rf")},
        {QStringLiteral("/srv"), QStringLiteral("/srv/~root"), QStringLiteral("./~root")},
        {QStringLiteral("/Users/me"), QStringLiteral("/Users/me/-x/y"), QStringLiteral("~/-x/y")},
        // Quoted as any other character; typing refuses it (above).
        {QStringLiteral("/srv"), QStringLiteral("/srv/a\x03" "b"), QStringLiteral("'a\x03" "b'")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalSession::shortestPath(c.to, c.from), c.expected) << c.to.toStdString();
    qputenv("HOME", home);
}
