#pragma once

#include "EventLoop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

// Real input from the X server, for the tests that run on the xcb platform
// under Xvfb: xdotool presses keys and buttons through the XTest extension,
// as a keyboard and a mouse would.
namespace XTestInput {

inline bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Presses and releases a key by its X name ("ctrl+BackSpace", "Escape").
inline bool key(const QString& name)
{
    return xdotool({QStringLiteral("key"), name});
}

inline bool clickAt(const QWidget* widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

inline bool clickIn(const QWidget* widget)
{
    return clickAt(widget, widget->rect().center());
}

// Shows `window` at `size` and waits until it is on screen and holds the
// keyboard, asking for it again every half second while it does not (a
// request the window manager did not take, as it was still managing the
// window, is not answered later).
inline bool showActive(QWidget& window, QSize size)
{
    window.resize(size);
    window.show();
    window.activateWindow();
    QDeadlineTimer again(500);
    return waitUntil([&] {
        const bool active = window.windowHandle() && window.windowHandle()->isExposed()
            && QGuiApplication::focusWindow() == window.windowHandle();
        if (!active && again.hasExpired()) {
            window.activateWindow();
            again.setRemainingTime(500);
        }
        return active;
    }, 15000);
}

// The first value of a window's property of 32-bit items, or `none`.
inline quint32 windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              quint32 none = XCB_NONE)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, 1024), nullptr);
    if (!reply)
        return none;
    quint32 value = none;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const quint32*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return value;
}

// Whether a window manager has taken the display: the root window names the
// manager's check window (_NET_SUPPORTING_WM_CHECK), which names itself.
inline bool windowManagerTookTheDisplay(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t manager = windowProperty(connection, root, check, XCB_ATOM_WINDOW);
    return manager != XCB_NONE && windowProperty(connection, manager, check, XCB_ATOM_WINDOW) == manager;
}

// Waits until a window manager started beside the test runs: it has taken
// the display, and it manages a probe window of ours (sets its WM_STATE),
// which is mapped again every second until it does. A manager writes its
// check window early in its start, and one (openbox) drops a window mapped
// before its start ends: a window shown then is never managed, and its
// activation is lost.
inline bool waitForWindowManager(int timeoutMs = 30000)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QDeadlineTimer deadline(timeoutMs);
    if (!waitUntil([&] { return windowManagerTookTheDisplay(connection, root); }, timeoutMs))
        return false;
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t state = atom(connection, "WM_STATE");
    QDeadlineTimer again(0);
    const bool managed = waitUntil([&] {
        if (windowProperty(connection, probe, state, state, 0) != 0)
            return true;
        if (again.hasExpired()) {
            xcb_unmap_window(connection, probe);
            xcb_map_window(connection, probe);
            xcb_flush(connection);
            again.setRemainingTime(1000);
        }
        return false;
    }, int(std::max<qint64>(0, deadline.remainingTime())));
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    // The platform's own view of the manager follows the change events of
    // the root's properties.
    drainEvents(50);
    return managed;
}

} // namespace XTestInput
