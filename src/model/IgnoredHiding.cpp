/*
 * Stores the new git setting first, so it is in place when each pane filters again.
 */
#include "model/IgnoredHiding.h"

#include "model/pane/PaneState.h"
#include "model/window/Windows.h"
#include "services/git/Git.h"

namespace IgnoredHiding {

void setHidesIgnored(bool hides)
{
    Git::shared().setHidesIgnored(hides);
    for (const TabState::Pane& pane : Windows::allPanes())
        pane->applyFilter();
}

} // namespace IgnoredHiding
