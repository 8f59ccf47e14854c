#include "platform/appearance/ApplicationAppearance.h"

#include "platform/appearance/ApplicationPalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

ApplicationAppearance& ApplicationAppearance::shared()
{
    // Lives as long as the process; never destroyed after the application object.
    static auto* appearance = new ApplicationAppearance(std::make_unique<DesktopAppearancePortal>());
    return *appearance;
}

ApplicationAppearance::ApplicationAppearance(std::unique_ptr<AppearancePortal> portal, QObject* parent)
    : QObject(parent)
    , m_portal(std::move(portal))
{
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
    connect(m_portal.get(), &AppearancePortal::colorSchemeChanged, this, [this](ColorScheme scheme) {
        m_scheme = scheme;
        update();
    });
    m_dark = systemIsDark();
    m_portal->start();
}

ApplicationAppearance::~ApplicationAppearance() = default;

void ApplicationAppearance::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = appearance;
    update();
}

bool ApplicationAppearance::systemIsDark() const
{
    switch (m_scheme) {
    case ColorScheme::dark: return true;
    case ColorScheme::light: return false;
    case ColorScheme::noPreference: break;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // The desktop's palette, not the one the program may have set in its place.
    return ApplicationPalette::desktop().color(QPalette::Window).lightness() < 128;
}

void ApplicationAppearance::update()
{
    const bool dark = m_appearance ? *m_appearance == Appearance::dark : systemIsDark();
    if (m_dark.exchange(dark) != dark)
        emit changed();
}

bool ApplicationAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange
        && !ApplicationPalette::isSettingOwn()) {
        ApplicationPalette::replacedByOthers();
        update();
    }
    return QObject::eventFilter(watched, event);
}

// ApplicationPalette: kept here, beside the one reader of the desktop palette.

namespace {

// The desktop's palette while the program's own one is the application
// palette; nothing while the application palette is the desktop's.
std::optional<QPalette> desktopPaletteAside;
// Set while `set` changes the application palette.
bool settingOwnPalette = false;

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

namespace ApplicationPalette {

void set(const std::optional<QPalette>& palette)
{
    if (!hasGuiApplication() || (!palette && !desktopPaletteAside))
        return;
    if (palette && !desktopPaletteAside)
        desktopPaletteAside = QGuiApplication::palette();
    const QPalette target = palette ? *palette : *desktopPaletteAside;
    if (!palette)
        desktopPaletteAside.reset();
    settingOwnPalette = true;
    QGuiApplication::setPalette(target);
    settingOwnPalette = false;
}

QPalette desktop()
{
    if (desktopPaletteAside)
        return *desktopPaletteAside;
    return hasGuiApplication() ? QGuiApplication::palette() : QPalette();
}

bool isSettingOwn()
{
    return settingOwnPalette;
}

void replacedByOthers()
{
    desktopPaletteAside.reset();
}

} // namespace ApplicationPalette
