/*
 * Reads the colour-scheme setting from the desktop portal without blocking and reports it as a
 * signal. start() subscribes to changes and then asks for the present value; the reply and later
 * changes both pass through schemeFromValue() before colorSchemeChanged is emitted.
 */
#include "platform/appearance/AppearancePortal.h"

#include "platform/desktop/DesktopPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString& service = DesktopPortal::service;
const QString& path = DesktopPortal::path;
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A portal that does not answer must not hold up anything for long.
constexpr int readTimeoutMilliseconds = 2000;

} // namespace

ColorScheme DesktopAppearancePortal::schemeFromValue(const QVariant& value)
{
    QVariant v = value;
    // Read wraps the value in one more variant than ReadOne does.
    for (int depth = 0; depth < 4; ++depth) {
        // Each pass removes one layer. A value wrapped twice around 1 takes two passes, stops at
        // the plain number on the third and gives dark.
        if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) {
            v = qvariant_cast<QDBusVariant>(v).variant();
            continue;
        }
        // A variant still in its marshalled D-Bus form arrives as a QDBusArgument and must be
        // extracted before its content can be read.
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = qvariant_cast<QDBusArgument>(v);
            if (argument.currentType() == QDBusArgument::VariantType) {
                v = qdbus_cast<QDBusVariant>(argument).variant();
                continue;
            }
        }
        break;
    }
    bool ok = false;
    const uint number = v.toUInt(&ok);
    // A value that is no number, or is still wrapped after four passes, counts as no preference.
    if (!ok)
        return ColorScheme::noPreference;
    switch (number) {
    case 1: return ColorScheme::dark;
    case 2: return ColorScheme::light;
    default: return ColorScheme::noPreference;
    }
}

void DesktopAppearancePortal::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the read keeps a change from being missed while the reply is under way.
    // The slot is looked up by this signature text, so it must match the declaration.
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

void DesktopAppearancePortal::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, readTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* finished) {
        // The watcher is still emitting its signal here, so it may only be deleted later.
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isError()) {
            // Portals before version 2 of the interface only have Read.
            if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
                read(QStringLiteral("Read"));
            // The retry runs at most once, since it passes "Read"; any other error or a timeout
            // emits nothing.
            return;
        }
        emit colorSchemeChanged(schemeFromValue(QVariant::fromValue(reply.value())));
    });
}

void DesktopAppearancePortal::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal covers all settings of the portal, so other groups and keys are filtered out.
    if (group == appearanceGroup && key == colorSchemeKey)
        emit colorSchemeChanged(schemeFromValue(QVariant::fromValue(value)));
}
