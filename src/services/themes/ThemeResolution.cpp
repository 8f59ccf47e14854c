// Resolution of a theme name into light and dark palettes.
#include "services/themes/ThemeStore.h"
#include "services/themes/BuiltInThemes.h"

#include <algorithm>

namespace {


// The four contrasts are ratios to 1, compared with what RGBA::contrast returns.
constexpr double accentContrast = 3.0;
constexpr double secondaryContrast = 4.5;
constexpr double tertiaryContrast = 3.0;
constexpr double whiteTextContrast = 4.5;
constexpr int textSteps = 20;
constexpr int fillSteps = 40;
// Darkening stops at 30 of 40 steps, so a fill is mixed with at most 0.75 of black and never
// becomes black outright.
constexpr int fillStepLimit = 30;

// Stands in for the text colour when a theme has none that can be read. It feeds the derived
// colours but is not itself stored as the text token.
const RGBA grey{0.5, 0.5, 0.5, 1};
const RGBA white{1, 1, 1, 1};
const RGBA black{0, 0, 0, 1};

void overlay(QMap<QString, QString>& map, const std::optional<QMap<QString, QString>>& with)
{
    if (!with)
        return;
    // A key already in the map is replaced and the others stay, so laying themes over one another
    // from base to derived lets the most derived value win.
    for (auto it = with->begin(); it != with->end(); ++it)
        map.insert(it.key(), it.value());
}

RGBA withAlpha(const RGBA& colour, double alpha)
{
    return {colour.red, colour.green, colour.blue, alpha};
}

// Moves `start` toward `target` in steps of 1/20 until it reaches `threshold`
// against every surface, or all 20 steps are used. Each step mixes from the start.
RGBA legible(const RGBA& start, const RGBA& target, const QList<RGBA>& surfaces, double threshold)
{
    int k = 0;
    RGBA colour = start;
    for (;;) {
        // A start colour that is already strong enough comes back unchanged, and so does any
        // colour when there are no surfaces. Five steps, for example, mix in 5/20, or 0.25, of the
        // target.
        const bool weak = std::any_of(surfaces.begin(), surfaces.end(),
                                      [&](const RGBA& surface) { return RGBA::contrast(colour, surface) < threshold; });
        if (!weak || k == textSteps)
            break;
        ++k;
        colour = start.mixed(target, double(k) / textSteps);
    }
    // Only the colour channels are meant to move, so the start's own opacity is put back.
    return withAlpha(colour, start.alpha);
}

} // namespace

ThemeStore::NameIndex ThemeStore::index(const QList<ThemeDefinition>& themes)
{
    NameIndex positions;
    positions.reserve(themes.size());
    for (qsizetype position = 0; position < themes.size(); ++position)
        positions.insert(themes[position].name, position); // a later one of the name replaces it
    return positions;
}

std::optional<ResolvedTheme> ThemeStore::resolve(const QString& name, const std::optional<QString>& accent) const
{
    return resolve(m_themes, m_index, name, accent);
}

std::optional<ResolvedTheme> ThemeStore::resolve(const QList<ThemeDefinition>& themes, const QString& name,
                                                 const std::optional<QString>& accent)
{
    return resolve(themes, index(themes), name, accent);
}

std::optional<ResolvedTheme> ThemeStore::resolve(const QList<ThemeDefinition>& themes, const NameIndex& index,
                                                 const QString& name, const std::optional<QString>& accent)
{
    // The chain, base first; the last definition of a name wins, and a cycle ends the walk.
    QList<const ThemeDefinition*> chain;
    QString next = name;
    for (;;) {
        const auto position = index.constFind(next);
        if (position == index.cend())
            break;
        const ThemeDefinition* found = &themes[*position];
        // The name is looked for in the chain before it is added, so A extending B and B extending
        // A gives B, A and then stops.
        if (std::any_of(chain.begin(), chain.end(), [&](const ThemeDefinition* theme) { return theme->name == next; }))
            break;
        chain.prepend(found);
        // A theme that names no parent extends the base theme, and the base theme without a parent
        // ends the walk. A parent name that isn't found also ends it, and the themes found so far
        // are used without the base.
        if (found->extends)
            next = *found->extends;
        else if (found->name == BuiltInThemes::baseName())
            break;
        else
            next = BuiltInThemes::baseName();
    }
    if (chain.isEmpty())
        return std::nullopt;

    // Sizes that no theme in the chain sets keep the fallback's values.
    ResolvedTheme result = ResolvedTheme::fallback();
    result.name = name;
    QMap<QString, QString> light;
    QMap<QString, QString> dark;
    std::optional<QStringList> lightTerminal;
    std::optional<QStringList> darkTerminal;
    for (const ThemeDefinition* theme : chain) {
        // Within one theme the shared colours go in first and the light or dark ones over them.
        // Across themes the later one wins whatever section it used: a sidebar in a derived
        // theme's "colors" replaces the base's "light" sidebar.
        overlay(light, theme->colors);
        overlay(dark, theme->colors);
        overlay(light, theme->light);
        overlay(dark, theme->dark);
        // A terminal list replaces the inherited one as a whole; entries are not merged one by
        // one.
        if (theme->terminal) {
            if (theme->terminal->light)
                lightTerminal = theme->terminal->light;
            if (theme->terminal->dark)
                darkTerminal = theme->terminal->dark;
        }
        if (theme->appearance)
            result.appearance = theme->appearance;
        if (theme->rowHeight)
            result.rowHeight = *theme->rowHeight;
        if (theme->radius)
            result.radius = *theme->radius;
        if (theme->fontSize)
            result.fontSize = *theme->fontSize;
    }

    // The chosen accent overrides the whole chain. The themes' own selection and accentFill must
    // go as well, or they would keep the colour of the old accent; with them removed, palette()
    // derives both from the new one.
    if (accent) {
        for (QMap<QString, QString>* map : {&light, &dark}) {
            map->remove(ColorTokens::key(ColorToken::selection));
            map->remove(ColorTokens::key(ColorToken::accentFill));
            map->insert(ColorTokens::key(ColorToken::accent), *accent);
        }
    }

    result.light = palette(light, lightTerminal, false);
    result.dark = palette(dark, darkTerminal, true);
    return result;
}

