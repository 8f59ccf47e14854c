/*
 * Asks the X server whether a named selection has an owner, giving nothing when the question can't
 * be put or answered, so callers can tell "unknown" from "no owner".
 */
#include "platform/XSelection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace XSelection {

std::optional<bool> hasOwner(QByteArrayView name)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    // The length goes along explicitly because a QByteArrayView need not end in a zero byte.
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom)
        return std::nullopt;
    // xcb allocates replies with malloc(), hence std::free as the deleter.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
    if (!owner)
        return std::nullopt;
    return owner->owner != XCB_NONE;
}

} // namespace XSelection
