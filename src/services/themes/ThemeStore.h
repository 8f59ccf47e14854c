#pragma once

#include "platform/appearance/ApplicationAppearance.h"
#include "platform/settings/Setting.h"
#include "services/folders/DirectoryWatcher.h"
#include "services/themes/ResolvedTheme.h"
#include "services/themes/ThemeDefinition.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

class Delay;
namespace Async {
class Generation;
}

// Every known theme (built in, then the user's theme files), the user's
// theme, appearance mode and accent, and the load errors of the theme files.
// Publishes the resolved current theme as `active()`, the one value any
// thread may read. Main thread.
class ThemeStore : public QObject {
    Q_OBJECT
public:
    // The user's choices as declared settings; every store follows changes made
    // through them (and applies).
    struct Stored {
        Setting<QString> theme;                  // "theme" (the base theme's name)
        Setting<AppearanceMode> appearanceMode;  // "appearanceMode" (system), by raw value
        Setting<std::optional<QString>> accent;  // "accentColor" (none): a hex colour, else nothing
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    // The single store; the first use loads the themes and applies the chosen one.
    static ThemeStore& shared();

    // A burst of changes of the themes folder (a folder of themes copied in
    // or deleted: each reload reads every file and redraws the previews) is
    // one reload, this long after its last change, and no later than
    // `reloadLongestWait` after its first. Its files are read on the pool;
    // what they hold is taken on the main thread.
    static constexpr std::chrono::milliseconds reloadWindow{150};
    static constexpr std::chrono::milliseconds reloadLongestWait{1000};

    // A store of its own (tests); `shared()` is the one the program uses.
    explicit ThemeStore(ApplicationAppearance& appearance, QObject* parent = nullptr);
    ~ThemeStore() override;

    // The current resolved theme, copied out under its lock. Any thread.
    static ResolvedTheme active();

    // The colour map of the active theme's light or dark palette, copied out
    // under the same lock (the map itself is shared, not copied). Any thread.
    static QMap<ColorToken, RGBA> activeColors(bool dark);

    // $XDG_DATA_HOME/Tollin/Themes; need not exist.
    static QString folder();

    // One of the preset accent colours offered beside a theme's own accent.
    struct AccentChoice {
        QString name;
        QString hex; // "#RRGGBB", upper case
    };
    // The ten presets, in the order they are offered.
    static const QList<AccentChoice>& accentChoices();

    const QList<ThemeDefinition>& themes() const { return m_themes; }
    const QString& selectedName() const { return m_selectedName; }
    int revision() const { return m_revision; }
    const QStringList& errors() const { return m_errors; }
    AppearanceMode appearanceMode() const { return m_appearanceMode; }
    const std::optional<QString>& accentOverride() const { return m_accentOverride; }

    // Reloads every definition, then applies.
    void reload();

    // Creates the themes folder with the sample file when it is missing; returns its path.
    QString prepareFolder();

    // Resolves the choices and publishes the result.
    void apply();

    // Sets the application's appearance from the choices.
    void applyAppearance();

    void setAccent(const std::optional<QString>& accent);
    void setAppearanceMode(AppearanceMode mode);
    void select(const QString& name);

    // The named theme through its inheritance chain, with the accent when one
    // is given; nothing when no theme bears the name. Each link of the chain
    // is found by name (the store keeps its themes indexed; a folder may hold
    // thousands, all extending the base theme at the front of the list).
    std::optional<ResolvedTheme> resolve(const QString& name, const std::optional<QString>& accent = std::nullopt) const;
    static std::optional<ResolvedTheme> resolve(const QList<ThemeDefinition>& themes, const QString& name,
                                                const std::optional<QString>& accent = std::nullopt);

    // Where each name's definition stands in `themes`: the last of that name.
    using NameIndex = QHash<QString, qsizetype>;
    static NameIndex index(const QList<ThemeDefinition>& themes);

    // One appearance's colours from merged colour texts keyed by token name:
    // missing colours derived, weak ones pushed to a legible contrast.
    static Palette palette(const QMap<QString, QString>& colors, const std::optional<QStringList>& ansi, bool isDark);

    // An opaque colour close to `colour` on which white text reaches 4.5:1 where possible.
    static RGBA fillForWhite(const RGBA& colour);

signals:
    void themesChanged();
    void selectedNameChanged();
    void revisionChanged();
    void errorsChanged();
    void appearanceModeChanged();
    void accentOverrideChanged();

private:
    // What a reload reads: the built-in themes, then the folder's theme
    // files in path order, each replacing the one of its name; and the load
    // errors. Any thread.
    struct Loaded {
        QList<ThemeDefinition> themes;
        QStringList errors;
    };
    static Loaded load(const QString& folder);
    // Reads the folder on the pool and takes what it read, unless a newer reload came first.
    void reloadInBackground();
    void take(Loaded loaded);
    void watchFolder();
    void setThemes(QList<ThemeDefinition> themes);
    void setErrors(QStringList errors);
    static std::optional<ResolvedTheme> resolve(const QList<ThemeDefinition>& themes, const NameIndex& index,
                                                const QString& name, const std::optional<QString>& accent);

    ApplicationAppearance& m_appearanceTarget;
    QList<ThemeDefinition> m_themes;
    NameIndex m_index; // of m_themes
    QString m_selectedName;
    int m_revision = 0;
    QStringList m_errors;
    DirectoryWatcher m_watcher;
    std::unique_ptr<Delay> m_reload; // the reload the folder's changes are waiting for
    std::unique_ptr<Async::Generation> m_reads; // the folder's reads on the pool
    std::chrono::steady_clock::time_point m_burstStart; // the first change it waits for
    AppearanceMode m_appearanceMode = AppearanceMode::system;
    std::optional<QString> m_accentOverride;
};
