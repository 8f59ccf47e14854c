/*
 * Connects to network shares and keeps the list of recent addresses. `address` turns typed text
 * into a URL, `connect` mounts it through `NetworkMounts` and waits in a coroutine, and `prompts`
 * supplies the callbacks that put the mount's questions to the user as dialogs. Each `connect`,
 * and each `cancel` of a running one, raises `m_attempt`, so an outdated coroutine that wakes up
 * knows to leave the shared state alone. Changes to the recent list, made here or in the defaults,
 * pass through `adoptRecent`, which signals them.
 */
#include "model/Servers.h"

#include "model/window/Dialogs.h"
#include "support/concurrency/TaskOwner.h"

#include <QPromise>
#include <QUrlQuery>

#include <cstring>

namespace {

// The questions a mount asks (a password, a choice), kept until answered.
TaskOwner& questions()
{
    static TaskOwner* const owner = new TaskOwner; // kept for the life of the process
    return *owner;
}

// How a failed mount is named: the server's host, else its whole address.
QString serverName(const QUrl& url)
{
    // `address` refuses a URL without a host, but `connect` accepts any `QUrl`, so the host can be
    // empty here.
    const QString host = url.host(QUrl::FullyEncoded);
    return host.isEmpty() ? Servers::displayAddress(url) : host;
}

QString failureMessage(const NetworkMounts::Report& report)
{
    // An empty message counts as none. The status is then read as a system error number: on Linux,
    // 2 gives “No such file or directory (2)” in an English locale.
    if (report.message && !report.message->isEmpty())
        return *report.message;
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(report.status))).arg(report.status);
}

Tint serverTint()
{
    return Tint::ofToken(ColorToken::accent);
}

const DialogButton cancelButton{QStringLiteral("Cancel"), ButtonKind::secondary, true};

// Asks for what a sign-in needs, one card at a time: the user name, the
// domain, then the password (in a field that hides it). Any Cancel, or no
// window to ask in, gives none.
QCoro::Task<> askSignIn(QString server, NetworkMounts::PasswordRequest request,
                        std::function<void(std::optional<NetworkMounts::PasswordReply>)> reply)
{
    // The parameters are taken by value, so they live in the coroutine's frame and are still there
    // after each `co_await`. References to the caller's objects could dangle by then.
    const QString title = QStringLiteral("Sign in to “%1”").arg(server);
    const std::optional<QString> message =
        request.message.isEmpty() ? std::nullopt : std::optional<QString>(request.message);
    const QString symbol = QStringLiteral("lock");
    // Starts from the defaults of the request, so a card that is skipped leaves its default in the
    // answer.
    NetworkMounts::PasswordReply answer{.user = request.defaultUser, .domain = request.defaultDomain};

    // An allowed guest sign-in brings up this card even when no user name is needed, because the
    // guest button sits on it.
    if (request.needsUser || request.anonymousAllowed) {
        QList<DialogButton> buttons{cancelButton};
        if (request.anonymousAllowed)
            buttons.append({QStringLiteral("Connect as Guest"), ButtonKind::secondary, false});
        buttons.append({QStringLiteral("Continue"), ButtonKind::primary, false});
        auto asking = Dialogs::ask(title, message, symbol, serverTint(),
                                   DialogRequest::Field{QStringLiteral("User name"), request.defaultUser}, buttons);
        const Dialogs::Answer given = co_await asking;
        if (given.button == 0) {
            // Each early exit replies and returns at once, so `reply` is called a single time on
            // whichever path is taken.
            reply(std::nullopt);
            co_return;
        }
        // Buttons count from 0 in the order they were added. Button 1 is the guest one only if it
        // was offered; otherwise 1 is Continue and the typed name must be kept.
        if (request.anonymousAllowed && given.button == 1) {
            reply(NetworkMounts::PasswordReply{.anonymous = true});
            co_return;
        }
        answer.user = given.text;
    }
    if (request.needsDomain) {
        auto asking = Dialogs::ask(title, message, symbol, serverTint(),
                                   DialogRequest::Field{QStringLiteral("Domain"), request.defaultDomain},
                                   {cancelButton, {QStringLiteral("Continue"), ButtonKind::primary, false}});
        const Dialogs::Answer given = co_await asking;
        if (given.button == 0) {
            reply(std::nullopt);
            co_return;
        }
        answer.domain = given.text;
    }
    if (request.needsPassword) {
        QList<DialogButton> buttons{cancelButton};
        if (request.canRemember)
            buttons.append({QStringLiteral("Remember in Keyring"), ButtonKind::secondary, false});
        buttons.append({QStringLiteral("Connect"), ButtonKind::primary, false});
        auto asking = Dialogs::ask(title, message, symbol, serverTint(),
                                   DialogRequest::Field{QStringLiteral("Password"), QString(), true}, buttons);
        const Dialogs::Answer given = co_await asking;
        if (given.button == 0) {
            reply(std::nullopt);
            co_return;
        }
        answer.password = given.text;
        // With the remember button the order is Cancel 0, Remember 1, Connect 2; without it
        // Connect is 1. Testing the number alone would take a plain Connect for a wish to store
        // the password.
        answer.remember = request.canRemember && given.button == 1;
    }
    reply(answer);
}

