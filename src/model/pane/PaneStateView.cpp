// The view mode the user chooses for a pane's folder.
#include "model/pane/PaneState.h"

void PaneState::chooseViewMode(ViewMode mode)
{
    // A property sort belongs to the table: leaving the table drops it.
    if (mode != ViewMode::table && m_propertySort) {
        setPropertySort(std::nullopt);
        applySort();
    }
    setViewMode(mode);
    ViewPreferences::shared().remember(mode, m_url);
}
