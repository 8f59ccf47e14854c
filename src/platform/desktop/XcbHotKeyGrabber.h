#pragma once

#include "platform/desktop/HotKeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QList>

struct xcb_connection_t;

// A checked passive grab of the key on the X11 root window, also with the
// Caps Lock and Num Lock states (which X reports as modifiers), so the key
// works whichever of them is on. The presses arrive as the root window's
// key-press events through Qt's native event filter. Only for a real X11
// server: under an X11 server that runs inside a Wayland session the grab
// would see keys only while an X11 window has the focus, so it is not used
// there (see `HotKeyGrabber::shared`).
class XcbHotKeyGrabber final : public HotKeyGrabber, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    XcbHotKeyGrabber(xcb_connection_t* connection, QObject* parent = nullptr);
    ~XcbHotKeyGrabber() override;

    bool isAvailable() const override { return true; }
    bool grab(QKeyCombination key) override;
    void release() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The key codes that type `keysym`, in the keyboard's mapping.
    QList<quint8> keyCodes(quint32 keysym) const;

    xcb_connection_t* m_connection;
    quint32 m_root = 0;
    QList<quint8> m_codes;
    quint16 m_modifiers = 0;
};
