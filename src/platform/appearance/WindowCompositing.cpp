#include "platform/appearance/WindowCompositing.h"

#include "platform/desktop/XSelection.h"

namespace WindowCompositing {

namespace {

std::optional<bool>& compositingOverride()
{
    static std::optional<bool> active;
    return active;
}

} // namespace

bool isActive()
{
    if (compositingOverride())
        return *compositingOverride();
    // Where nothing can be asked, compositing is taken to be active.
    return XSelection::hasOwner("_NET_WM_CM_S0").value_or(true);
}

void setActiveForTesting(std::optional<bool> active)
{
    compositingOverride() = active;
}

} // namespace WindowCompositing
