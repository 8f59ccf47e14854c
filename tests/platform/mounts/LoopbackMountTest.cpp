// A real network mount through GIO: an sftp server of the test's own on the
// loopback address (sshd with its own host key and the test's client key),
// gvfs started on a private session bus, the server's key question answered
// as the user would, the share's folder through gvfs-fuse among the volumes,
// and its eject. Runs in a process of its own (GIO keeps the first session
// bus it met); skipped where sshd or gvfs's sftp backend is missing.
#include "platform/mounts/GioVolumes.h"
#include "platform/mounts/NetworkMounts.h"
#include "support/Paths.h"

#include "EventLoop.h"
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The first of `candidates` that exists; empty for none.
QString firstExisting(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (QFile::exists(candidate))
            return candidate;
    }
    return {};
}

// A TCP port on the loopback address that nothing listens on now.
quint16 freeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

bool acceptsConnections(quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return accepted;
}

bool writeFile(const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size()
        && file.setPermissions(permissions);
}

bool makeKey(const QString& path)
{
    return QProcess::execute(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                            QStringLiteral("-N"), QString(), QStringLiteral("-C"),
                                                            QStringLiteral("tollin-test"), QStringLiteral("-f"), path})
        == 0;
}

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

class LoopbackMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sshd = firstExisting({QStringLiteral("/usr/sbin/sshd")});
        if (sshd.isEmpty())
            GTEST_SKIP() << "sshd is not installed (openssh-server)";
        if (firstExisting({QStringLiteral("/usr/libexec/gvfsd-sftp"), QStringLiteral("/usr/lib/gvfs/gvfsd-sftp")}).isEmpty())
            GTEST_SKIP() << "gvfs's sftp backend is not installed (gvfs-backends)";
        ssh = QStandardPaths::findExecutable(QStringLiteral("ssh"));
        if (ssh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ssh-keygen")).isEmpty())
            GTEST_SKIP() << "the ssh client is not installed (openssh-client)";
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(folder.isValid());
        const QString root = folder.path();

        // The server: its own host key, the client key as the only key it
        // takes, sftp inside the server, on the loopback address only.
        ASSERT_TRUE(makeKey(root + QStringLiteral("/host_key")));
        ASSERT_TRUE(makeKey(root + QStringLiteral("/client_key")));
        ASSERT_TRUE(QFile::copy(root + QStringLiteral("/client_key.pub"), root + QStringLiteral("/authorized_keys")));
        port = freeLoopbackPort();
        ASSERT_NE(port, 0);
        QByteArray config = "ListenAddress 127.0.0.1\n"
                            "Port " + QByteArray::number(port) + "\n"
                            "HostKey " + QFile::encodeName(root) + "/host_key\n"
                            "AuthorizedKeysFile " + QFile::encodeName(root) + "/authorized_keys\n"
                            "PidFile none\nStrictModes no\nUsePAM no\n"
                            "PubkeyAuthentication yes\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                            "PermitRootLogin prohibit-password\n"
                            "Subsystem sftp internal-sftp\n";
        ASSERT_TRUE(writeFile(root + QStringLiteral("/sshd_config"), config, ownerOnly));
        // As root, sshd wants its privilege separation folder (made at boot
        // where systemd runs).
        if (::geteuid() == 0 && !QFile::exists(QStringLiteral("/run/sshd"))) {
            ASSERT_TRUE(QDir().mkpath(QStringLiteral("/run/sshd")));
        }
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), root + QStringLiteral("/sshd_config")});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return acceptsConnections(port) || server.state() != QProcess::Running; }, 20000));
        ASSERT_EQ(server.state(), QProcess::Running) << server.readAll().toStdString();

        // The client as gvfs runs it: "ssh" from the PATH of gvfs's daemons,
        // here with the test's key and a known-hosts file of its own. The
        // server's key is checked under a name of its own (a loopback address
        // would be exempt), so that gvfs asks about it.
        const QString bin = root + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        const QByteArray clientConfig = "Host *\n"
                                        "  IdentityFile " + QFile::encodeName(root) + "/client_key\n"
                                        "  IdentitiesOnly yes\n"
                                        "  UserKnownHostsFile " + QFile::encodeName(root) + "/known_hosts\n"
                                        "  GlobalKnownHostsFile /dev/null\n"
                                        "  HostKeyAlias tollin-loopback-test\n"
                                        "  StrictHostKeyChecking ask\n";
        ASSERT_TRUE(writeFile(root + QStringLiteral("/ssh_config"), clientConfig, ownerOnly));
        // No connection sharing: gvfs asks ssh to put its socket in the
        // runtime folder, whose path in a test home may leave no room for the
        // socket's name (at most 107 bytes); ssh takes the first value given.
        ASSERT_TRUE(writeFile(bin + QStringLiteral("/ssh"),
                              "#!/bin/sh\nexec '" + QFile::encodeName(ssh) + "' -F '" + QFile::encodeName(root)
                                  + "/ssh_config' -o ControlMaster=no -o ControlPath=none \"$@\"\n",
                              ownerOnly | QFileDevice::ExeOwner));

        // gvfs on a bus of the test's own, with that PATH.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
        environment.remove(QStringLiteral("SSH_AUTH_SOCK"));
        bus = std::make_unique<PrivateBus>(true, environment);
        ASSERT_TRUE(bus->isRunning());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());

        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/share/Reports")));
        ASSERT_TRUE(writeFile(root + QStringLiteral("/share/Reports/summary.txt"), "loopback\n", ownerOnly));
    }

    void TearDown() override
    {
        // The FUSE folder goes before its daemons, so nothing is left mounted.
        const QString fuse = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/gvfs");
        if (bus && QFile::exists(fuse))
            QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), fuse});
        bus.reset();
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
        }
    }

    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/tollin-sftp-XXXXXX")};
    QString sshd;
    QString ssh;
    quint16 port = 0;
    QProcess server;
    std::unique_ptr<PrivateBus> bus;
};