Palette ThemeStore::palette(const QMap<QString, QString>& colors, const std::optional<QStringList>& ansi, bool isDark)
{
    Palette palette;
    QMap<ColorToken, RGBA>& map = palette.colors;
    for (const ColorToken token : ColorTokens::all) {
        const auto text = colors.constFind(ColorTokens::key(token));
        if (text == colors.constEnd())
            continue;
        // Text that can't be read as a colour leaves the token missing, so it can still be derived
        // below.
        if (const auto colour = RGBA::fromHex(*text))
            map.insert(token, *colour);
    }
    const auto get = [&map](ColorToken token) -> std::optional<RGBA> {
        const auto it = map.constFind(token);
        return it == map.constEnd() ? std::nullopt : std::optional<RGBA>(*it);
    };

    const RGBA text = get(ColorToken::text).value_or(grey);

    // The accent reaches 3:1 against the background, moving toward the text colour.
    if (const auto background = get(ColorToken::background)) {
        if (const auto accent = get(ColorToken::accent))
            map.insert(ColorToken::accent, legible(*accent, text, {*background}, accentContrast));
    }
    const RGBA accent = get(ColorToken::accent).value_or(text);

    // Fills only gaps, so a value written in a theme is never replaced. Tokens that are neither
    // written nor derived, such as background, stay missing from the palette.
    const auto derive = [&map](ColorToken token, const RGBA& value) {
        if (!map.contains(token))
            map.insert(token, value);
    };
    derive(ColorToken::hover, withAlpha(text, 0.045));
    derive(ColorToken::pressed, withAlpha(text, 0.08));
    derive(ColorToken::selection, withAlpha(accent, isDark ? 0.18 : 0.14));
    derive(ColorToken::selectionUnfocused, withAlpha(text, 0.07));
    derive(ColorToken::border, withAlpha(text, 0.08));
    derive(ColorToken::borderStrong, withAlpha(text, 0.14));
    derive(ColorToken::accentFill, fillForWhite(accent));

    // The two weaker text colours must be readable on each surface the theme has, so a step that
    // suffices on the background goes on if the sidebar still falls short.
    QList<RGBA> surfaces;
    for (const ColorToken token : {ColorToken::background, ColorToken::sidebar, ColorToken::elevated}) {
        if (const auto surface = get(token))
            surfaces.append(*surface);
    }
    if (!surfaces.isEmpty()) {
        if (const auto secondary = get(ColorToken::textSecondary))
            map.insert(ColorToken::textSecondary, legible(*secondary, text, surfaces, secondaryContrast));
        if (const auto tertiary = get(ColorToken::textTertiary))
            map.insert(ColorToken::textTertiary, legible(*tertiary, text, surfaces, tertiaryContrast));
    }

    if (ansi) {
        QList<RGBA> parsed;
        for (const QString& entry : *ansi) {
            if (const auto colour = RGBA::fromHex(entry))
                parsed.append(*colour);
        }
        // The count is taken after parsing: a list of 16 with one unreadable entry yields 15 and
        // is ignored, rather than shifting the later colours by one place.
        if (parsed.size() == 16)
            palette.ansi = std::move(parsed);
    }
    return palette;
}

RGBA ThemeStore::fillForWhite(const RGBA& colour)
{
    int k = 0;
    RGBA fill = colour;
    // Each step mixes from the original colour, not from the last result, so step 10 is exactly
    // 10/40, or a quarter, of black. If the limit is reached first, the darkest step is returned
    // although the contrast is still short.
    while (RGBA::contrast(fill, white) < whiteTextContrast && k < fillStepLimit) {
        ++k;
        fill = colour.mixed(black, double(k) / fillSteps);
    }
    return withAlpha(fill, 1);
}
