#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

// One system-wide key combination, taken from the desktop so that pressing it
// anywhere reaches this program. On X11 the key is grabbed on the root window;
// on Wayland the desktop portal's global shortcuts take it, after the user
// confirmed it in the desktop's own dialog; where the desktop gives programs
// no such key (a Wayland desktop without the portal's shortcuts, an X11
// server under Wayland, no display) the grabber says it is unavailable and
// takes nothing.
// The shared instance is made on first use; tests install a fake with
// `setShared`. Main thread only.
class HotKeyGrabber : public QObject {
    Q_OBJECT

public:
    static HotKeyGrabber& shared();
    // Replaces the shared grabber (tests); nullptr goes back to the desktop's.
    // The caller keeps ownership and must outlive its use.
    static void setShared(HotKeyGrabber* grabber);

    using QObject::QObject;

    // Whether this desktop lets a program take a system-wide key at all.
    virtual bool isAvailable() const = 0;
    // Whether the desktop asks the user to confirm a key, so that it answers
    // a grab later through `answered`.
    virtual bool asksUser() const { return false; }
    // Takes `key` in place of any key taken before; true exactly when the
    // desktop accepted it (false when another program holds it). A grabber
    // that asks the user returns false and gives the desktop's answer later,
    // once, through `answered` (never for a grab released before).
    virtual bool grab(QKeyCombination key) = 0;
    // Gives back the key taken, if any.
    virtual void release() = 0;

signals:
    // The taken key was pressed.
    void pressed();
    // The desktop's later answer to the last grab (see `asksUser`).
    void answered(bool taken);
};

// A grabber for desktops without system-wide keys: takes nothing.
class NoHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    using HotKeyGrabber::HotKeyGrabber;

    bool isAvailable() const override { return false; }
    bool grab(QKeyCombination) override { return false; }
    void release() override {}
};
