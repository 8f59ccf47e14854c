/*
 * Checks how a named theme becomes a ResolvedTheme with a light and a dark palette.
 * ThemeStore::resolve layers definitions from the furthest ancestor to the requested theme, then
 * colour texts are parsed, missing tokens derived and weak colours moved until they are readable.
 * The resolve tests pass a list of the built-in themes plus their own, while the palette tests
 * feed ThemeStore::palette maps directly and so run without a base theme. No store object is
 * needed, as the functions used here are static.
 */
#include "services/themes/BuiltInThemes.h"
#include "services/themes/ThemeStore.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Colors = QMap<QString, QString>;

// Precondition: the text must parse, because the result is dereferenced without a check. Texts
// meant to be bad go into the theme maps instead.
RGBA hex(const char* text)
{
    return *RGBA::fromHex(QString::fromLatin1(text));
}

RGBA withAlpha(RGBA colour, double alpha)
{
    colour.alpha = alpha;
    return colour;
}

ThemeDefinition theme(const char* name, std::optional<QString> extends = std::nullopt, Colors colors = {})
{
    ThemeDefinition t;
    t.name = QString::fromUtf8(name);
    t.extends = std::move(extends);
    // An empty map leaves the field unset, so the theme looks as if its file had no "colors" key
    // at all.
    if (!colors.isEmpty())
        t.colors = std::move(colors);
    return t;
}

// Works on its own list, with the built-in themes first and the extra ones after them, so chains
// can reach Tollin by name.
QList<ThemeDefinition> withBuiltIns(std::initializer_list<ThemeDefinition> extra)
{
    QList<ThemeDefinition> themes = BuiltInThemes::all();
    themes.append(extra);
    return themes;
}

QStringList sixteen(const char* colour)
{
    QStringList list;
    for (int i = 0; i < 16; ++i)
        list.append(QString::fromLatin1(colour));
    return list;
}

TEST(ThemeResolution, ChainsOverTheBaseTheme)
{
    // Bare names no parent and Explicit names Tollin; both must end up on the base. The other four
    // have a parent that is missing or leads back to themselves, and these get no base at all.
    const auto themes = withBuiltIns({theme("Bare"), theme("Explicit", QStringLiteral("Tollin")),
                                      theme("Orphan", QStringLiteral("Missing"), {{"text", "#111111"}}),
                                      theme("Self", QStringLiteral("Self"), {{"text", "#222222"}}),
                                      theme("Ping", QStringLiteral("Pong"), {{"text", "#333333"}}),
                                      theme("Pong", QStringLiteral("Ping"), {{"text", "#444444"}, {"accent", "#0000FF"}})});
    const auto base = ThemeStore::resolve(themes, QStringLiteral("Tollin"));
    ASSERT_TRUE(base);
    EXPECT_FALSE(ThemeStore::resolve(themes, QStringLiteral("Nobody")));

    const auto bare = ThemeStore::resolve(themes, QStringLiteral("Bare"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, QStringLiteral("Bare"));
    // Only the name may differ from the base, so the whole theme is compared: both palettes, the
    // sizes and the appearance.
    ResolvedTheme renamed = *base;
    renamed.name = QStringLiteral("Bare");
    EXPECT_EQ(*bare, renamed);
    renamed.name = QStringLiteral("Explicit");
    EXPECT_EQ(ThemeStore::resolve(themes, QStringLiteral("Explicit")), renamed);

    // A missing parent or a theme extending itself: its own definition alone, no base.
    for (const char* name : {"Orphan", "Self"}) {
        const auto alone = ThemeStore::resolve(themes, QString::fromLatin1(name));
        ASSERT_TRUE(alone);
        // Neither theme sets a background or a terminal list, so finding one here would mean that
        // the base had slipped into the chain.
        EXPECT_FALSE(alone->light.colors.contains(ColorToken::background)) << name;
        EXPECT_TRUE(alone->light.ansi.isEmpty()) << name;
    }

    // Two themes extending each other: the pair, the requested one last.
    const auto ping = ThemeStore::resolve(themes, QStringLiteral("Ping"));
    // The order is Pong, then Ping. Ping's text #333333 replaces Pong's #444444, while the accent
    // #0000FF, set only by Pong, remains.
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->dark.colors.value(ColorToken::text), hex("#333333"));
    EXPECT_EQ(ping->dark.colors.value(ColorToken::accent), hex("#0000FF"));
    EXPECT_FALSE(ping->dark.colors.contains(ColorToken::background));
}

