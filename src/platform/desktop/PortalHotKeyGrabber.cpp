/*
 * Takes one global shortcut through a chain of D-Bus calls. grab() asks for a session,
 * requestAnswered() stores it and has bind() ask for the shortcut, and the second answer ends in
 * finish(), which emits answered(). m_stage tells which answer is awaited, and m_tokens goes up
 * with each step and each release(), so a method reply left over from an earlier step is dropped.
 * Once the stage is bound, activated() turns the portal's signals into pressed().
 */
#include "platform/desktop/PortalHotKeyGrabber.h"

#include "platform/desktop/DesktopPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace {

const QString& portalService = DesktopPortal::service;
const QString& portalPath = DesktopPortal::path;
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A portal that does not answer must not hold up the launch for long.
constexpr int versionTimeoutMilliseconds = 2000;

// One shortcut as the portal takes it: its id and its options.
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// The order of the fields makes the D-Bus type (sa{sv}), of which BindShortcuts takes an array.
// The reader below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

// The symbol name of a key the summon choices use, as xkb names it.
QString keySymbolName(Qt::Key key)
{
    // Qt numbers letters by their capitals, while xkb names the unshifted key in lower case: Key_G
    // is 0x47, less 0x41 plus 0x61 gives 0x67, 'g'.
    const int code = int(key);
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        return QString(QChar(char16_t(code - Qt::Key_A + 'a')));
    if (code >= Qt::Key_0 && code <= Qt::Key_9)
        return QString(QChar(char16_t(code)));
    switch (key) {
    case Qt::Key_Space: return QStringLiteral("space");
    case Qt::Key_QuoteLeft: return QStringLiteral("grave");
    default: return {};
    }
}

// The name the portal gives the objects of this connection's requests and
// sessions: the unique bus name without its colon, dots as underscores.
QString senderPart(const QDBusConnection& bus)
{
    // A bus name of ":1.42" becomes "1_42".
    QString name = bus.baseService();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.replace(u'.', u'_');
}

} // namespace

// Blocks until the portal answers or the timeout above runs out. A closed bus, an error, a
// timeout, and a version that is 0 or no number all give null.
PortalHotKeyGrabber* PortalHotKeyGrabber::make(const QDBusConnection& bus, QObject* parent)
{
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, versionTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nullptr;
    // Properties.Get wraps the value in a D-Bus variant, which has to be unwrapped before it reads
    // as a number.
    const QVariant version = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    bool ok = false;
    if (version.toUInt(&ok) < 1 || !ok)
        return nullptr;
    return new PortalHotKeyGrabber(bus, parent);
}

QString PortalHotKeyGrabber::trigger(QKeyCombination key)
{
    const QString symbol = keySymbolName(key.key());
    if (symbol.isEmpty())
        return {};
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts.append(QStringLiteral("CTRL"));
    if (modifiers & Qt::AltModifier)
        parts.append(QStringLiteral("ALT"));
    if (modifiers & Qt::ShiftModifier)
        parts.append(QStringLiteral("SHIFT"));
    if (modifiers & Qt::MetaModifier)
        parts.append(QStringLiteral("LOGO"));
    parts.append(symbol);
    return parts.join(u'+');
}

PortalHotKeyGrabber::PortalHotKeyGrabber(const QDBusConnection& bus, QObject* parent)
    : HotKeyGrabber(parent)
    , m_bus(bus)
{
    // QtDBus must know both types before bind() puts the list into a message, and the element
    // before the list that holds it.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Joined once for the object's whole life and for no particular session, so activated() has to
    // compare the session itself.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(activated(QDBusMessage)));
}

PortalHotKeyGrabber::~PortalHotKeyGrabber()
{
    release();
    m_bus.disconnect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                     SLOT(activated(QDBusMessage)));
}

// Returns false on both paths, since the outcome is not known yet; it comes later through
// answered(). An earlier grab is given up first.
bool PortalHotKeyGrabber::grab(QKeyCombination key)
{
    release();
    m_trigger = trigger(key);
    if (m_trigger.isEmpty()) {
        // Answered like the desktop's answers: later, on the event loop.
        m_stage = Stage::opening;
        // The lambda keeps the count as it stands here. A release() or another grab() before the
        // timer fires raises it, and the timer then does nothing.
        QTimer::singleShot(0, this, [this, stage = ++m_tokens] {
            if (m_tokens == stage && m_stage == Stage::opening)
                finish(false);
        });
        return false;
    }
    m_stage = Stage::opening;
    // Tokens must differ between requests, as they become part of object paths. In a new object
    // release() has raised the count to 1, so the first grab uses "tollin2" and bind() then
    // "tollin3".
    const QString token = QStringLiteral("tollin%1").arg(++m_tokens);
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), QStringLiteral("tollin_session%1").arg(m_tokens)},
    };
    callWithRequest(QStringLiteral("CreateSession"), {options}, token);
    return false;
}

