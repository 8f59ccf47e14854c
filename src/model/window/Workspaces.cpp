/*
 * Keeps named window layouts in a list, mirrors the list to one JSON file, and puts a chosen
 * layout back into a window. A change goes through setAll(), which updates memory and notifies,
 * and then through write(), which stores the whole list. Questions to the user run as coroutines
 * held by m_questions; the store or window may be gone when the answer comes, so each coroutine
 * holds it by QPointer and checks it after the wait. Opening ends in applyWorkspace() with or
 * without a question, so undo and toast behave alike on both paths.
 */
#include "model/window/Workspaces.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "platform/settings/AppPaths.h"
#include "services/terminal/TerminalSession.h"
#include "services/toasts/Toasts.h"
#include "support/JsonFile.h"
#include "support/NameOrder.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace {

const QString workspaceSymbol = QStringLiteral("square.stack");
const QString openWorkspaceAction = QStringLiteral("Open Workspace");

// One bad element rejects the whole list instead of being skipped: an array whose second element
// is the number 5 yields nothing, even if the first is sound. load() then marks the file to be set
// aside, where skipping would let the next write drop the entry for good.
std::optional<QList<Workspaces::Workspace>> decodedWorkspaces(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    QList<Workspaces::Workspace> list;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue session = object.value(QStringLiteral("session"));
        if (!name.isString() || !session.isObject())
            return std::nullopt;
        // Session decodes from bytes, so the nested object is turned back into JSON text first;
        // write() does the reverse.
        std::optional<Session> decoded = Session::decoded(QJsonDocument(session.toObject()).toJson(QJsonDocument::Compact));
        if (!decoded)
            return std::nullopt;
        list.append({name.toString(), std::move(*decoded)});
    }
    return list;
}

// Whether a shell of the window runs a command now.
bool windowHasBusyShell(const WindowState& window)
{
    for (const WindowState::Tab& tab : window.tabs()) {
        for (const TabState::Terminal& session : tab->terminals()) {
            const PseudoTerminal* child = session->terminal().process();
            // A session without a process, or whose pid is not above 0, has no running shell and
            // does not count as busy.
            if (child && child->pid() > 0 && !session->isIdle())
                return true;
        }
    }
    return false;
}

void applyWorkspace(const Workspaces::Workspace& workspace, WindowState& window)
{
    // Must be taken before restore(), which replaces the layout that undo has to bring back.
    const Session previous = window.session();
    window.restore(workspace.session);
    UndoManager* undo = window.undoManager.data();
    if (undo) {
        // The undo step may be run after the window is gone; the guarded pointer is then null and
        // the step does nothing.
        QPointer<WindowState> target(&window);
        undo->registerUndo(
            [target, previous] {
                if (target)
                    target->restore(previous);
            },
            &window);
        undo->setActionName(openWorkspaceAction);
    }
    // Without an undo manager the toast appears without an action to offer.
    Toasts::shared().show(QStringLiteral("Opened “") + workspace.name + QStringLiteral("”"), workspaceSymbol, undo,
                          undo ? std::optional<QString>(openWorkspaceAction) : std::nullopt);
    // A counter instead of a flag: adding one changes the value each time, so a second request in
    // a row still shows as a change.
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

// The parameters are taken by value because the coroutine goes on after saveCurrent() has
// returned; references to its locals would dangle.
QCoro::Task<> saveWorkspaceTask(QPointer<Workspaces> store, Session session, QString message, QString defaultName)
{
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Save"), ButtonKind::primary, false},
    };
    QCoro::Task<Dialogs::Answer> asking =
        Dialogs::ask(QStringLiteral("Save Workspace"), message, workspaceSymbol, Tint::ofToken(ColorToken::accent),
                     DialogRequest::Field{QStringLiteral("Name"), defaultName}, buttons);
    const Dialogs::Answer answer = co_await asking;
    const QString name = answer.text.trimmed();
    // Button 1 is the position of Save in the list above. A name of spaces only is empty after
    // trimming and ends the task like Cancel, without a message.
    if (answer.button != 1 || name.isEmpty() || !store)
        co_return;
    if (!store->save({name, session})) {
        Dialogs::tell(QStringLiteral("Couldn’t save the workspace “") + NameText::singleLine(name) + QStringLiteral("”"),
                      QStringLiteral("The workspaces file couldn’t be written."), QStringLiteral("exclamationmark.triangle"));
        co_return;
    }
    Toasts::shared().show(QStringLiteral("Saved workspace “") + name + QStringLiteral("”"), workspaceSymbol);
}

// Holds its own copy of the workspace, so the list may change or lose the entry while the question
// is open.
QCoro::Task<> openWorkspaceAfterAsking(Workspaces::Workspace workspace, QPointer<WindowState> window)
{
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Open Workspace"), ButtonKind::destructive, false},
    };
    QCoro::Task<Dialogs::Answer> asking = Dialogs::ask(
        QStringLiteral("A command is still running"),
        QStringLiteral("Opening “") + NameText::singleLine(workspace.name) + QStringLiteral("” ends the shells of this window's tabs."),
        QStringLiteral("terminal"), Tint::ofToken(ColorToken::accent), std::nullopt, buttons);
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1 || !window)
        co_return;
    applyWorkspace(workspace, *window);
}

} // namespace