TEST(ThemeResolution, LaterDefinitionsWinAndOwnAppearanceMapBeatsOwnColors)
{
    // The chain is Tollin, X, Y. Within one definition the shared colors apply first and the light
    // or dark map after them, so X gives sidebar #202020 in light but #999999 in dark, where it
    // has no map of its own.
    ThemeDefinition x = theme("X");
    x.light = Colors{{"text", "#101010"}, {"sidebar", "#202020"}, {"accent", "#ABCDEF"}};
    x.colors = Colors{{"sidebar", "#999999"}};
    x.rowHeight = 24;
    x.appearance = QStringLiteral("dark");
    x.terminal = ThemeDefinition::Terminal{std::nullopt, sixteen("#010203")};
    // The two unparseable texts cover both outcomes: accent has no derived value to fall back on,
    // while hover does.
    ThemeDefinition y = theme("Y", QStringLiteral("X"), {{"text", "#303030"}, {"accent", "zzz"}, {"hover", "nope"}});
    y.fontSize = 15;
    y.appearance = QStringLiteral("light");
    const auto themes = withBuiltIns({x, y});

    const auto resolved = ThemeStore::resolve(themes, QStringLiteral("Y"));
    ASSERT_TRUE(resolved);
    const auto& light = resolved->light.colors;
    EXPECT_EQ(light.value(ColorToken::text), hex("#303030"));   // Y's colors beat X's light
    EXPECT_EQ(light.value(ColorToken::sidebar), hex("#202020")); // X's light beats X's colors and the base
    EXPECT_EQ(resolved->dark.colors.value(ColorToken::sidebar), hex("#999999"));
    // A bad text replaces a good inherited one: accent missing, hover derived.
    EXPECT_FALSE(light.contains(ColorToken::accent));
    // The derived hover is the final text colour at 4.5 % opacity, so it follows Y's #303030 and
    // not the base's text.
    EXPECT_EQ(light.value(ColorToken::hover), withAlpha(hex("#303030"), 0.045));
    EXPECT_EQ(light.value(ColorToken::selection), hex("#5E6AD224")); // the base's stays in force
    // Sizes are inherited one by one: the row height comes from X, the radius from the base and
    // the font size from Y.
    EXPECT_EQ(resolved->rowHeight, 24);
    EXPECT_EQ(resolved->radius, 6);
    EXPECT_EQ(resolved->fontSize, 15);
    EXPECT_EQ(resolved->appearance, QStringLiteral("light"));
    // Terminal lists replace per list: the base's light list, X's dark one.
    const auto base = ThemeStore::resolve(themes, QStringLiteral("Tollin"));
    EXPECT_EQ(resolved->light.ansi, base->light.ansi);
    EXPECT_EQ(resolved->dark.ansi, QList<RGBA>(16, hex("#010203")));
}

TEST(ThemeResolution, AccentOverrideDerivesSelectionAndFillAnew)
{
    // Both tokens are set by the theme itself and would normally win. With an accent override they
    // are dropped, so neither the red selection nor the green fill may show up below.
    ThemeDefinition own = theme("Own", std::nullopt, {{"selection", "#FF000080"}, {"accentFill", "#00FF00"}});
    const auto themes = withBuiltIns({own});
    const auto resolved = ThemeStore::resolve(themes, QStringLiteral("Own"), QStringLiteral("#0050C8"));
    ASSERT_TRUE(resolved);
    const RGBA accent = hex("#0050C8");
    EXPECT_EQ(resolved->light.colors.value(ColorToken::accent), accent);
    EXPECT_EQ(resolved->light.colors.value(ColorToken::selection), withAlpha(accent, 0.14));
    // Dark selections use a stronger alpha than light ones, 0.18 against 0.14.
    EXPECT_EQ(resolved->dark.colors.value(ColorToken::selection).alpha, 0.18);
    EXPECT_EQ(resolved->light.colors.value(ColorToken::accentFill), ThemeStore::fillForWhite(accent));

    // An accent that does not parse leaves no accent: the text colour stands in.
    const auto unparsed = ThemeStore::resolve(themes, QStringLiteral("Own"), QStringLiteral("teal"));
    ASSERT_TRUE(unparsed);
    EXPECT_FALSE(unparsed->light.colors.contains(ColorToken::accent));
    // #1B1B1F is the light text colour of the base. The theme's own selection stays dropped even
    // though the override could not be used.
    EXPECT_EQ(unparsed->light.colors.value(ColorToken::selection), withAlpha(hex("#1B1B1F"), 0.14));
}

