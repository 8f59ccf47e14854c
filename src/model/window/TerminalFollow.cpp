/*
 * Moves a terminal session's shell to the folder of the window's active pane and keeps a record of
 * the folders the sessions are in. Signals from the window, the tab and the pane lead to
 * paneMoved, which stores the wanted folder as pending; catchUp types the change once the session
 * is idle. A repeating timer runs pass, which refreshes the record and retries what is still
 * pending.
 */
#include "model/window/TerminalFollow.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/terminal/TerminalSession.h"
#include "support/Paths.h"

TerminalFollow::TerminalFollow(WindowState& window, QObject* parent)
    : QObject(parent)
    , m_window(&window)
{
    const WindowState::Tab tab = window.activeTab();
    m_tab = tab;
    m_session = tab->terminal();
    // Taken before watching starts, so that the first watchActivePane() finds no change and types
    // nothing.
    m_lastPaneURL = tab->activePane()->url();

    connect(&window, &WindowState::tabsChanged, this, &TerminalFollow::watchActivePane);
    connect(&window, &WindowState::selectedTabIDChanged, this, &TerminalFollow::watchActivePane);
    watchActivePane();

    m_timer.setInterval(passInterval);
    connect(&m_timer, &QTimer::timeout, this, &TerminalFollow::pass);
    m_timer.start();
    // The first pass runs at once, as the task does when the panel appears.
    QMetaObject::invokeMethod(this, &TerminalFollow::pass, Qt::QueuedConnection);
}

TerminalFollow::~TerminalFollow()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
}

void TerminalFollow::setPending(const std::optional<QString>& folder)
{
    if (m_pending == folder)
        return;
    m_pending = folder;
    emit pendingChanged();
}

std::optional<QString> TerminalFollow::activePaneFolder() const
{
    if (!m_window)
        return std::nullopt;
    return m_window->activeTab()->activePane()->url();
}

void TerminalFollow::watchActivePane()
{
    // The old tab and pane are let go first, or they would still report moves and each switch
    // would add another set of connections.
    for (const QMetaObject::Connection& connection : std::as_const(m_paneWatch))
        disconnect(connection);
    m_paneWatch.clear();
    if (!m_window)
        return;
    // The pane's folder is read through the active tab and its active pane:
    // a change of either counts when the folder it yields changes.
    const WindowState::Tab tab = m_window->activeTab();
    m_paneWatch.append(connect(tab.get(), &TabState::activePaneIDChanged, this, &TerminalFollow::watchActivePane));
    m_paneWatch.append(connect(tab.get(), &TabState::columnsChanged, this, &TerminalFollow::watchActivePane));
    m_paneWatch.append(connect(tab->activePane().get(), &PaneState::urlChanged, this,
                               &TerminalFollow::activePaneFolderMaybeChanged));
    activePaneFolderMaybeChanged();
}

void TerminalFollow::activePaneFolderMaybeChanged()
{
    const std::optional<QString> url = activePaneFolder();
    // One grid change can lead here twice, through columnsChanged and activePaneIDChanged; the
    // second time the folder is already equal, so no second move results.
    if (!url || *url == m_lastPaneURL)
        return;
    m_lastPaneURL = *url;
    if (const TabState::Terminal shown = m_window->activeTab()->terminal())
        paneMoved(*shown);
}

void TerminalFollow::setNote(const QString& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
}

bool TerminalFollow::changeDirectory(TerminalSession& session, const QString& folder)
{
    const std::expected<void, Error> typed = session.changeDirectory(folder);
    setNote(typed ? QString() : typed.error().message);
    return bool(typed);
}

void TerminalFollow::paneMoved(TerminalSession& session)
{
    if (!m_window)
        return;
    setNote({});
    const TabState::Pane pane = m_window->activeTab()->activePane();
    if (session.followsPane() && !pane->listing()) {
        // A newer move replaces one still waiting: if the pane goes to /a, then /b, while the
        // shell is busy, only /b is typed.
        setPending(Paths::normalized(pane->url()));
        catchUp(session);
    } else {
        setPending(std::nullopt);
    }
}

void TerminalFollow::catchUp(TerminalSession& session)
{
    if (!m_pending)
        return;
    if (!session.followsPane()) {
        setPending(std::nullopt);
        return;
    }
    // Nothing is typed when the shell is there already, for instance after the pane went away and
    // back while it was busy.
    if (session.currentDirectory() == m_pending) {
        setPending(std::nullopt);
        return;
    }
    // The pending folder stays, for a later pass to try again.
    if (!session.isIdle())
        return;
    const QString target = *m_pending;
    // A folder that can't be typed is not waited for: the note says why.
    if (changeDirectory(session, target)) {
        // Entered ahead of the session's own report; the next pass rebuilds the record from what
        // the sessions return.
        m_folders.insert(session.id(), target);
        emit foldersChanged();
    }
    setPending(std::nullopt);
}

void TerminalFollow::pass()
{
    const std::shared_ptr<TabState> tab = m_tab.lock();
    // Built from nothing on each pass, so sessions that have left the tab or report no folder drop
    // out.
    QHash<QUuid, QString> folders;
    if (tab) {
        for (const TabState::Terminal& session : tab->terminals()) {
            if (const std::optional<QString> folder = session->currentDirectory())
                folders.insert(session->id(), *folder);
        }
    }
    if (folders != m_folders) {
        m_folders = folders;
        emit foldersChanged();
    }
    // The waiting move belongs to the session the panel shows now.
    std::shared_ptr<TerminalSession> session = tab ? tab->terminal() : nullptr;
    // Without the tab, or with no session in it, the session remembered at construction is used if
    // it still lives.
    if (!session)
        session = m_session.lock();
    if (session)
        catchUp(*session);
}
