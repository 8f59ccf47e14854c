#include "model/window/Workspaces.h"

#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/terminal/TerminalSession.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

QByteArray workspacesFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeWorkspacesFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

Session oneTabSession(const QString& folder)
{
    Session session;
    session.tabs = {Session::Tab{folder, std::nullopt, false, std::nullopt, std::nullopt}};
    return session;
}

QStringList workspaceNames(const Workspaces& store)
{
    QStringList names;
    for (const Workspaces::Workspace& workspace : store.all())
        names << workspace.name;
    return names;
}

QStringList setAsideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("workspaces.json.corrupt-*")}, QDir::Files);
}

class WorkspacesTest : public ::testing::Test {
protected:
    QString file() const { return tree.path(QStringLiteral("data/workspaces.json")); }
    const Toasts::Toast& lastToast() const { return Toasts::shared().items().last(); }

    TempTree tree{QStringLiteral("A/\nB/\nC/\nProjects/")};
};

} // namespace

TEST_F(WorkspacesTest, SavingReplacesTheSameNameInAnyCaseAndSortsByName)
{
    Workspaces store(file());
    EXPECT_TRUE(store.all().isEmpty());
    for (const char* name : {"Project 10", "work", "project 2", "Alpha"})
        store.save({QString::fromUtf8(name), oneTabSession(tree.path(QStringLiteral("A")))});
    store.save({QStringLiteral("Work"), oneTabSession(tree.path(QStringLiteral("B")))});
    EXPECT_EQ(workspaceNames(store), (QStringList{"Alpha", "project 2", "Project 10", "Work"}));
    EXPECT_EQ(store.all().last().session, oneTabSession(tree.path(QStringLiteral("B"))));

    // The file holds the list in order, and reads back equal.
    EXPECT_TRUE(workspacesFileBytes(file()).startsWith(R"([{"name":"Alpha","session":{)"));
    EXPECT_EQ(Workspaces(file()).all(), store.all());

    // Deleting compares exactly, and writes even when nothing went.
    QFile::remove(file());
    store.deleteWorkspace(QStringLiteral("work"));
    EXPECT_EQ(store.all().size(), 4);
    EXPECT_TRUE(QFile::exists(file()));
    store.deleteWorkspace(QStringLiteral("Work"));
    EXPECT_EQ(workspaceNames(Workspaces(file())), (QStringList{"Alpha", "project 2", "Project 10"}));
    EXPECT_TRUE(setAsideFiles(tree.path(QStringLiteral("data"))).isEmpty());
}

// A file that cannot be decoded loads as an empty list, and is kept aside
// before the next write replaces it.
TEST_F(WorkspacesTest, AnUndecodableFileIsSetAsideBeforeTheNextWrite)
{
    QDir().mkpath(tree.path(QStringLiteral("data")));
    const QByteArray valid = R"({"name":"Good","session":{"tabs":[{"left":"/","rightIsActive":false}],"selected":0,"showPreview":false}})";
    const QByteArray cases[] = {
        "not json",
        R"({"name":"x"})",
        "[" + valid + R"(,{"name":"Bad"}])",
        "[" + valid + R"(,{"session":{}}])",
    };
    for (const QByteArray& bytes : cases) {
        QDir data(tree.path(QStringLiteral("data")));
        for (const QString& name : setAsideFiles(data.path()))
            data.remove(name);
        writeWorkspacesFile(file(), bytes);
        Workspaces store(file());
        EXPECT_TRUE(store.all().isEmpty()) << bytes.toStdString();
        store.save({QStringLiteral("New"), oneTabSession(QStringLiteral("/"))});
        EXPECT_EQ(workspaceNames(Workspaces(file())), QStringList{"New"});
        const QStringList aside = setAsideFiles(data.path());
        ASSERT_EQ(aside.size(), 1) << bytes.toStdString();
        EXPECT_EQ(workspacesFileBytes(data.filePath(aside.first())), bytes);
        // Set aside once: later writes replace the file.
        store.save({QStringLiteral("Newer"), oneTabSession(QStringLiteral("/"))});
        EXPECT_EQ(setAsideFiles(data.path()).size(), 1);
    }

    // A valid file with an entry of unknown keys loads it, ignoring them.
    writeWorkspacesFile(file(), "[" + valid.chopped(1) + R"(,"extra":1}])");
    EXPECT_EQ(workspaceNames(Workspaces(file())), QStringList{"Good"});
}

