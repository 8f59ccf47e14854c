// The window's terminal and Quick Look actions on its active tab.
#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "model/window/QuickLook.h"
#include "services/ExternalApps.h"
#include "services/terminal/TerminalSession.h"

#include <QPointer>

// Shows, hides, starts and ends the terminals of the active tab, and drives Quick Look from its
// active pane. After each change the keyboard focus goes to a terminal if one is to be used, else
// back to the file list. A session that ends by itself reports through onExit, while closing one
// on purpose clears that callback first. Hiding the terminal area leaves its sessions running.
void WindowState::toggleTerminal()
{
    const Tab tab = activeTab();
    if (!tab->showTerminal()) {
        if (tab->terminals().isEmpty()) {
            newTerminal();
            return;
        }
        tab->setShowTerminal(true);
        focusTerminal();
        return;
    }
    tab->setShowTerminal(false);
    requestListFocus();
}

void WindowState::newTerminal()
{
    const Tab tab = activeTab();
    // The session starts in the folder that the active pane shows at this moment.
    const auto session = std::make_shared<TerminalSession>(tab->activePane()->url());
    // Weak on all three: a closed window, a closed tab or a dropped session is skipped.
    const QPointer<WindowState> window(this);
    const std::weak_ptr<TabState> weakTab = tab;
    // The session owns this callback, so a strong pointer to itself in it would keep it alive for
    // good.
    const std::weak_ptr<TerminalSession> weakSession = session;
    session->onExit = [window, weakTab, weakSession] {
        const Tab owner = weakTab.lock();
        // Locked for the whole callback, so the session isn't destroyed by its removal from the
        // tab while its own callback is still running.
        const std::shared_ptr<TerminalSession> ended = weakSession.lock();
        if (!owner || !ended)
            return;
        owner->removeTerminal(*ended);
        if (!window)
            return;
        if (!owner->terminals().isEmpty())
            window->focusTerminal();
        else
            window->requestListFocus();
    };
    tab->addTerminal(session);
    tab->setShowTerminal(true);
    focusTerminal();
}

void WindowState::closeTerminal(TerminalSession& session)
{
    // Cleared before the child is told to end; otherwise its exit would run the callback and
    // remove the session a second time.
    session.onExit = nullptr;
    if (PseudoTerminal* child = session.terminal().process())
        child->terminate();
    const Tab tab = activeTab();
    tab->removeTerminal(session);   // `session` may be gone from here on
    if (tab->terminals().isEmpty())
        requestListFocus();
    else
        focusTerminal();
}

void WindowState::focusTerminal()
{
    // Queued, so the focus is asked for after the current event, and the terminal is looked up
    // then: it may have been replaced or closed meanwhile. With the window as context, the call is
    // dropped if the window goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const TabState::Terminal session = activeTab()->terminal())
                session->requestFocus();
        },
        Qt::QueuedConnection);
}

// Ends the processes but leaves the tab's list alone; with the callbacks cleared, no session
// removes itself during the loop.
void WindowState::endTerminals(const TabState& tab)
{
    for (const TabState::Terminal& session : tab.terminals()) {
        session->onExit = nullptr;
        if (PseudoTerminal* child = session->terminal().process())
            child->terminate();
    }
}

void WindowState::openInTerminal()
{
    const Tab tab = activeTab();
    QString folder = tab->activePane()->url();
    for (const FileItem& item : tab->activePane()->selectedItems()) {
        if (item.isFolder) {
            // The first selected folder wins, by its destination; with only files selected, the
            // pane's own folder is opened.
            folder = item.destination;
            break;
        }
    }
    ExternalApps::open({folder}, ExternalApps::Role::terminal);
}

void toggleQuickLook(WindowState& window)
{
    // The pane of this moment: the panel's keys keep stepping through it.
    const TabState::Pane pane = window.activeTab()->activePane();
    const std::weak_ptr<PaneState> kept = pane;
    // The window is set only when the panel is about to appear, not when this call hides it.
    if (!QuickLook::shared().isVisible())
        QuickLook::shared().setWindow(&window);
    QuickLook::shared().toggle(window.selectedURLs(), [kept](int step) {
        const std::shared_ptr<PaneState> target = kept.lock();
        if (!target)
            return;
        // In a tiled view a step moves a whole row: with 5 columns, -1 becomes -5. The lower bound
        // of 1 keeps the cursor moving if no columns are reported.
        target->moveCursor(target->isTiled() ? step * std::max(1, target->gridColumns()) : step, false);
    });
}
