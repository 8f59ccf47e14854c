// The terminal sessions of the window's active tab.
#include "model/terminal/TerminalActions.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/terminal/TerminalSession.h"

#include <QPointer>

namespace TerminalActions {
namespace {

// Asks the active pane's file list to take the keyboard back.
void requestListFocus(WindowState& window)
{
    window.setListFocusRequest(window.listFocusRequest() + 1);
}

} // namespace

void toggleTerminal(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab->showTerminal()) {
        if (tab->terminals().isEmpty()) {
            newTerminal(window);
            return;
        }
        tab->setShowTerminal(true);
        focusTerminal(window);
        return;
    }
    tab->setShowTerminal(false);
    requestListFocus(window);
}

void newTerminal(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    const auto session = std::make_shared<TerminalSession>(tab->activePane()->url());
    // Weak on all three: a closed window, a closed tab or a dropped session is skipped.
    const QPointer<WindowState> weakWindow(&window);
    const std::weak_ptr<TabState> weakTab = tab;
    const std::weak_ptr<TerminalSession> weakSession = session;
    session->onExit = [weakWindow, weakTab, weakSession] {
        const WindowState::Tab owner = weakTab.lock();
        const std::shared_ptr<TerminalSession> ended = weakSession.lock();
        if (!owner || !ended)
            return;
        owner->removeTerminal(*ended);
        if (!weakWindow)
            return;
        if (!owner->terminals().isEmpty())
            focusTerminal(*weakWindow);
        else
            requestListFocus(*weakWindow);
    };
    tab->addTerminal(session);
    tab->setShowTerminal(true);
    focusTerminal(window);
}

void closeTerminal(WindowState& window, TerminalSession& session)
{
    session.onExit = nullptr;
    if (PseudoTerminal* child = session.terminal().process())
        child->terminate();
    const WindowState::Tab tab = window.activeTab();
    tab->removeTerminal(session);   // `session` may be gone from here on
    if (tab->terminals().isEmpty())
        requestListFocus(window);
    else
        focusTerminal(window);
}

void focusTerminal(WindowState& window)
{
    QMetaObject::invokeMethod(
        &window,
        [&window] {
            if (const TabState::Terminal session = window.activeTab()->terminal())
                session->requestFocus();
        },
        Qt::QueuedConnection);
}

void endTerminals(const TabState& tab)
{
    for (const TabState::Terminal& session : tab.terminals()) {
        session->onExit = nullptr;
        if (PseudoTerminal* child = session->terminal().process())
            child->terminate();
    }
}

void openInTerminal(const WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    QString folder = tab->activePane()->url();
    for (const FileItem& item : tab->activePane()->selectedItems()) {
        if (item.isFolder) {
            folder = item.destination;
            break;
        }
    }
    ExternalApps::open({folder}, ExternalApps::Role::terminal);
}

} // namespace TerminalActions