TEST(ThemePalette, EmptyMapHoldsOnlyTheDerivedTokens)
{
    // With neither an accent nor a text colour in the map, mid grey is the source of every derived
    // token. The comparison covers the whole map, so any additional token would fail it.
    const RGBA grey{0.5, 0.5, 0.5, 1};
    const Palette light = ThemeStore::palette({}, std::nullopt, false);
    EXPECT_EQ(light.colors, (QMap<ColorToken, RGBA>{
                                {ColorToken::hover, withAlpha(grey, 0.045)},
                                {ColorToken::pressed, withAlpha(grey, 0.08)},
                                {ColorToken::selection, withAlpha(grey, 0.14)},
                                {ColorToken::selectionUnfocused, withAlpha(grey, 0.07)},
                                {ColorToken::border, withAlpha(grey, 0.08)},
                                {ColorToken::borderStrong, withAlpha(grey, 0.14)},
                                {ColorToken::accentFill, ThemeStore::fillForWhite(grey)},
                            }));
    EXPECT_TRUE(light.ansi.isEmpty());
    EXPECT_EQ(ThemeStore::palette({}, std::nullopt, true).colors.value(ColorToken::selection), withAlpha(grey, 0.18));
}

TEST(ThemePalette, TerminalListNeedsExactlySixteenColours)
{
    // Entries that do not parse are dropped before counting: 17 minus one bad leaves 16, which is
    // accepted. In the second list 16 minus one leaves 15, and the whole list is discarded.
    QStringList seventeen = sixteen("#102030");
    seventeen.insert(3, QStringLiteral("bad"));
    EXPECT_EQ(ThemeStore::palette({}, seventeen, false).ansi, QList<RGBA>(16, hex("#102030")));
    QStringList oneBad = sixteen("#102030");
    oneBad[5] = QStringLiteral("#12345");
    EXPECT_TRUE(ThemeStore::palette({}, oneBad, false).ansi.isEmpty());
}

TEST(ThemePalette, WeakColoursMoveTowardTheTextColour)
{
    // A pure yellow accent on white with black text reaches 3:1 after 8 steps.
    const Palette yellow = ThemeStore::palette({{"background", "#FFFFFF"}, {"text", "#000000"}, {"accent", "#FFFF0080"}}, std::nullopt, false);
    const RGBA accent = yellow.colors.value(ColorToken::accent);
    // Each step mixes in another twentieth of the text colour, so 8 steps towards black take 8/20
    // = 0.4 off red and green: 1 - 0.4 = 0.6. The accent's own alpha is kept.
    EXPECT_NEAR(accent.red, 0.6, 1e-12);
    EXPECT_NEAR(accent.green, 0.6, 1e-12);
    EXPECT_EQ(accent.blue, 0);
    EXPECT_EQ(accent.alpha, 128 / 255.0);

    // Secondary text that passes the background but not the sidebar still moves.
    const Colors colors{{"background", "#FFFFFF"}, {"sidebar", "#D0D0D0"}, {"text", "#000000"}, {"textSecondary", "#707070"}};
    const RGBA start = hex("#707070");
    // These two check the sample colour itself: it must pass on the background and fail on the
    // sidebar, or the case would prove nothing.
    ASSERT_GE(RGBA::contrast(start, hex("#FFFFFF")), 4.5);
    ASSERT_LT(RGBA::contrast(start, hex("#D0D0D0")), 4.5);
    const RGBA secondary = ThemeStore::palette(colors, std::nullopt, false).colors.value(ColorToken::textSecondary);
    EXPECT_GE(RGBA::contrast(secondary, hex("#D0D0D0")), 4.5);
    // Recovers how many steps were taken by comparing red alone, which is enough because every
    // colour here is a grey. It stays at -1 if the result lies on no step.
    int steps = -1;
    for (int k = 0; k <= 20; ++k) {
        if (std::abs(start.mixed(hex("#000000"), k / 20.0).red - secondary.red) < 1e-12)
            steps = k;
    }
    ASSERT_GT(steps, 0);
    // One step fewer still misses 4.5, so the movement stops at the first step that suffices.
    EXPECT_LT(RGBA::contrast(start.mixed(hex("#000000"), (steps - 1) / 20.0), hex("#D0D0D0")), 4.5);

    // Twenty steps at most, even when the target is never reached.
    const RGBA stuck = ThemeStore::palette({{"background", "#808080"}, {"text", "#808080"}, {"textTertiary", "#909090"}}, std::nullopt, false)
                           .colors.value(ColorToken::textTertiary);
    EXPECT_NEAR(stuck.red, hex("#808080").red, 1e-12);
    EXPECT_NEAR(stuck.blue, hex("#808080").blue, 1e-12);
}