void PortalHotKeyGrabber::release()
{
    stopListening();
    ++m_tokens; // answers on their way belong to no grab now
    if (!m_session.isEmpty()) {
        const QDBusMessage close =
            QDBusMessage::createMethodCall(portalService, m_session, sessionInterface, QStringLiteral("Close"));
        m_bus.asyncCall(close);
        m_session.clear();
    }
    m_stage = Stage::idle;
}

// The arguments must carry `token` as their handle_token, and m_tokens must already be raised for
// this step, because the reply handler compares against it.
void PortalHotKeyGrabber::callWithRequest(const QString& method, const QList<QVariant>& arguments, const QString& token)
{
    stopListening();
    // The path is worked out beforehand because the Response can arrive before the call's own
    // reply. For the connection ":1.42" and the token "tollin2" it ends in
    // "/request/1_42/tollin2".
    m_request = QStringLiteral("%1/request/%2/%3").arg(portalPath, senderPart(m_bus), token);
    m_bus.connect(portalService, m_request, requestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, stage = m_tokens](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // bind() raises the count, so a CreateSession reply that comes after its Response
                // stops here. Otherwise its handle would differ from the new m_request, and the
                // Response to BindShortcuts would no longer be heard.
                if (stage != m_tokens)
                    return;
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    finish(false);
                    return;
                }
                // An older portal may name the request otherwise: listen there.
                const QString handle = reply.value().path();
                if (handle != m_request) {
                    stopListening();
                    m_request = handle;
                    m_bus.connect(portalService, m_request, requestInterface, QStringLiteral("Response"), this,
                                  SLOT(requestAnswered(QDBusMessage)));
                }
            });
}

void PortalHotKeyGrabber::bind()
{
    m_stage = Stage::binding;
    const QString token = QStringLiteral("tollin%1").arg(++m_tokens);
    const QList<PortalShortcut> shortcuts{{
        QString(shortcutId),
        {
            {QStringLiteral("description"), QStringLiteral("Show and hide Tollin")},
            {QStringLiteral("preferred_trigger"), m_trigger},
        },
    }};
    // The values must match the method's signature, oa(sa{sv})sa{sv}. m_session is kept as a
    // string, so it is wrapped as an object path.
    callWithRequest(QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(),
                     QVariantMap{{QStringLiteral("handle_token"), token}}},
                    token);
}

void PortalHotKeyGrabber::requestAnswered(const QDBusMessage& message)
{
    if (message.path() != m_request || message.arguments().size() < 2)
        return;
    // finish(true) leaves the subscription alone, so it ends here. With m_request empty, a second
    // Response matches nothing above.
    stopListening();
    // 0: done; 1: the user declined; 2: any other end.
    const uint code = message.arguments().at(0).toUInt();
    // The map arrives as an undecoded QDBusArgument, which qdbus_cast unpacks.
    const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (m_stage == Stage::opening) {
        if (code == 0) {
            const QVariant handle = results.value(QStringLiteral("session_handle"));
            m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                            : handle.toString();
        }
        // Success without a session handle counts as a refusal, since bind() would have no session
        // to name.
        if (code != 0 || m_session.isEmpty()) {
            finish(false);
            return;
        }
        bind();
        return;
    }
    if (m_stage == Stage::binding)
        finish(code == 0);
}

void PortalHotKeyGrabber::activated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_stage != Stage::bound || arguments.size() < 2)
        return;
    if (arguments.at(0).value<QDBusObjectPath>().path() != m_session || arguments.at(1).toString() != shortcutId)
        return;
    emit pressed();
}

void PortalHotKeyGrabber::finish(bool taken)
{
    if (!taken) {
        // Released before the signal goes out: a slot of answered() may call grab() at once, and a
        // release() after that would undo the new grab.
        release();
        emit answered(false);
        return;
    }
    m_stage = Stage::bound;
    emit answered(true);
}

void PortalHotKeyGrabber::stopListening()
{
    if (m_request.isEmpty())
        return;
    m_bus.disconnect(portalService, m_request, requestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    m_request.clear();
}
