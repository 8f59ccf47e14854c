#include "services/apps/ExternalApps.h"

#include "platform/desktop/DesktopApps.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace ExternalApps {
namespace {

QHash<int, std::optional<App>>& memory()
{
    static QHash<int, std::optional<App>> remembered;
    return remembered;
}

Setting<std::optional<QString>>& choiceSetting(Role role)
{
    return role == Role::editor ? stored().editorApp : stored().terminalApp;
}

// The known applications of each role, looked up on the pool from start-up on
// (`prepare`); each is used once, by the first `chosen`.
QFuture<QList<App>>& lookup(Role role)
{
    static QFuture<QList<App>> editors;
    static QFuture<QList<App>> terminals;
    return role == Role::editor ? editors : terminals;
}

// Starts an application on "File system waits": a terminal starts in its
// folder, which the start waits on, and so does the test whether an item is
// a folder; a share that stops answering holds only that thread.
void launchOnPool(std::function<void()> launch)
{
    ThreadPools::pool(ThreadPools::Pool::fileSystemWaits).start(std::move(launch));
}

// The known program that `id` names, else null.
const Known* knownProgram(const QString& id)
{
    for (const Known& candidate : known(Role::terminal)) {
        if (!candidate.program.isEmpty() && candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

std::optional<App> appWithID(const QString& id)
{
    if (const Known* program = knownProgram(id)) {
        const QString path = QStandardPaths::findExecutable(program->program);
        if (path.isEmpty())
            return std::nullopt;
        return App{id, program->name, path};
    }
    const std::optional<DesktopApp> found = DesktopApps::app(id);
    if (!found)
        return std::nullopt;
    return App{found->id, found->name, DesktopApps::entryFile(id)};
}

} // namespace

QString rawValue(Role role)
{
    return role == Role::editor ? QStringLiteral("editor") : QStringLiteral("terminal");
}

const QList<Known>& known(Role role)
{
    static const QString folder = QStringLiteral("{}");
    static const QString file = QStringLiteral("{file}");
    static const QString line = QStringLiteral("{line}");
    static const QList<Known> terminals = {
        {QStringLiteral("org.gnome.Terminal.desktop"), QStringLiteral("GNOME Terminal"),
         {{QStringLiteral("--working-directory=") + folder}, {}}},
        {QStringLiteral("dev.warp.Warp.desktop"), QStringLiteral("Warp"), {}},
        {QStringLiteral("org.kde.konsole.desktop"), QStringLiteral("Konsole"), {{QStringLiteral("--workdir"), folder}, {}}},
        {QStringLiteral("com.mitchellh.ghostty.desktop"), QStringLiteral("Ghostty"),
         {{QStringLiteral("--working-directory=") + folder}, {}}},
        {QStringLiteral("kitty.desktop"), QStringLiteral("kitty"), {{QStringLiteral("--directory"), folder}, {}}},
        {QStringLiteral("xfce4-terminal.desktop"), QStringLiteral("Xfce Terminal"),
         {{QStringLiteral("--working-directory=") + folder}, {}}},
        {QStringLiteral("Alacritty.desktop"), QStringLiteral("Alacritty"),
         {{QStringLiteral("--working-directory"), folder}, {}}},
        // Where none of those is installed: the system's own choice, then
        // xterm, programs without desktop entries of their own, started in
        // the folder (their options for it differ or are missing).
        {QStringLiteral("x-terminal-emulator"), QStringLiteral("Default Terminal"), {}, QStringLiteral("x-terminal-emulator")},
        {QStringLiteral("xterm"), QStringLiteral("XTerm"), {}, QStringLiteral("xterm")},
    };
    static const QStringList gotoLine = {QStringLiteral("--goto"), file + u':' + line + QStringLiteral(":1")};
    static const QList<Known> editors = {
        {QStringLiteral("code.desktop"), QStringLiteral("Visual Studio Code"), {{}, gotoLine}},
        {QStringLiteral("cursor.desktop"), QStringLiteral("Cursor"), {{}, gotoLine}},
        {QStringLiteral("dev.zed.Zed.desktop"), QStringLiteral("Zed"), {{}, {file + u':' + line}}},
        {QStringLiteral("windsurf.desktop"), QStringLiteral("Windsurf"), {{}, gotoLine}},
        {QStringLiteral("sublime_text.desktop"), QStringLiteral("Sublime Text"), {{}, {file + u':' + line}}},
        {QStringLiteral("org.kde.kate.desktop"), QStringLiteral("Kate"), {{}, {QStringLiteral("--line"), line, file}}},
        {QStringLiteral("org.gnome.TextEditor.desktop"), QStringLiteral("Text Editor"), {{}, {u'+' + line, file}}},
        {QStringLiteral("jetbrains-fleet.desktop"), QStringLiteral("Fleet"), {}},
        {QStringLiteral("org.gnome.Builder.desktop"), QStringLiteral("Builder"), {}},
    };
    return role == Role::editor ? editors : terminals;
}

Form form(const QString& id)
{
    for (const Role role : {Role::editor, Role::terminal}) {
        for (const Known& app : known(role)) {
            if (app.id == id)
                return app.form;
        }
    }
    return {};
}

Stored& stored()
{
    static Stored* const declared = new Stored{
        .editorApp{QStringLiteral("editorApp"), std::nullopt, SettingCodecs::optional(SettingCodecs::plain<QString>())},
        .terminalApp{QStringLiteral("terminalApp"), std::nullopt, SettingCodecs::optional(SettingCodecs::plain<QString>())},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> settings()
{
    return {&stored().editorApp, &stored().terminalApp};
}

QList<App> installed(Role role)
{
    QList<App> apps;
    for (const Known& candidate : known(role)) {
        if (std::optional<App> app = appWithID(candidate.id))
            apps.append(std::move(*app));
    }
    return apps;
}

void prepare()
{
    for (const Role role : {Role::editor, Role::terminal}) {
        if (lookup(role).isValid())
            continue;
        lookup(role) = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [role] { return installed(role); });
        // Commands that waited for the answer (shown with general titles, the
        // editor's disabled) are asked again.
        lookup(role).then(&events(), [](const QList<App>&) { emit events().chosenChanged(); });
    }
}

std::optional<App> chosen(Role role)
{
    QHash<int, std::optional<App>>& remembered = memory();
    if (const auto found = remembered.constFind(int(role)); found != remembered.cend())
        return found.value();
    std::optional<App> result;
    if (const std::optional<QString> id = choiceSetting(role).value(); id && !id->isEmpty())
        result = appWithID(*id);
    if (!result) {
        QFuture<QList<App>>& started = lookup(role);
        const QList<App> apps = started.isValid() ? started.result() : installed(role);
        started = {};
        if (!apps.isEmpty())
            result = apps.first();
    }
    remembered.insert(int(role), result);
    return result;
}

bool isKnown(Role role)
{
    if (memory().contains(int(role)))
        return true;
    const QFuture<QList<App>>& started = lookup(role);
    return !started.isValid() || started.isFinished();
}

void choose(const App& app, Role role)
{
    choiceSetting(role).set(app.id);
    memory().insert(int(role), app);
    emit events().chosenChanged();
}

Events& events()
{
    static Events* const shared = new Events; // kept for the life of the process
    return *shared;
}

QStringList folderArguments(const Form& form, const QString& folder)
{
    QStringList arguments;
    for (const QString& argument : form.folder)
        arguments.append(QString(argument).replace(QStringLiteral("{}"), folder));
    return arguments;
}

QStringList lineArguments(const Form& form, const QString& file, int line)
{
    QStringList arguments;
    for (const QString& argument : form.line) {
        // The line first: a file name may itself hold "{line}".
        arguments.append(QString(argument)
                             .replace(QStringLiteral("{line}"), QString::number(line))
                             .replace(QStringLiteral("{file}"), file));
    }
    return arguments;
}

void open(const QList<QString>& urls, Role role)
{
    if (urls.isEmpty())
        return;
    const std::optional<App> app = chosen(role);
    if (!app)
        return;
    if (role == Role::editor) {
        launchOnPool([id = app->id, urls] { DesktopApps::launch(id, urls); });
        return;
    }
    // A terminal opens in each folder, told it in its own form; a file's
    // terminal opens in the file's folder.
    launchOnPool([app = *app, urls, terminalForm = form(app->id), program = knownProgram(app->id) != nullptr] {
        for (const QString& url : urls) {
            const QString path = Paths::normalized(url);
            const QString folder = QFileInfo(path).isDir() ? path : Paths::parent(path);
            if (program)
                DesktopApps::startDetached(app.url, folderArguments(terminalForm, folder), folder);
            else
                DesktopApps::launchWith(app.id, folderArguments(terminalForm, folder), folder);
        }
    });
}

void open(const QString& url, int line)
{
    const std::optional<App> app = chosen(Role::editor);
    if (!app)
        return;
    const Form editorForm = form(app->id);
    if (editorForm.line.isEmpty()) {
        open(QList<QString>{url}, Role::editor);
        return;
    }
    launchOnPool([id = app->id, arguments = lineArguments(editorForm, Paths::normalized(url), line)] {
        DesktopApps::launchWith(id, arguments);
    });
}

void forget()
{
    memory().clear();
    lookup(Role::editor) = {};
    lookup(Role::terminal) = {};
}

} // namespace ExternalApps