TEST(ThemePalette, FillForWhiteDarkensToFourAndAHalf)
{
    // White is darkened evenly to 0.45 per channel, and the result is opaque whatever alpha came
    // in. The second colour is dark enough already, so only its alpha changes, from 0.3 to 1.
    const RGBA fill = ThemeStore::fillForWhite(RGBA{1, 1, 1, 0.5});
    EXPECT_NEAR(fill.red, 0.45, 1e-12);
    EXPECT_NEAR(fill.green, 0.45, 1e-12);
    EXPECT_NEAR(fill.blue, 0.45, 1e-12);
    EXPECT_EQ(fill.alpha, 1);
    const RGBA dark{0.1, 0.2, 0.5, 0.3};
    EXPECT_EQ(ThemeStore::fillForWhite(dark), withAlpha(dark, 1));
}

TEST(BuiltInThemes, ResolveOverTheBase)
{
    QStringList names;
    for (const ThemeDefinition& t : BuiltInThemes::all())
        names.append(t.name);
    EXPECT_EQ(names, (QStringList{"Tollin", "Paper", "Nord", "Dracula", "Solarized", "Catppuccin"}));

    const auto& themes = BuiltInThemes::all();
    const auto base = ThemeStore::resolve(themes, QStringLiteral("Tollin"));
    ASSERT_TRUE(base);
    // Asserted rather than expected, because the next check indexes entry 15.
    ASSERT_EQ(base->light.ansi.size(), 16);
    ASSERT_EQ(base->dark.ansi.size(), 16);
    EXPECT_EQ(base->light.ansi[15], base->light.ansi[0]);
    for (const QString& name : names) {
        const auto resolved = ThemeStore::resolve(themes, name);
        ASSERT_TRUE(resolved) << name.toStdString();
        EXPECT_EQ(resolved->rowHeight, 30);
        EXPECT_EQ(resolved->radius, 6);
        EXPECT_EQ(resolved->fontSize, 13);
        EXPECT_FALSE(resolved->appearance);
        // Each palette has 14 tokens, whether set, inherited or derived. A colour in a built-in
        // theme that did not parse could leave a gap here.
        EXPECT_EQ(resolved->light.colors.size(), 14) << name.toStdString();
        EXPECT_EQ(resolved->dark.colors.size(), 14) << name.toStdString();
    }

    const auto paper = ThemeStore::resolve(themes, QStringLiteral("Paper"));
    // Paper has its own accent, yet its selection is still the base's. Only an accent override
    // discards an inherited selection; an accent set by a theme does not.
    EXPECT_EQ(paper->light.colors.value(ColorToken::selection), hex("#5E6AD224"));
    EXPECT_EQ(paper->light.colors.value(ColorToken::accent), hex("#2383E2"));
    EXPECT_EQ(paper->light.ansi, base->light.ansi);
    EXPECT_EQ(paper->dark.ansi, base->dark.ansi);
    const auto nord = ThemeStore::resolve(themes, QStringLiteral("Nord"));
    EXPECT_EQ(nord->light.ansi, base->light.ansi);
    // Nord replaces the dark terminal list alone, so its light one is still inherited.
    EXPECT_EQ(nord->dark.ansi.first(), hex("#3B4252"));
    const auto solarized = ThemeStore::resolve(themes, QStringLiteral("Solarized"));
    EXPECT_EQ(solarized->light.ansi, solarized->dark.ansi);
}

} // namespace