TEST_F(LoopbackMountTest, MountsTheShareAsksAboutTheServerKeyListsItsFolderAndEjects)
{
    QUrl url;
    url.setScheme(QStringLiteral("sftp"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(folder.path() + QStringLiteral("/share"));

    GioNetworkMounts mounts;
    QStringList questions;
    int passwordRequests = 0;
    std::optional<NetworkMounts::Report> report;
    const NetworkMounts::Prompts prompts{
        .askPassword =
            [&](const NetworkMounts::PasswordRequest&, std::function<void(std::optional<NetworkMounts::PasswordReply>)> reply) {
                // The key signs in: a password would mean it was refused.
                ++passwordRequests;
                reply(std::nullopt);
            },
        .askQuestion =
            [&](const QString& message, const QStringList& choices, std::function<void(std::optional<int>)> reply) {
                // The user reads the server's key a while (the event loop
                // idles meanwhile) and logs in anyway.
                questions.append(message);
                const qsizetype logIn = choices.indexOf(QStringLiteral("Log In Anyway"));
                QTimer::singleShot(1500, [reply, logIn] { reply(logIn >= 0 ? std::optional<int>(int(logIn)) : std::nullopt); });
            },
    };
    mounts.mount(url, prompts, [&](const NetworkMounts::Report& given) { report = given; });
    ASSERT_TRUE(waitUntil([&] { return report.has_value(); }, 60000));
    ASSERT_EQ(report->status, NetworkMounts::mounted) << report->message.value_or(QString()).toStdString() << "\n"
                                                      << server.readAll().toStdString();
    EXPECT_EQ(passwordRequests, 0);
    ASSERT_EQ(questions.size(), 1);
    // The question is about this server's key: gvfs names the key's host (the
    // alias) when it reads ssh's prompt whole, and otherwise (it can read the
    // prompt in parts on a busy machine, and then shows "???") the address.
    const QString& question = questions.first();
    EXPECT_TRUE(question.contains(QStringLiteral("tollin-loopback-test"))
                || (question.contains(QStringLiteral("127.0.0.1")) && question.contains(QStringLiteral("identity"))))
        << question.toStdString();

    // The share's folder is gvfs-fuse's, and it shows the server's files.
    ASSERT_TRUE(report->mountPoint);
    const QString mountPoint = *report->mountPoint;
    EXPECT_TRUE(mountPoint.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/gvfs/"))) << mountPoint.toStdString();
    QFile summary(mountPoint + folder.path() + QStringLiteral("/share/Reports/summary.txt"));
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly)) << summary.fileName().toStdString();
    EXPECT_EQ(summary.readAll(), QByteArray("loopback\n"));
    summary.close();

    // Mounting it again counts as done, and asks nothing more.
    report.reset();
    mounts.mount(url, prompts, [&](const NetworkMounts::Report& given) { report = given; });
    ASSERT_TRUE(waitUntil([&] { return report.has_value(); }, 30000));
    EXPECT_TRUE(report->status == NetworkMounts::mounted || report->status == NetworkMounts::alreadyMounted);
    EXPECT_EQ(report->mountPoint, mountPoint);
    EXPECT_EQ(questions.size(), 1);

    // The sidebar's volumes list it by its folder, as a network share; eject
    // takes it away.
    GioVolumes volumes;
    const auto listed = [&] {
        for (const MountedVolume& volume : volumes.mounted()) {
            if (volume.path == mountPoint)
                return std::optional<MountedVolume>(volume);
        }
        return std::optional<MountedVolume>();
    };
    ASSERT_TRUE(waitUntil([&] { return listed().has_value(); }, 10000));
    // gvfs's own FUSE folder is the bridge to the share, never a volume of its own.
    const QString bridge = Paths::normalized(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/gvfs"));
    for (const MountedVolume& volume : volumes.mounted())
        EXPECT_NE(volume.path, bridge);
    const MountedVolume share = *listed();
    EXPECT_TRUE(share.name && !share.name->isEmpty());
    EXPECT_EQ(share.isLocal, false);
    // The share's going is the monitor's own news (the kernel's mount table
    // keeps gvfs's FUSE folder): it reaches the main thread as `changed`.
    QSignalSpy changes(&volumes, &Volumes::changed);
    std::optional<std::optional<QString>> ejected;
    volumes.eject(mountPoint, [&](const std::optional<QString>& failure) { ejected = failure; });
    ASSERT_TRUE(waitUntil([&] { return ejected.has_value(); }, 30000));
    EXPECT_EQ(*ejected, std::nullopt) << ejected->value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !listed().has_value(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !changes.isEmpty(); }, 10000));
}

} // namespace
