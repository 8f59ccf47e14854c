/*
 * Asks the X server which window owns a selection, looking up the atom for the name first and
 * keeping it in a hash. An empty result means the question could not be answered, which is
 * different from false, no owner. The hash has no lock, so calls must not overlap between threads.
 */
#include "platform/desktop/XSelection.h"

#include <QGuiApplication>
#include <QHash>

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
    // An atom's number stays for the server's life: asked once per name.
    static QHash<QByteArray, xcb_atom_t> atoms;
    const QByteArray key = name.toByteArray();
    auto found = atoms.constFind(key);
    if (found == atoms.cend()) {
        // The 0 has the server create a missing atom, so a reply carries a usable one. The length
        // goes along, so the name needs no terminator.
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        // A failed lookup is not stored, so the next call asks again.
        if (!atom)
            return std::nullopt;
        found = atoms.insert(key, atom->atom);
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, *found), nullptr), &std::free);
    if (!owner)
        return std::nullopt;
    return owner->owner != XCB_NONE;
}

} // namespace XSelection
