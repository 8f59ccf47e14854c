#include "model/commands/CommandObservation.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/Shelf.h"
#include "services/folders/FolderSizes.h"
#include "services/folders/TrashLog.h"
#include "services/git/Git.h"

CommandObservation::CommandObservation(WindowState& window, QObject* parent)
    : QObject(parent), m_window(&window)
{
    for (auto signal : {&WindowState::tabsChanged, &WindowState::selectedTabIDChanged}) {
        connect(&window, signal, this, [this] {
            follow();
            notify();
        });
    }
    for (auto signal : {&WindowState::closedTabURLsChanged, &WindowState::isTypingChanged,
                        &WindowState::showPreviewChanged, &WindowState::previewExpandedChanged,
                        &WindowState::showSidebarChanged, &WindowState::panelChanged,
                        &WindowState::dialogChanged, &WindowState::isPaletteOpenChanged})
        connect(&window, signal, this, &CommandObservation::notify);
    connect(&Git::shared(), &Git::hidesIgnoredChanged, this, &CommandObservation::notify);
    // The git rows are enabled once the root of the active pane's folder is known.
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        const std::shared_ptr<PaneState> pane = m_pane.lock();
        if (pane && pane->url() == folder)
            notify();
    });
    connect(&FolderSizes::shared(), &FolderSizes::isEnabledChanged, this, &CommandObservation::notify);
    connect(&Shelf::shared(), &Shelf::itemsChanged, this, &CommandObservation::notify);
    // Put Back is enabled by the trash log, which is read on the pool.
    connect(&TrashLog::shared(), &TrashLog::loaded, this, &CommandObservation::notify);
    connect(&ExternalApps::events(), &ExternalApps::Events::chosenChanged, this, &CommandObservation::notify);
    follow();
}

CommandObservation::~CommandObservation() = default;

void CommandObservation::follow()
{
    if (!m_window)
        return;
    const std::shared_ptr<TabState> tab = m_window->activeTab();
    if (tab != m_tab.lock()) {
        for (const QMetaObject::Connection& connection : std::as_const(m_tabConnections))
            disconnect(connection);
        m_tabConnections.clear();
        m_tab = tab;
        for (auto signal : {&TabState::columnsChanged, &TabState::activePaneIDChanged}) {
            m_tabConnections.append(connect(tab.get(), signal, this, [this] {
                follow();
                notify();
            }));
        }
    }
    const std::shared_ptr<PaneState> pane = tab->activePane();
    if (pane == m_pane.lock())
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections.clear();
    m_pane = pane;
    for (auto signal : {&PaneState::urlChanged, &PaneState::listingChanged, &PaneState::selectionChanged,
                        &PaneState::itemsChanged, &PaneState::renamingChanged, &PaneState::backStackChanged,
                        &PaneState::forwardStackChanged, &PaneState::viewModeChanged,
                        &PaneState::showHiddenChanged, &PaneState::groupByDateChanged, &PaneState::sortKeyChanged,
                        &PaneState::iconSizeChanged})
        m_paneConnections.append(connect(pane.get(), signal, this, &CommandObservation::notify));
}

void CommandObservation::notify()
{
    emit changed();
}
