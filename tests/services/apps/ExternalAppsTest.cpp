// Outside editors and terminals, over desktop entries written into the test's
// own XDG data folder whose programs record how they were started.
#include "services/apps/ExternalApps.h"

#include "support/concurrency/ThreadPools.h"

#include "EventLoop.h"
#include "HeldPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeAppFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A program that records its working folder and arguments in `record`.
void writeRecorder(const QString& script, const QByteArray& record)
{
    writeAppFile(script, "#!/bin/sh\n{ pwd; printf '\\0'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"" + record
                             + ".part\"\nmv \"" + record + ".part\" \"" + record + "\"\n", true);
}

class ExternalAppsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work = new QTemporaryDir;
        const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        // Two known terminals (rows 3 and 5 of the list), one of our own, and
        // two known editors: one that takes a line, one that doesn't.
        const QList<std::pair<QString, QByteArray>> entries = {
            {QStringLiteral("org.kde.konsole.desktop"), "Konsole"},
            {QStringLiteral("kitty.desktop"), "kitty"},
            {QStringLiteral("tollin-own-terminal.desktop"), "Own Terminal"},
            {QStringLiteral("code.desktop"), "Visual Studio Code"},
            {QStringLiteral("jetbrains-fleet.desktop"), "Fleet"},
        };
        for (const auto& [id, name] : entries) {
            const QString recorder = work->filePath(id + QStringLiteral(".sh"));
            const QByteArray record = work->filePath(id + QStringLiteral(".txt")).toUtf8();
            writeRecorder(recorder, record);
            // Editors take files; terminals take nothing but their options.
            const bool editor = id == QStringLiteral("code.desktop") || id == QStringLiteral("jetbrains-fleet.desktop");
            const QByteArray files = editor ? " %F" : "";
            writeAppFile(data + QStringLiteral("/applications/") + id,
                      "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + recorder.toUtf8() + files + "\n");
        }
        // The terminals of last resort, as programs on PATH; the real ones,
        // if any, come after ours.
        for (const char* program : {"x-terminal-emulator", "xterm"}) {
            const QString name = QString::fromLatin1(program);
            const QByteArray record = work->filePath(name + QStringLiteral(".txt")).toUtf8();
            writeRecorder(work->filePath(QStringLiteral("bin/") + name), record);
        }
        savedPath = qgetenv("PATH");
        qputenv("PATH", work->filePath(QStringLiteral("bin")).toUtf8() + ':' + savedPath);
        waitUntil([] { return DesktopAppsReady(); }, 5000);
    }
    static void TearDownTestSuite()
    {
        qputenv("PATH", savedPath);
        delete work;
        work = nullptr;
    }
    static bool DesktopAppsReady()
    {
        ExternalApps::forget();
        return ExternalApps::installed(ExternalApps::Role::editor).size() == 2;
    }

    void SetUp() override
    {
        ExternalApps::forget();
        for (const QString& name : QDir(work->path()).entryList({QStringLiteral("*.txt")}))
            QFile::remove(work->filePath(name));
    }

    // The working folder and the arguments `id`'s program was started with.
    static QStringList launched(const QString& id)
    {
        const QString record = work->filePath(id + QStringLiteral(".txt"));
        if (!waitUntil([&] { return QFileInfo::exists(record); }, 10000))
            return {QStringLiteral("(not started)")};
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList fields = QString::fromUtf8(file.readAll()).split(QChar(0));
        fields.removeLast();
        QFile::remove(record);
        if (!fields.isEmpty())
            fields[0] = fields[0].trimmed();
        return fields;
    }
    static ExternalApps::App app(const QString& id)
    {
        for (const ExternalApps::Role role : {ExternalApps::Role::editor, ExternalApps::Role::terminal}) {
            for (const ExternalApps::App& candidate : ExternalApps::installed(role))
                if (candidate.id == id)
                    return candidate;
        }
        return {id, id, {}};
    }

    static inline QTemporaryDir* work = nullptr;
    static inline QByteArray savedPath;
};

QStringList ids(const QList<ExternalApps::App>& apps)
{
    QStringList result;
    for (const ExternalApps::App& app : apps)
        result.append(app.id);
    return result;
}

} // namespace

