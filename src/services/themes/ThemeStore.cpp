/*
 * Keeps the known themes and the user's choices, and publishes the theme they resolve to for all
 * threads. Definitions come from the built-in list and the themes folder through load(), are taken
 * over in take(), and reach apply(), which resolves the selected name and swaps the result into
 * one value guarded by a mutex. Setters, changed settings and reloads all end in apply(). Changes
 * in the folder are gathered by a delay and read on a thread pool, while the store's own members
 * are touched on the main thread only.
 */
#include "services/themes/ThemeStore.h"

#include "platform/files/FileSystem.h"
#include "platform/settings/AppPaths.h"
#include "services/themes/BuiltInThemes.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <mutex>

namespace {

// A colour written as hex ("#RRGGBB" and the like); any other text is no colour.
SettingCodec<QString> hexColourCodec()
{
    // Only reading is checked. Writing passes the text on as it is, so setAccent() tests a colour
    // before it stores one.
    return {[](const QJsonValue& value) -> std::optional<QString> {
                if (!value.isString() || !RGBA::fromHex(value.toString()))
                    return std::nullopt;
                return value.toString();
            },
            [](const QString& colour) { return QJsonValue(colour); }};
}

// The published theme: written only by apply(), read from any thread. Holders
// only copy it in or out.
struct ActiveTheme {
    std::mutex mutex;
    // Begins as the fallback so that active() has a complete theme to return before any store has
    // applied one.
    ResolvedTheme value = ResolvedTheme::fallback();
};

ActiveTheme& activeTheme()
{
    // Never deleted, so a thread that still reads the theme while the process exits finds the
    // mutex and value alive.
    static auto* active = new ActiveTheme;
    return *active;
}

} // namespace

