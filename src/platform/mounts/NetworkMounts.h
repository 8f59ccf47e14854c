#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Mounting network shares (smb, sftp, ftp, dav, …) through the desktop's
// virtual file systems. The questions a mount asks on its way (sign-in,
// a server key to trust) go to the caller's `Prompts`, which answer through
// their reply callbacks, later and on the main thread. The shared instance is
// GIO's (`GioNetworkMounts`); tests install a fake with `setShared`. Main
// thread only.
class NetworkMounts {
public:
    // The statuses of a report, numbered as the system's error numbers where
    // one fits.
    static constexpr int mounted = 0;
    static constexpr int alreadyMounted = 17; // EEXIST
    static constexpr int cancelled = 89;      // ECANCELED: the mount was cancelled
    static constexpr int dismissed = -128;    // the user dismissed a sign-in or question
    static constexpr int failed = 5;          // EIO: any other failure, with the system's message

    struct Report {
        int status = mounted;
        // The share's folder on this computer, when it has one.
        std::optional<QString> mountPoint{};
        // Why it failed, in the system's words.
        std::optional<QString> message{};

        bool operator==(const Report&) const = default;
    };

    struct PasswordRequest {
        QString message{};
        QString defaultUser{};
        QString defaultDomain{};
        bool needsUser = false;
        bool needsDomain = false;
        bool needsPassword = true;
        bool anonymousAllowed = false;
        // The desktop's keyring can keep the password.
        bool canRemember = false;
    };
    struct PasswordReply {
        bool anonymous = false;
        QString user{};
        QString domain{};
        QString password{};
        // Keep the password in the desktop's keyring.
        bool remember = false;
    };
    struct Prompts {
        // Replies once: the answer, or none to give up.
        std::function<void(const PasswordRequest&, std::function<void(std::optional<PasswordReply>)> reply)> askPassword{};
        // Replies once: the index of the choice, or none to give up.
        std::function<void(const QString& message, const QStringList& choices,
                           std::function<void(std::optional<int>)> reply)> askQuestion{};
    };

    using Done = std::function<void(const Report&)>;

    static NetworkMounts& shared();
    // Replaces the shared mounter (tests); nullptr goes back to GIO's. The
    // caller keeps ownership.
    static void setShared(NetworkMounts* mounts);

    virtual ~NetworkMounts() = default;

    // Starts mounting the share of `url` and returns the request's number;
    // `done` is called once, on the main thread, unless the request is
    // cancelled first.
    virtual quint64 mount(const QUrl& url, Prompts prompts, Done done) = 0;
    // Stops a request: `done` is not called for it any more. Nothing for a
    // request that ended.
    virtual void cancel(quint64 request) = 0;
};

// GIO's mounts (`g_file_mount_enclosing_volume` with a mount operation whose
// questions go to the prompts). The share's folder is its FUSE path under the
// gvfs folder (gvfs-fuse), found from the mount that encloses the address.
class GioNetworkMounts final : public NetworkMounts {
public:
    GioNetworkMounts() = default;
    ~GioNetworkMounts() override;

    quint64 mount(const QUrl& url, Prompts prompts, Done done) override;
    void cancel(quint64 request) override;

private:
    friend struct GioMountSignals;
    struct Request;
    std::map<quint64, std::shared_ptr<Request>> m_requests;
    quint64 m_next = 0;
};