TEST_F(WorkspacesTest, SaveCurrentAsksForANameInTheFrontWindow)
{
    Workspaces store(file());
    WindowState window(tree.path(QStringLiteral("Projects")));
    Windows::registerWindow(&window);

    const struct {
        int tabs;
        int button;
        QString typed;
        std::optional<QString> saved;
    } cases[] = {
        {1, 1, QStringLiteral("  Daily \n"), QStringLiteral("Daily")},
        {3, 1, QStringLiteral("   "), std::nullopt},
        {3, 0, QStringLiteral("Cancelled"), std::nullopt},
        {3, 1, QString(), std::nullopt},
    };
    for (const auto& item : cases) {
        while (window.tabs().size() < item.tabs)
            window.newTab();
        window.selectTab(-(window.tabs().size() - 1)); // back to the first tab, on Projects
        store.setAll({});
        const qsizetype toasts = Toasts::shared().items().size();
        const Session before = window.session();

        store.saveCurrent(window);
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, QStringLiteral("Save Workspace"));
        const QString tabs = item.tabs == 1 ? QStringLiteral("tab") : QString::number(item.tabs) + QStringLiteral(" tabs");
        EXPECT_EQ(dialog->message, QStringLiteral("Saves this window's ") + tabs
                                       + QStringLiteral(" and their panes. Open it again from the palette (Ctrl+K)."));
        EXPECT_EQ(dialog->symbol, QStringLiteral("square.stack"));
        ASSERT_TRUE(dialog->field);
        EXPECT_EQ(dialog->field->placeholder, QStringLiteral("Name"));
        EXPECT_EQ(dialog->field->text, QStringLiteral("Projects"));
        EXPECT_EQ(dialog->buttons, (QList<DialogButton>{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                                        {QStringLiteral("Save"), ButtonKind::primary, false}}));
        // What is saved is the layout at the call.
        window.newTab(tree.path(QStringLiteral("C")));
        dialog->answer(item.button, item.typed);
        drainEvents(50);
        if (item.saved) {
            ASSERT_EQ(store.all().size(), 1);
            EXPECT_EQ(store.all().first(), (Workspaces::Workspace{*item.saved, before}));
            EXPECT_EQ(lastToast().message, QStringLiteral("Saved workspace “Daily”"));
            EXPECT_EQ(lastToast().symbol, QStringLiteral("square.stack"));
            EXPECT_FALSE(lastToast().undo);
        } else {
            EXPECT_TRUE(store.all().isEmpty()) << item.typed.toStdString();
            EXPECT_EQ(Toasts::shared().items().size(), toasts);
        }
        window.closeTab();
    }
    Windows::unregisterWindow(&window);

    // No window to ask in: nothing is saved.
    store.saveCurrent(window);
    drainEvents(50);
    EXPECT_TRUE(store.all().isEmpty());
}