ThemeStore::Stored& ThemeStore::stored()
{
    static Stored* const declared = new Stored{
        .theme{QStringLiteral("theme"), BuiltInThemes::baseName()},
        .appearanceMode{QStringLiteral("appearanceMode"), AppearanceMode::system,
                        SettingCodecs::rawValues(AppearanceModes::rawValues)},
        .accent{QStringLiteral("accentColor"), std::nullopt, SettingCodecs::optional(hexColourCodec())},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> ThemeStore::settings()
{
    Stored& s = stored();
    // The pointers lead into the object that stored() never frees, so they stay valid.
    return {&s.theme, &s.appearanceMode, &s.accent};
}

ThemeStore& ThemeStore::shared()
{
    // Lives as long as the process.
    static auto* store = new ThemeStore(ApplicationAppearance::shared());
    return *store;
}

ThemeStore::ThemeStore(ApplicationAppearance& appearance, QObject* parent)
    : QObject(parent)
    , m_appearanceTarget(appearance)
    , m_reload(Delay::make())
    , m_reads(std::make_unique<Async::Generation>())
{
    // The choices are read before reload(), because it ends in apply(), which resolves with them.
    Stored& s = stored();
    m_appearanceMode = s.appearanceMode.value();
    m_accentOverride = s.accent.value();
    m_selectedName = s.theme.value();
    reload();
    // A missing folder is not watched; prepareFolder() starts the watch when it creates one.
    if (QFileInfo(folder()).isDir())
        watchFolder();

    UserDefaults& defaults = UserDefaults::shared();
    // The store's own setters change the member before they write the setting, so their change
    // arrives here as equal and isn't applied twice. A change made through the setting itself
    // differs, and is announced and applied.
    s.theme.onChanged(this, defaults, [this](const QString& name) {
        if (name == m_selectedName)
            return;
        m_selectedName = name;
        emit selectedNameChanged();
        apply();
    });
    s.appearanceMode.onChanged(this, defaults, [this](AppearanceMode mode) {
        if (mode == m_appearanceMode)
            return;
        m_appearanceMode = mode;
        emit appearanceModeChanged();
        apply();
    });
    s.accent.onChanged(this, defaults, [this](const std::optional<QString>& accent) {
        if (accent == m_accentOverride)
            return;
        m_accentOverride = accent;
        emit accentOverrideChanged();
        apply();
    });
}

// Defined here because the header only declares Delay and Async::Generation, and destroying a
// unique_ptr needs the complete type.
ThemeStore::~ThemeStore() = default;

ResolvedTheme ThemeStore::active()
{
    ActiveTheme& active = activeTheme();
    // The returned copy is made before the lock is released, so a reader gets either the whole old
    // theme or the whole new one.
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

const QList<ThemeStore::AccentChoice>& ThemeStore::accentChoices()
{
    static const QList<AccentChoice> choices{
        {QStringLiteral("Blue"), QStringLiteral("#2F7CF6")},   {QStringLiteral("Indigo"), QStringLiteral("#5E6AD2")},
        {QStringLiteral("Purple"), QStringLiteral("#8B5CF6")}, {QStringLiteral("Pink"), QStringLiteral("#E0569B")},
        {QStringLiteral("Red"), QStringLiteral("#E5484D")},    {QStringLiteral("Orange"), QStringLiteral("#F2994A")},
        {QStringLiteral("Amber"), QStringLiteral("#E2A400")},  {QStringLiteral("Green"), QStringLiteral("#30A46C")},
        {QStringLiteral("Teal"), QStringLiteral("#12A594")},   {QStringLiteral("Graphite"), QStringLiteral("#8E8E93")},
    };
    return choices;
}

void ThemeStore::watchFolder()
{
    // Each event puts the reload off by the window, up to the longest wait
    // after the burst's first (a theme file edited in place counts as well).
    // The pending reload goes with the store.
    m_watcher.watch(
        folder(),
        [this] {
            const auto now = Clock::monotonic();
            // No pending reload means that this event opens a new burst, from which the longest
            // wait is counted.
            if (!m_reload->isPending())
                m_burstStart = now;
            // With events arriving steadily from 0 ms, the one at 300 ms has 700 ms left and waits
            // the full 150, while the one at 900 ms has 100 left and waits only that. Time already
            // used up gives a negative rest, which is raised to zero.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_burstStart + reloadLongestWait - now);
            m_reload->start(std::clamp(left, std::chrono::milliseconds(0), reloadWindow), [this] { reloadInBackground(); });
        },
        DirectoryWatcher::Changes::entriesAndContent);
}

ThemeStore::Loaded ThemeStore::load(const QString& folder)
{
    Loaded loaded{.themes = BuiltInThemes::all(), .errors = {}};
    QList<ThemeDefinition>& themes = loaded.themes;

    QDir directory(folder);
    QStringList paths;
    // Hidden and special entries are listed too, so an odd entry with a .json name reaches
    // ThemeDefinition::read and is reported instead of vanishing. The order is left open because
    // the paths are sorted below.
    const QFileInfoList entries = directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().toLower() == QLatin1String("json"))
            paths.append(entry.filePath());
    }
    // The order decides which of two files with the same theme name wins: the later path. The
    // comparison goes by character code and not by locale, so B.json comes before a.json
    // everywhere.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });

    // A theme replaces the one of the same name read before it, and takes the
    // place after the others (found by name: a folder may hold thousands).
    QHash<QString, qsizetype> positions;
    for (qsizetype index = 0; index < themes.size(); ++index)
        positions.insert(themes[index].name, index);
    // Runs parallel to `themes`, so every append to one needs an append to the other. Replaced
    // themes are only marked here, because removing them at once would shift the indexes held in
    // `positions`.
    QList<bool> replaced(themes.size(), false);
    for (const QString& path : paths) {
        auto theme = ThemeDefinition::read(path);
        if (!theme) {
            // A file removed since the folder was listed (a burst of
            // deletions under way) is no theme, not a broken one.
            if (!FileSystem::exists(path))
                continue;
            loaded.errors.append(Paths::fileName(path) + QStringLiteral(": ") + theme.error());
            continue;
        }
        // The old position has to be looked up before the insert below overwrites it.
        if (const auto known = positions.constFind(theme->name); known != positions.cend())
            replaced[*known] = true;
        positions.insert(theme->name, themes.size());
        themes.append(std::move(*theme));
        replaced.append(false);
    }
    // Closes the gaps in one pass and keeps the order. With built-in themes A and B and a file
    // that defines A again, the list is A, B, A; the first is marked, and B, A remain. The test of
    // `kept` spares a theme from being moved onto itself.
    qsizetype kept = 0;
    for (qsizetype index = 0; index < themes.size(); ++index) {
        if (replaced[index])
            continue;
        if (kept != index)
            themes[kept] = std::move(themes[index]);
        ++kept;
    }
    themes.resize(kept);
    return loaded;
}

void ThemeStore::reload()
{
    m_reads->supersede(); // a read still under way would bring older files
    // Reads on the calling thread, so the new themes are in force when this returns.
    take(load(folder()));
}

void ThemeStore::reloadInBackground()
{
    // The folder is captured by value and load() is static, so the work on the pool touches no
    // member of the store.
    Async::run(ThreadPools::Pool::shared, this, m_reads->next(), [folder = folder()] { return load(folder); },
               [this](Loaded loaded) { take(std::move(loaded)); });
}

void ThemeStore::take(Loaded loaded)
{
    // The themes must be in place before apply() resolves from them. Listeners of errorsChanged
    // and themesChanged therefore still see the earlier active theme; revisionChanged tells of the
    // new one.
    setErrors(std::move(loaded.errors));
    setThemes(std::move(loaded.themes));
    apply();
}

QString ThemeStore::prepareFolder()
{
    const QString path = folder();
    // An existing folder is left as it is, so a sample the user deleted doesn't come back.
    if (!QFileInfo::exists(path)) {
        // Failures here stay silent: the folder then simply holds no themes.
        QDir().mkpath(path);
        // The sample is written before the watch begins, so the reload below is what brings it in.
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
    // When no theme bears the selected name, the base theme is shown but the selection is kept.
    // The user's theme thus returns by itself once its file is back.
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
    // Raised after the swap, so a slot called directly by the signal already gets the new theme
    // from active(). It rises on every apply, even when the outcome is the same.
    ++m_revision;
    emit revisionChanged();
}

void ThemeStore::applyAppearance()
{
    if (!QCoreApplication::instance())
        return;
    std::optional<QString> wanted;
    // A light or dark choice by the user overrides what the theme asks for; only the system mode
    // looks at the theme's own appearance.
    switch (m_appearanceMode) {
    case AppearanceMode::light: wanted = QStringLiteral("light"); break;
    case AppearanceMode::dark: wanted = QStringLiteral("dark"); break;
    case AppearanceMode::system: {
        ActiveTheme& active = activeTheme();
        // The lock ends with this case. The mutex isn't recursive, so holding it during
        // setAppearance() would deadlock if anything called from there read the active theme.
        std::lock_guard lock(active.mutex);
        wanted = active.value.appearance;
        break;
    }
    }
    using Appearance = ApplicationAppearance::Appearance;
    // An empty optional equals neither text, so a theme without an appearance, or with any other
    // word, ends in the last branch.
    if (wanted == QLatin1String("light"))
        m_appearanceTarget.setAppearance(Appearance::light);
    else if (wanted == QLatin1String("dark"))
        m_appearanceTarget.setAppearance(Appearance::dark);
    else
        m_appearanceTarget.setAppearance(std::nullopt);
}

void ThemeStore::setAccent(const std::optional<QString>& accent)
{
    // Text that isn't a colour clears the accent, just as passing none does. Upper case makes
    // "#2f7cf6" equal to the preset "#2F7CF6" when the two are compared as text.
    std::optional<QString> value;
    if (accent && RGBA::fromHex(*accent))
        value = accent->toUpper();
    if (value != m_accentOverride) {
        m_accentOverride = value;
        emit accentOverrideChanged();
    }
    stored().accent.set(value); // nothing removes the stored colour
    apply();
}

void ThemeStore::setAppearanceMode(AppearanceMode mode)
{
    if (mode != m_appearanceMode) {
        m_appearanceMode = mode;
        emit appearanceModeChanged();
    }
    stored().appearanceMode.set(mode);
    apply();
}

void ThemeStore::select(const QString& name)
{
    // The name isn't checked against the known themes; an unknown one is stored too, and apply()
    // deals with it.
    if (name != m_selectedName) {
        m_selectedName = name;
        emit selectedNameChanged();
    }
    stored().theme.set(name);
    apply();
}

void ThemeStore::setThemes(QList<ThemeDefinition> themes)
{
    if (themes == m_themes)
        return;
    m_themes = std::move(themes);
    // The index holds positions in m_themes, so the two must change together, and before the
    // signal lets listeners call resolve().
    m_index = index(m_themes);
    emit themesChanged();
}

void ThemeStore::setErrors(QStringList errors)
{
    if (errors == m_errors)
        return;
    m_errors = std::move(errors);
    emit errorsChanged();
}