// Asks the mount's question with its choices, after a Cancel that also
// answers when no window can ask.
QCoro::Task<> askMountQuestion(QString server, QString message, QStringList choices,
                               std::function<void(std::optional<int>)> reply)
{
    QList<DialogButton> buttons{cancelButton};
    for (const QString& choice : std::as_const(choices))
        buttons.append({choice, ButtonKind::secondary, false});
    // The last choice is the highlighted one. The list holds copies, so if there are no choices
    // this restyles the Cancel of this card and not the shared `cancelButton`.
    buttons.last().kind = ButtonKind::primary;
    auto asking = Dialogs::ask(QStringLiteral("Connecting to “%1”").arg(server), message,
                               QStringLiteral("server.rack"), serverTint(), std::nullopt, buttons);
    const Dialogs::Answer given = co_await asking;
    // Cancel takes position 0, so the choices are shifted by one: button 2 is the choice with
    // index 1.
    reply(given.button == 0 ? std::nullopt : std::optional<int>(given.button - 1));
}

} // namespace

Servers::Stored& Servers::stored()
{
    static Stored* const declared = new Stored{
        .recent{QStringLiteral("recentServers"), QStringList()},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> Servers::settings()
{
    return {&stored().recent};
}

Servers::Servers()
    : m_recent(stored().recent.value())
{
    // A list written to the defaults elsewhere is the list from then on.
    stored().recent.onChanged(this, UserDefaults::shared(), [this](const QStringList& recent) { adoptRecent(recent); });
}

Servers& Servers::shared()
{
    static Servers* const instance = new Servers; // kept for the life of the process
    return *instance;
}

std::optional<QUrl> Servers::address(const QString& text)
{
    QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Text without a scheme is taken as an SMB share, so “nas/music” gets the host “nas” and the
    // path “/music”.
    if (!typed.contains(QLatin1String("://")))
        typed.prepend(QLatin1String("smb://"));
    // Strict parsing rejects illegal characters, where the default tolerant mode would try to
    // repair them.
    QUrl url(typed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // Web addresses are WebDAV shares.
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("davs"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("dav"));
    // Schemes other than http and https leave unchanged. A typed user name and password are still
    // in the URL; `connect` separates the password later.
    return url;
}

QString Servers::displayAddress(const QUrl& url)
{
    // The user name stays in. As `connect` remembers shares by this string, one share used under
    // two names gives two recent entries.
    return url.toString(QUrl::RemovePassword | QUrl::FullyEncoded);
}

NetworkMounts::Prompts Servers::prompts(const QUrl& url, QString password)
{
    const QString server = serverName(url);
    // A password typed into the address answers the first sign-in only: a
    // second one means it was refused, and the user is asked.
    auto typedPassword = std::make_shared<std::optional<QString>>();
    // The slot sits behind a shared pointer, so every copy of the callback sees the password as
    // spent once one of them has taken it.
    if (!password.isEmpty())
        *typedPassword = std::move(password);
    const QString typedUser = url.userName();
    return {
        .askPassword =
            [server, typedPassword, typedUser](const NetworkMounts::PasswordRequest& request,
                                               std::function<void(std::optional<NetworkMounts::PasswordReply>)> reply) {
                // The exchange empties the slot even if the conditions after it fail. A password
                // typed without a user name, on a server that needs one, is therefore dropped and
                // the cards are shown.
                if (const std::optional<QString> given = std::exchange(*typedPassword, std::nullopt);
                    given && !request.needsDomain && (!typedUser.isEmpty() || !request.needsUser)) {
                    reply(NetworkMounts::PasswordReply{
                        .user = typedUser.isEmpty() ? request.defaultUser : typedUser,
                        .domain = request.defaultDomain,
                        .password = *given,
                    });
                    return;
                }
                NetworkMounts::PasswordRequest asked = request;
                // The typed name only fills a gap: a default user named by the request takes
                // precedence.
                if (!typedUser.isEmpty() && asked.defaultUser.isEmpty())
                    asked.defaultUser = typedUser;
                // The callback returns while the cards still wait for the user, so the task is
                // handed to an owner that outlives it.
                questions().keep(askSignIn(server, asked, std::move(reply)));
            },
        .askQuestion =
            [server](const QString& message, const QStringList& choices, std::function<void(std::optional<int>)> reply) {
                questions().keep(askMountQuestion(server, message, choices, std::move(reply)));
            },
    };
}

QCoro::Task<std::optional<QString>> Servers::connect(QUrl to)
{
    // Raised before the earlier request is cancelled, so that the coroutine waiting for it is
    // already outdated when it gets its report.
    const quint64 generation = ++m_attempt;
    // Only the latest attempt counts: one still in flight is stopped, so no
    // share ends up mounted that nothing shows or remembers.
    if (const std::optional<quint64> earlier = std::exchange(m_request, std::nullopt))
        NetworkMounts::shared().cancel(*earlier);
    setConnecting(true);

    // The password goes on only through `prompts`. The URL that is mounted, named in messages and
    // remembered no longer has it.
    const QString password = to.password();
    QUrl url = to;
    url.setPassword(QString());
    // Promise and report are shared with the callback, which may run after this coroutine has
    // stopped caring. The promise is started before `mount`, so even a report given during that
    // call can finish it.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto report = std::make_shared<std::optional<NetworkMounts::Report>>();
    QFuture<void> reported = promise->future();
    m_request = NetworkMounts::shared().mount(url, prompts(url, password),
                                              [promise, report](const NetworkMounts::Report& given) {
                                                  *report = given;
                                                  promise->finish();
                                              });
    co_await reported;
    // If a first call took 1 and a second one 2, the first wakes up, finds 2 and leaves:
    // `m_request` and the connecting state belong to the second by now.
    if (m_attempt != generation)
        co_return std::nullopt;
    m_request.reset();
    setConnecting(false);
    if (!*report)
        co_return std::nullopt;

    const NetworkMounts::Report& result = **report;
    switch (result.status) {
    case NetworkMounts::mounted:
    case NetworkMounts::alreadyMounted:
        break;
    // These two end quietly, with no dialog and no entry in the recent list.
    case NetworkMounts::dismissed:
    case NetworkMounts::cancelled:
        co_return std::nullopt;
    default:
        Dialogs::tell(QStringLiteral("Couldn't connect to “%1”").arg(serverName(url)), failureMessage(result),
                      QStringLiteral("server.rack"));
        co_return std::nullopt;
    }
    // Comes before the mount point is checked, so a share that connected but has no folder is
    // remembered too.
    remember(displayAddress(url));
    if (!result.mountPoint) {
        Dialogs::tell(QStringLiteral("Couldn't open “%1”").arg(serverName(url)),
                      QStringLiteral("The share is connected, but it has no folder on this computer to show."),
                      QStringLiteral("server.rack"));
        co_return std::nullopt;
    }
    co_return result.mountPoint;
}

void Servers::cancel()
{
    if (!m_isConnecting)
        return;
    if (const std::optional<quint64> request = std::exchange(m_request, std::nullopt))
        NetworkMounts::shared().cancel(*request);
    // Makes the waiting `connect` return without touching the connecting state, which is why it is
    // cleared here.
    ++m_attempt;
    setConnecting(false);
}

void Servers::remember(const QString& address)
{
    QStringList list{address};
    for (const QString& entry : std::as_const(m_recent)) {
        // The limit is tested on the new list, which already holds `address` in front. With A, B,
        // C stored and a limit of three, remembering C gives C, A, B, while remembering D gives D,
        // A, B and drops C.
        if (list.size() >= maximumRecent)
            break;
        if (entry != address)
            list.append(entry);
    }
    setRecent(std::move(list));
}

void Servers::forget(const QString& address)
{
    QStringList list = m_recent;
    // An address that is not in the list leaves it as it was, and `adoptRecent` then sends no
    // signal.
    list.removeAll(address);
    setRecent(std::move(list));
}

void Servers::setRecent(QStringList recent)
{
    // Should this write come back through the `onChanged` callback, whichever call of
    // `adoptRecent` runs second finds an equal list, and `recentChanged` goes out once.
    stored().recent.set(recent);
    adoptRecent(std::move(recent));
}

void Servers::adoptRecent(QStringList recent)
{
    if (recent == m_recent)
        return;
    m_recent = std::move(recent);
    emit recentChanged();
}

void Servers::setConnecting(bool connecting)
{
    // A `connect` that replaces a running one finds the state already true, so listeners see one
    // unbroken connection phase.
    if (connecting == m_isConnecting)
        return;
    m_isConnecting = connecting;
    emit isConnectingChanged(connecting);
}
