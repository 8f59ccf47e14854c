#pragma once

#include <QObject>
#include <QDBusVariant>
#include <QVariant>

// The desktop's colour-scheme preference, as the freedesktop appearance
// setting "color-scheme" gives it (0, 1, 2).
enum class ColorScheme {
    noPreference,
    dark,
    light,
};

// Where the desktop's light or dark preference comes from. `start()` reads it
// once and follows its changes; each answer arrives as `colorSchemeChanged`.
// A source that cannot answer stays silent.
class AppearancePortal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;

signals:
    void colorSchemeChanged(ColorScheme scheme);
};

// The desktop portal on the session bus: org.freedesktop.portal.Settings,
// namespace "org.freedesktop.appearance", key "color-scheme" (ReadOne, else
// the older Read), and its SettingChanged signal.
class DesktopAppearancePortal : public AppearancePortal {
    Q_OBJECT
public:
    using AppearancePortal::AppearancePortal;

    void start() override;

    // The scheme for a value as the portal sends it, unwrapping nested variants.
    static ColorScheme schemeFromValue(const QVariant& value);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
};
