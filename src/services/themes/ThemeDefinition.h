#pragma once

#include "support/RawValues.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <expected>
#include <optional>

// One theme as written in a theme file (or built in): colours per slot key
// for both appearances or one, a few sizes and the terminal colours. Colour
// values stay text until the theme is resolved.
struct ThemeDefinition {
    struct Terminal {
        // 16 hex colours in ANSI order (the eight normal colours, then their bright forms).
        std::optional<QStringList> light;
        std::optional<QStringList> dark;

        bool operator==(const Terminal&) const = default;
    };

    QString name;
    std::optional<QString> extends;
    std::optional<QString> appearance;
    std::optional<QMap<QString, QString>> colors;
    std::optional<QMap<QString, QString>> light;
    std::optional<QMap<QString, QString>> dark;
    std::optional<double> rowHeight;
    std::optional<double> radius;
    std::optional<double> fontSize;
    std::optional<Terminal> terminal;

    bool operator==(const ThemeDefinition&) const = default;

    // Decodes one theme from JSON; the error text describes what is wrong.
    static std::expected<ThemeDefinition, QString> decode(const QByteArray& json);

    // The largest theme file read: far above any real theme.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // Reads and decodes a theme file: only a regular file (a link is
    // followed) of at most maxFileBytes, opened without blocking; anything
    // else is "not a regular file" or "larger than 4 MB".
    static std::expected<ThemeDefinition, QString> read(const QString& path);

    // The sample file written into a new themes folder.
    static QString exampleFileName();
    static QByteArray exampleText();
};

// The user's appearance choice, stored as "system", "light" or "dark".
enum class AppearanceMode : quint8 {
    system,
    light,
    dark,
};

namespace AppearanceModes {

inline constexpr RawValueTable<AppearanceMode, 3> rawValues{{
    {AppearanceMode::system, u"system"},
    {AppearanceMode::light, u"light"},
    {AppearanceMode::dark, u"dark"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(AppearanceMode mode) { return RawValues::rawValue(rawValues, mode); }
// Exact match of one of the raw values.
inline std::optional<AppearanceMode> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<AppearanceMode, 3> allCases() { return RawValues::allCases(rawValues); }

} // namespace AppearanceModes