TEST_F(ExternalAppsTest, InstalledAppsComeInTheKnownOrderAndTheFirstIsChosen)
{
    EXPECT_EQ(ids(ExternalApps::installed(ExternalApps::Role::terminal)),
              (QStringList{QStringLiteral("org.kde.konsole.desktop"), QStringLiteral("kitty.desktop"),
                           QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}));
    EXPECT_EQ(ids(ExternalApps::installed(ExternalApps::Role::editor)),
              (QStringList{QStringLiteral("code.desktop"), QStringLiteral("jetbrains-fleet.desktop")}));
    const std::optional<ExternalApps::App> terminal = ExternalApps::chosen(ExternalApps::Role::terminal);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->id, QStringLiteral("org.kde.konsole.desktop"));
    EXPECT_EQ(terminal->name, QStringLiteral("Konsole"));
    EXPECT_TRUE(terminal->url.endsWith(QStringLiteral("/applications/org.kde.konsole.desktop")));
    // Looked up ahead on the pool (as at start-up), the choice is the same.
    ExternalApps::forget();
    ExternalApps::prepare();
    const std::optional<ExternalApps::App> editor = ExternalApps::chosen(ExternalApps::Role::editor);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->id, QStringLiteral("code.desktop"));
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->id, QStringLiteral("org.kde.konsole.desktop"));
}

TEST_F(ExternalAppsTest, AnswersAreKnownOnlyOnceTheLookUpHasEnded)
{
    ExternalApps::forget();
    EXPECT_TRUE(ExternalApps::isKnown(ExternalApps::Role::editor)); // nothing started: `chosen` looks up itself
    // Every pool thread busy: the look-up waits behind them.
    HeldPool held(ThreadPools::Pool::shared);
    ExternalApps::prepare();
    EXPECT_FALSE(ExternalApps::isKnown(ExternalApps::Role::editor));
    EXPECT_FALSE(ExternalApps::isKnown(ExternalApps::Role::terminal));
    held.release();
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::editor)->id, QStringLiteral("code.desktop"));
    EXPECT_TRUE(ExternalApps::isKnown(ExternalApps::Role::editor));
    held.pool().waitForDone();
    EXPECT_TRUE(ExternalApps::isKnown(ExternalApps::Role::terminal));
}

TEST_F(ExternalAppsTest, TheStoredChoiceIsCheckedOnceAndRememberedUntilChosenAgain)
{
    // An installed application outside the known list is used when chosen.
    ExternalApps::stored().terminalApp.set(QStringLiteral("tollin-own-terminal.desktop"));
    ASSERT_TRUE(ExternalApps::chosen(ExternalApps::Role::terminal));
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->name, QStringLiteral("Own Terminal"));
    // The answer holds for the process, whatever the stored key says later.
    ExternalApps::stored().terminalApp.set(QStringLiteral("kitty.desktop"));
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->id, QStringLiteral("tollin-own-terminal.desktop"));

    // A stored application that is gone falls back to the first known one; the key stays.
    ExternalApps::forget();
    ExternalApps::stored().terminalApp.set(QStringLiteral("tollin-gone.desktop"));
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->id, QStringLiteral("org.kde.konsole.desktop"));
    EXPECT_EQ(ExternalApps::stored().terminalApp.value(), QStringLiteral("tollin-gone.desktop"));

    // Choosing answers at once and is stored.
    ExternalApps::choose(app(QStringLiteral("kitty.desktop")), ExternalApps::Role::terminal);
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->id, QStringLiteral("kitty.desktop"));
    EXPECT_EQ(ExternalApps::stored().terminalApp.value(), QStringLiteral("kitty.desktop"));
}

TEST_F(ExternalAppsTest, TerminalsOpenInTheFolderInTheirOwnForm)
{
    QTemporaryDir temporary;
    // Quotes, a command substitution, a leading "-", a line feed and a carriage return: all arrive as they are.
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("-a 'b' \"c\" $(touch pwned) & d\ne\rf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString real = QDir(folder).canonicalPath();

    ExternalApps::open({folder}, ExternalApps::Role::terminal);
    EXPECT_EQ(launched(QStringLiteral("org.kde.konsole.desktop")), (QStringList{real, QStringLiteral("--workdir"), folder}));

    ExternalApps::choose(app(QStringLiteral("kitty.desktop")), ExternalApps::Role::terminal);
    ExternalApps::open({folder}, ExternalApps::Role::terminal);
    EXPECT_EQ(launched(QStringLiteral("kitty.desktop")), (QStringList{real, QStringLiteral("--directory"), folder}));

    // A terminal outside the list starts in the folder as its working folder; a file gives its folder.
    ExternalApps::choose(app(QStringLiteral("tollin-own-terminal.desktop")), ExternalApps::Role::terminal);
    const QString file = QDir(folder).filePath(QStringLiteral("notes.txt"));
    writeAppFile(file, "x");
    ExternalApps::open({file}, ExternalApps::Role::terminal);
    EXPECT_EQ(launched(QStringLiteral("tollin-own-terminal.desktop")), (QStringList{real}));
    EXPECT_FALSE(QFileInfo::exists(QDir(temporary.path()).filePath(QStringLiteral("pwned"))));
}

// Whether an item is a folder is asked on the pool: while it is held the
// call has returned and nothing has started; the terminal follows the answer.
TEST_F(ExternalAppsTest, ATerminalStartsOnceItsFolderHasAnswered)
{
    QTemporaryDir temporary;
    const QString real = QDir(temporary.path()).canonicalPath();
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        ExternalApps::open({temporary.path()}, ExternalApps::Role::terminal);
        drainEvents(100);
        EXPECT_FALSE(QFileInfo::exists(work->filePath(QStringLiteral("org.kde.konsole.desktop.txt"))));
    }
    EXPECT_EQ(launched(QStringLiteral("org.kde.konsole.desktop")), (QStringList{real, QStringLiteral("--workdir"), temporary.path()}));
}

