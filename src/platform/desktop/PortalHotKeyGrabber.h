#pragma once

#include "platform/desktop/HotKeyGrabber.h"

#include <QDBusConnection>
#include <QString>

class QDBusMessage;

// The desktop portal's global shortcuts (`org.freedesktop.portal.GlobalShortcuts`),
// for Wayland desktops, where programs cannot grab keys themselves. A grab
// opens a portal session and binds one shortcut to it with the chosen key as
// its preferred trigger; the desktop shows its own dialog, where the user
// confirms the key (or picks another, or declines), and answers through the
// portal's request. Presses arrive as the portal's `Activated` signal for
// the session. Releasing closes the session.
class PortalHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT

public:
    // The shortcut's id in the session.
    static constexpr QLatin1StringView shortcutId{"summon"};

    // A grabber on `bus` when the desktop portal there offers global
    // shortcuts (its interface answers with a version); none otherwise.
    static PortalHotKeyGrabber* make(const QDBusConnection& bus, QObject* parent = nullptr);

    // The portal's form of a key ("CTRL+ALT+space", "LOGO+grave"): the
    // modifiers, then the key's symbol name; empty for a key without one.
    static QString trigger(QKeyCombination key);

    ~PortalHotKeyGrabber() override;

    bool isAvailable() const override { return true; }
    bool asksUser() const override { return true; }
    bool grab(QKeyCombination key) override;
    void release() override;

private slots:
    void requestAnswered(const QDBusMessage& message);
    void activated(const QDBusMessage& message);

private:
    enum class Stage : quint8 { idle, opening, binding, bound };

    PortalHotKeyGrabber(const QDBusConnection& bus, QObject* parent);
    // Sends a portal call that answers through a request; `token` names the
    // request, whose Response is listened to before the call goes out.
    void callWithRequest(const QString& method, const QList<QVariant>& arguments, const QString& token);
    void bind();
    // Ends the grab in progress with the desktop's answer.
    void finish(bool taken);
    void stopListening();

    QDBusConnection m_bus;
    Stage m_stage = Stage::idle;
    QString m_trigger;
    QString m_session;
    QString m_request;
    quint64 m_tokens = 0;
};
