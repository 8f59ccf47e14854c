#include "platform/desktop/HotKeyGrabber.h"

#include "platform/desktop/PortalHotKeyGrabber.h"
#include "platform/desktop/XcbHotKeyGrabber.h"

#include <QGuiApplication>

namespace {

HotKeyGrabber*& installedGrabber()
{
    static HotKeyGrabber* installed = nullptr;
    return installed;
}

HotKeyGrabber* makeDesktopGrabber()
{
    // An X11 server inside a Wayland session (Xwayland) sees keys only while
    // one of its own windows has the focus, so its grabs are never trusted.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                         || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !wayland) {
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (x11->connection())
                return new XcbHotKeyGrabber(x11->connection(), qApp);
        }
    }
    // On Wayland the desktop portal takes the key, where it offers shortcuts.
    if (wayland) {
        if (PortalHotKeyGrabber* portal = PortalHotKeyGrabber::make(QDBusConnection::sessionBus(), qApp))
            return portal;
    }
    return new NoHotKeyGrabber(qApp);
}

} // namespace

HotKeyGrabber& HotKeyGrabber::shared()
{
    if (HotKeyGrabber* installed = installedGrabber())
        return *installed;
    static HotKeyGrabber* const desktop = makeDesktopGrabber(); // kept for the life of the process
    return *desktop;
}

void HotKeyGrabber::setShared(HotKeyGrabber* grabber)
{
    installedGrabber() = grabber;
}