TEST_F(ExternalAppsTest, TheTerminalsOfLastResortArePrograms)
{
    QTemporaryDir temporary;
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("a 'b' $(touch pwned)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString real = QDir(folder).canonicalPath();
    for (const auto& [id, name] : {std::pair{QStringLiteral("x-terminal-emulator"), QStringLiteral("Default Terminal")},
                                   std::pair{QStringLiteral("xterm"), QStringLiteral("XTerm")}}) {
        const ExternalApps::App found = app(id);
        EXPECT_EQ(found.name, name);
        EXPECT_EQ(found.url, work->filePath(QStringLiteral("bin/") + id));
        // Chosen and stored like any other, and found again after a restart.
        ExternalApps::choose(found, ExternalApps::Role::terminal);
        ExternalApps::forget();
        ASSERT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal), found);
        // Started in the folder, with nothing else to say.
        ExternalApps::open({folder}, ExternalApps::Role::terminal);
        EXPECT_EQ(launched(id), QStringList{real}) << id.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(temporary.path()).filePath(QStringLiteral("pwned"))));
}

TEST_F(ExternalAppsTest, EditorsOpenFilesAtALineWhenTheyTakeOne)
{
    QTemporaryDir temporary;
    const QString file = QDir(temporary.path()).filePath(QStringLiteral("My File.txt"));
    writeAppFile(file, "x");

    ExternalApps::open(file, 42);
    EXPECT_EQ(launched(QStringLiteral("code.desktop")).mid(1), (QStringList{QStringLiteral("--goto"), file + QStringLiteral(":42:1")}));

    // An editor without a line form opens the file alone.
    ExternalApps::choose(app(QStringLiteral("jetbrains-fleet.desktop")), ExternalApps::Role::editor);
    ExternalApps::open(file, 42);
    EXPECT_EQ(launched(QStringLiteral("jetbrains-fleet.desktop")).mid(1), (QStringList{file}));

    ExternalApps::open({file, temporary.path()}, ExternalApps::Role::editor);
    EXPECT_EQ(launched(QStringLiteral("jetbrains-fleet.desktop")).mid(1), (QStringList{file, temporary.path()}));
}

TEST(ExternalAppsForms, ArgumentsNameTheFolderAndLineAsEachAppTakesThem)
{
    const ExternalApps::Form konsole = ExternalApps::form(QStringLiteral("org.kde.konsole.desktop"));
    EXPECT_EQ(ExternalApps::folderArguments(konsole, QStringLiteral("/a {} b")), (QStringList{QStringLiteral("--workdir"), QStringLiteral("/a {} b")}));
    EXPECT_EQ(ExternalApps::folderArguments(ExternalApps::form(QStringLiteral("org.gnome.Terminal.desktop")), QStringLiteral("/x")),
              QStringList{QStringLiteral("--working-directory=/x")});
    EXPECT_TRUE(ExternalApps::folderArguments(ExternalApps::form(QStringLiteral("unknown.desktop")), QStringLiteral("/x")).isEmpty());
    EXPECT_EQ(ExternalApps::lineArguments(ExternalApps::form(QStringLiteral("org.kde.kate.desktop")), QStringLiteral("/{line}.txt"), 7),
              (QStringList{QStringLiteral("--line"), QStringLiteral("7"), QStringLiteral("/{line}.txt")}));
    EXPECT_EQ(ExternalApps::lineArguments(ExternalApps::form(QStringLiteral("org.gnome.TextEditor.desktop")), QStringLiteral("/f"), 3),
              (QStringList{QStringLiteral("+3"), QStringLiteral("/f")}));
    // Every known id is in one list only.
    QStringList all;
    for (const ExternalApps::Role role : {ExternalApps::Role::editor, ExternalApps::Role::terminal})
        for (const ExternalApps::Known& known : ExternalApps::known(role))
            all.append(known.id);
    const qsizetype count = all.size();
    all.removeDuplicates();
    EXPECT_EQ(all.size(), count);
    EXPECT_EQ(ExternalApps::known(ExternalApps::Role::terminal).size(), 9);
    EXPECT_EQ(ExternalApps::known(ExternalApps::Role::editor).size(), 9);
}
