/*
 * Tells whether a compositing manager is running by asking the X server who owns the compositing
 * selection, unless a test has set the answer. Each step that can't be answered counts as active,
 * so only a definite "no owner" gives false.
 */
#include "platform/WindowCompositing.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static constexpr char selection[] = "_NET_WM_CM_S0";
    // The 0 creates the atom if no client has yet, so the owner query below gets a real atom; `-
    // 1` leaves out the terminating zero.
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 0, sizeof selection - 1, selection);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom)
        return true;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    return !owner || owner->owner != XCB_NONE;
}

// An empty optional removes the override, and isActive() asks the platform again.
void setActiveForTesting(std::optional<bool> active)
{
    compositingOverride() = active;
}

} // namespace WindowCompositing
