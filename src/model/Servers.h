#pragma once

#include "platform/mounts/NetworkMounts.h"
#include "platform/settings/Setting.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <optional>

// Connects to network shares through the desktop's mounts (`NetworkMounts`)
// and keeps the servers connected to lately ("recentServers", newest first,
// at most 10 after a connection; a longer list read from the defaults stays
// as it is until then, and a list written there follows at once). A sign-in or a question of the mount is
// asked in the front window; a password typed into the address is used for
// the first sign-in only and is never shown, stored or remembered, and one is
// kept by the desktop's keyring only when the user asks. One attempt counts
// at a time: a new one cancels the one in flight. One shared instance;
// main thread only.
class Servers : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumRecent = 10;

    struct Stored {
        Setting<QStringList> recent; // "recentServers" (empty)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static Servers& shared();

    const QStringList& recent() const { return m_recent; }
    bool isConnecting() const { return m_isConnecting; }

    // The server address of typed text: trimmed; "smb://" put in front when
    // it names no scheme; "http" and "https" become WebDAV ("dav", "davs").
    // None for blank text, text that does not parse, or an address without a
    // host.
    static std::optional<QUrl> address(const QString& text);
    // The address as shown and remembered: without its password.
    static QString displayAddress(const QUrl& url);

    // Mounts the share and gives its folder on this computer; none when the
    // mount failed (told in the front window), was dismissed or cancelled,
    // was overtaken by a later attempt, or has no local folder (told as well).
    // The address is remembered on success.
    QCoro::Task<std::optional<QString>> connect(QUrl to);
    // Stops the attempt in flight; nothing while none runs.
    void cancel();
    // Removes `address` from the recent servers.
    void forget(const QString& address);

signals:
    void recentChanged();
    void isConnectingChanged(bool connecting);

private:
    Servers();
    void remember(const QString& address);
    void setRecent(QStringList recent);
    void adoptRecent(QStringList recent);
    void setConnecting(bool connecting);
    NetworkMounts::Prompts prompts(const QUrl& url, QString password);

    QStringList m_recent;
    bool m_isConnecting = false;
    std::optional<quint64> m_request;
    quint64 m_attempt = 0;
};