TEST_F(WorkspacesTest, OpeningIsOneUndoableStepWithAToast)
{
    Workspaces store(file());
    WindowState window(tree.path(QStringLiteral("A")));
    UndoManager undo;
    window.undoManager = &undo;
    window.newTab(tree.path(QStringLiteral("B")));
    window.setShowPreview(true);
    const Session before = window.session();

    Session layout = oneTabSession(tree.path(QStringLiteral("C")));
    layout.tabs.append(Session::Tab{tree.path(QStringLiteral("A")), tree.path(QStringLiteral("B")), true, std::nullopt, std::nullopt});
    layout.selected = 1;
    // The layout as a window that shows it reports it.
    WindowState shown(tree.path(QStringLiteral("A")));
    shown.restore(layout);
    const Session opened = shown.session();
    const int focus = window.listFocusRequest();
    store.open({QStringLiteral("Two"), layout}, window);
    EXPECT_EQ(window.session(), opened);
    EXPECT_EQ(window.listFocusRequest(), focus + 1);
    EXPECT_EQ(lastToast().message, QStringLiteral("Opened “Two”"));
    EXPECT_EQ(lastToast().symbol, QStringLiteral("square.stack"));
    EXPECT_TRUE(lastToast().undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Open Workspace"));
    EXPECT_TRUE(store.all().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));

    undo.undo();
    EXPECT_EQ(window.session(), before);
    EXPECT_FALSE(undo.canRedo());

    // A session without tabs changes nothing, yet counts as opened.
    undo.closeImplicitGroup();
    store.open({QStringLiteral("Empty"), Session{}}, window);
    EXPECT_EQ(window.session(), before);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Open Workspace"));
    EXPECT_EQ(lastToast().message, QStringLiteral("Opened “Empty”"));

    // Without an undo manager: applied, with a toast that offers no Undo.
    window.undoManager = nullptr;
    store.open({QStringLiteral("Two"), layout}, window);
    EXPECT_EQ(window.session(), opened);
    EXPECT_FALSE(lastToast().undo);
}

namespace {

// A zombie nobody collects counts as ended.
bool workspaceShellEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// Whether one of the shell's children runs the given program (read from every
// process's stat, which every kernel has, unlike the children lists).
bool shellRuns(pid_t shell, const QByteArray& program)
{
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!process.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After the name: state, then the parent's pid.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == shell && text.mid(open + 1, close - open - 1) == program)
            return true;
    }
    return false;
}

} // namespace

// The shells of the replaced tabs end; while one runs a command, opening asks first.
TEST_F(WorkspacesTest, OpeningEndsTheReplacedShellsAndAsksWhenOneIsBusy)
{
    // A known shell, whatever the environment's SHELL names (it may be empty or absent).
    const QByteArray savedShell = qgetenv("SHELL");
    const bool hadShell = qEnvironmentVariableIsSet("SHELL");
    qputenv("SHELL", "/bin/sh");
    const auto restoreShell = qScopeGuard([&] {
        if (hadShell)
            qputenv("SHELL", savedShell);
        else
            qunsetenv("SHELL");
    });
    Workspaces store(file());
    WindowState window(tree.path(QStringLiteral("A")));
    Windows::registerWindow(&window);
    window.newTerminal();
    const TabState::Terminal session = window.activeTab()->terminal();
    ASSERT_TRUE(waitUntil([&] { return session->isIdle(); }));
    const pid_t shell = session->terminal().process()->pid();
    // The shell's own start-up may run programs too: wait for the command itself.
    session->terminal().sendInput("sleep 300\r");
    ASSERT_TRUE(waitUntil([&] { return shellRuns(shell, "sleep"); }, 15000));
    ASSERT_FALSE(session->isIdle());

    const Workspaces::Workspace workspace{QStringLiteral("Elsewhere"), oneTabSession(tree.path(QStringLiteral("C")))};
    const QList<WindowState::Tab> tabs = window.tabs();
    for (const int button : {0, 1}) {
        store.open(workspace, window);
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, QStringLiteral("A command is still running"));
        EXPECT_EQ(dialog->buttons.size(), 2);
        EXPECT_EQ(window.tabs(), tabs);
        dialog->answer(button, {});
        if (button == 1)
            EXPECT_TRUE(waitUntil([&] { return window.tabs() != tabs; }));
        else
            drainEvents(100);
        EXPECT_EQ(window.tabs() == tabs, button == 0);
    }
    EXPECT_EQ(window.activeTab()->activePane()->url(), tree.path(QStringLiteral("C")));
    EXPECT_TRUE(waitUntil([&] { return workspaceShellEnded(shell); }, 15000));
}