Workspaces& Workspaces::shared()
{
    static Workspaces* store = new Workspaces(AppPaths::dataFile(QStringLiteral("workspaces.json"))); // kept for the life of the process
    return *store;
}

Workspaces::Workspaces(QString fileURL, QObject* parent)
    : QObject(parent)
    , m_fileURL(std::move(fileURL))
{
    load();
}

Workspaces::~Workspaces() = default;

// Fills m_all directly, without allChanged(): it runs in the constructor, before anything can be
// connected.
void Workspaces::load()
{
    const auto document = JsonFile::read(m_fileURL);
    if (!document) {
        // A missing file is the normal first start and leaves nothing to keep. With any other
        // failure there may be content on disk that the next write must not replace.
        m_setAsideBeforeWrite = document.error().failure != JsonFile::ReadFailure::missing;
        return;
    }
    std::optional<QList<Workspace>> list = decodedWorkspaces(*document);
    if (!list) {
        m_setAsideBeforeWrite = true;
        return;
    }
    m_all = std::move(*list);
}

// Changes memory only; callers that want the file updated call write() afterwards. The comparison
// covers names, sessions and order, so a mere reordering also notifies.
void Workspaces::setAll(const QList<Workspace>& all)
{
    if (all == m_all)
        return;
    m_all = all;
    emit allChanged();
}

// Saving "Work" over an existing "work" drops the old entry and appends the new one, so the new
// spelling wins as well as the new session.
bool Workspaces::save(const Workspace& workspace)
{
    QList<Workspace> list;
    for (const Workspace& existing : std::as_const(m_all)) {
        if (existing.name.compare(workspace.name, Qt::CaseInsensitive) != 0)
            list.append(existing);
    }
    list.append(workspace);
    std::stable_sort(list.begin(), list.end(),
                     [](const Workspace& a, const Workspace& b) { return NameOrder::lessThan(a.name, b.name); });
    // Memory changes before the file does. When write() then fails, the workspace is still in the
    // list, and the next write that succeeds stores it too, since the whole list is written.
    setAll(list);
    return write();
}

// Case counts here, unlike in save(): deleting "work" leaves "Work" in place.
void Workspaces::deleteWorkspace(const QString& name)
{
    QList<Workspace> list;
    for (const Workspace& existing : std::as_const(m_all)) {
        if (existing.name != name)
            list.append(existing);
    }
    setAll(list);
    write();
}

bool Workspaces::write()
{
    QJsonArray array;
    for (const Workspace& workspace : std::as_const(m_all)) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), workspace.name);
        // The encoded session is parsed back into an object so that it nests in the file as JSON,
        // the form decodedWorkspaces() demands, and not as a quoted string.
        object.insert(QStringLiteral("session"), QJsonDocument::fromJson(workspace.session.encoded()).object());
        array.append(object);
    }
    if (m_setAsideBeforeWrite && QFileInfo::exists(m_fileURL)) {
        // Keep the unusable file; without that, writing would lose it.
        if (!JsonFile::setAside(m_fileURL))
            return false;
    }
    // Reached only when the old file was moved or no longer exists. A failed move returns earlier
    // with the flag still set, so the next write tries the move again.
    m_setAsideBeforeWrite = false;
    return JsonFile::write(m_fileURL, QJsonDocument(array), QJsonDocument::Compact).has_value();
}

void Workspaces::saveCurrent(WindowState& from)
{
    const Session session = from.session();
    const qsizetype tabCount = from.tabs().size();
    // One tab gives "tab" without a number, three give "3 tabs".
    const QString tabs = tabCount == 1 ? QStringLiteral("tab") : QString::number(tabCount) + QStringLiteral(" tabs");
    const QString message = QStringLiteral("Saves this window's ") + tabs
                            + QStringLiteral(" and their panes. Open it again from the palette (Ctrl+K).");
    // Suggests the last part of the active pane's location, and stays empty when there is no
    // active tab.
    QString defaultName;
    if (const WindowState::Tab tab = from.activeTab())
        defaultName = Paths::fileName(tab->activePane()->url());
    m_questions.keep(saveWorkspaceTask(QPointer<Workspaces>(this), session, message, defaultName));
}

void Workspaces::open(const Workspace& workspace, WindowState& in)
{
    // Asks only when the workspace has tabs and a shell is busy. Otherwise the layout is replaced
    // before this call returns; after a question it is replaced later, or not at all.
    if (!workspace.session.tabs.isEmpty() && windowHasBusyShell(in)) {
        m_questions.keep(openWorkspaceAfterAsking(workspace, QPointer<WindowState>(&in)));
        return;
    }
    applyWorkspace(workspace, in);
}
