#include "services/themes/ThemeStore.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "services/themes/BuiltInThemes.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace {

const QString themeKey = QStringLiteral("theme");
const QString appearanceModeKey = QStringLiteral("appearanceMode");
const QString accentColorKey = QStringLiteral("accentColor");

// The published theme: written only by apply(), read from any thread. Holders
// only copy it in or out.
struct ActiveTheme {
    std::mutex mutex;
    ResolvedTheme value = ResolvedTheme::fallback();
};

ActiveTheme& activeTheme()
{
    static auto* active = new ActiveTheme;
    return *active;
}

} // namespace

ThemeStore& ThemeStore::shared()
{
    // Lives as long as the process.
    static auto* store = new ThemeStore(ApplicationAppearance::shared());
    return *store;
}

ThemeStore::ThemeStore(ApplicationAppearance& appearance, QObject* parent)
    : QObject(parent)
    , m_appearanceTarget(appearance)
{
    UserDefaults& defaults = UserDefaults::shared();
    m_appearanceMode = AppearanceModes::fromRawValue(defaults.string(appearanceModeKey).value_or(QString())).value_or(AppearanceMode::system);
    if (const auto accent = defaults.string(accentColorKey); accent && RGBA::fromHex(*accent))
        m_accentOverride = *accent;
    m_selectedName = defaults.string(themeKey).value_or(BuiltInThemes::baseName());
    reload();
    if (QFileInfo(folder()).isDir())
        watchFolder();
}

ThemeStore::~ThemeStore() = default;

ResolvedTheme ThemeStore::active()
{
    ActiveTheme& active = activeTheme();
    std::lock_guard lock(active.mutex);
    return active.value;
}

QMap<ColorToken, RGBA> ThemeStore::activeColors(bool dark)
{
    ActiveTheme& active = activeTheme();
    std::lock_guard lock(active.mutex);
    return dark ? active.value.dark.colors : active.value.light.colors;
}

QString ThemeStore::folder()
{
    return Paths::appending(AppPaths::dataDirectory(), QStringLiteral("Themes"));
}

void ThemeStore::watchFolder()
{
    // Each event reloads once, later on the main thread, if the store still
    // exists; a theme file edited in place counts as well.
    m_watcher.watch(
        folder(),
        [store = QPointer<ThemeStore>(this)] {
            QTimer::singleShot(0, store, [store] {
                if (store)
                    store->reload();
            });
        },
        DirectoryWatcher::Changes::entriesAndContent);
}

void ThemeStore::reload()
{
    QList<ThemeDefinition> themes = BuiltInThemes::all();
    QStringList errors;

    QDir directory(folder());
    QStringList paths;
    const QFileInfoList entries = directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().toLower() == QLatin1String("json"))
            paths.append(entry.filePath());
    }
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });

    for (const QString& path : paths) {
        auto theme = ThemeDefinition::read(path);
        if (!theme) {
            errors.append(Paths::fileName(path) + QStringLiteral(": ") + theme.error());
            continue;
        }
        themes.removeIf([&](const ThemeDefinition& known) { return known.name == theme->name; });
        themes.append(std::move(*theme));
    }

    setErrors(std::move(errors));
    setThemes(std::move(themes));
    apply();
}

QString ThemeStore::prepareFolder()
{
    const QString path = folder();
    if (!QFileInfo::exists(path)) {
        // Failures here stay silent: the folder then simply holds no themes.
        QDir().mkpath(path);
        QSaveFile sample(Paths::appending(path, ThemeDefinition::exampleFileName()));
        if (sample.open(QIODevice::WriteOnly)) {
            sample.write(ThemeDefinition::exampleText());
            sample.commit();
        }
        watchFolder();
        reload();
    }
    return path;
}

void ThemeStore::apply()
{
    std::optional<ResolvedTheme> resolved = resolve(m_selectedName, m_accentOverride);
    if (!resolved)
        resolved = resolve(BuiltInThemes::baseName(), m_accentOverride);
    ResolvedTheme value = resolved ? std::move(*resolved) : ResolvedTheme::fallback();
    {
        ActiveTheme& active = activeTheme();
        std::lock_guard lock(active.mutex);
        std::swap(active.value, value);
    }
    // The previous value is released here, outside the lock.
    applyAppearance();
    ++m_revision;
    emit revisionChanged();
}

void ThemeStore::applyAppearance()
{
    if (!QCoreApplication::instance())
        return;
    std::optional<QString> wanted;
    switch (m_appearanceMode) {
    case AppearanceMode::light: wanted = QStringLiteral("light"); break;
    case AppearanceMode::dark: wanted = QStringLiteral("dark"); break;
    case AppearanceMode::system: {
        ActiveTheme& active = activeTheme();
        std::lock_guard lock(active.mutex);
        wanted = active.value.appearance;
        break;
    }
    }
    using Appearance = ApplicationAppearance::Appearance;
    if (wanted == QLatin1String("light"))
        m_appearanceTarget.setAppearance(Appearance::light);
    else if (wanted == QLatin1String("dark"))
        m_appearanceTarget.setAppearance(Appearance::dark);
    else
        m_appearanceTarget.setAppearance(std::nullopt);
}

void ThemeStore::setAccent(const std::optional<QString>& accent)
{
    std::optional<QString> value;
    if (accent && RGBA::fromHex(*accent))
        value = accent->toUpper();
    if (value != m_accentOverride) {
        m_accentOverride = value;
        emit accentOverrideChanged();
    }
    if (value)
        UserDefaults::shared().set(accentColorKey, *value);
    else
        UserDefaults::shared().remove(accentColorKey);
    apply();
}

void ThemeStore::setAppearanceMode(AppearanceMode mode)
{
    if (mode != m_appearanceMode) {
        m_appearanceMode = mode;
        emit appearanceModeChanged();
    }
    UserDefaults::shared().set(appearanceModeKey, AppearanceModes::rawValue(mode));
    apply();
}

void ThemeStore::select(const QString& name)
{
    if (name != m_selectedName) {
        m_selectedName = name;
        emit selectedNameChanged();
    }
    UserDefaults::shared().set(themeKey, name);
    apply();
}

void ThemeStore::setThemes(QList<ThemeDefinition> themes)
{
    if (themes == m_themes)
        return;
    m_themes = std::move(themes);
    emit themesChanged();
}

void ThemeStore::setErrors(QStringList errors)
{
    if (errors == m_errors)
        return;
    m_errors = std::move(errors);
    emit errorsChanged();
}
