#pragma once

#include "EventLoop.h"

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QWindow>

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

// Shows `window` at `size` and waits until it is on screen and holds the keyboard.
inline bool showActive(QWidget& window, QSize size)
{
    window.resize(size);
    window.show();
    window.activateWindow();
    return waitUntil([&] {
        return window.windowHandle() && window.windowHandle()->isExposed()
            && QGuiApplication::focusWindow() == window.windowHandle();
    }, 15000);
}

} // namespace XTestInput
