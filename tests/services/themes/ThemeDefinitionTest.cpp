/*
 * Checks how theme JSON becomes a ThemeDefinition or an error text. Decoding judges shape alone: a
 * wrong type under a known key rejects the whole file, while unknown keys and odd values pass, so
 * that ThemeStore can judge them when it builds palettes. The cases go through
 * ThemeDefinition::decode, apart from one that reads a missing path and one for the raw values of
 * the appearance mode.
 */
#include "services/themes/ThemeDefinition.h"

#include <gtest/gtest.h>

namespace {

std::expected<ThemeDefinition, QString> decode(const char* json)
{
    return ThemeDefinition::decode(QByteArray(json));
}

// Leaves every field but the name at its default, so comparing a decoded theme with it also shows
// that no other key was set.
ThemeDefinition named(const char* name)
{
    ThemeDefinition theme;
    theme.name = QString::fromUtf8(name);
    return theme;
}

TEST(ThemeDefinition, ExampleFileIsExactAndDecodes)
{
    const QByteArray text = ThemeDefinition::exampleText();
    EXPECT_EQ(text.size(), 235);
    EXPECT_EQ(text.count('\n'), 10);
    EXPECT_TRUE(text.endsWith("}\n"));

    const auto theme = ThemeDefinition::decode(text);
    // The streamed error() is evaluated only when the assertion fails, which matters because it
    // may be called only on an expected that holds an error.
    ASSERT_TRUE(theme) << theme.error().toStdString();
    EXPECT_EQ(theme->name, QStringLiteral("My Theme"));
    EXPECT_EQ(theme->extends, QStringLiteral("Tollin"));
    EXPECT_EQ(theme->colors, (QMap<QString, QString>{{"accent", "#FF7A59"}}));
    EXPECT_EQ(theme->dark, (QMap<QString, QString>{{"background", "#0E0F11"}, {"sidebar", "#0A0B0C"}}));
    EXPECT_EQ(theme->light, (QMap<QString, QString>{{"sidebar", "#F4F3EF"}}));
    EXPECT_EQ(theme->rowHeight, 30);
    EXPECT_EQ(theme->radius, 6);
    EXPECT_EQ(theme->fontSize, 13);
    EXPECT_FALSE(theme->terminal);
    EXPECT_FALSE(theme->appearance);
}

TEST(ThemeDefinition, OptionalKeysMayBeMissingNullOrUnknown)
{
    const auto bare = decode(R"({"name": "Bare"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, named("Bare"));

    // For an optional key null counts the same as absent. For the required name it is an error, as
    // the table in the next test shows.
    const auto nulls = decode(R"({"name": "N", "extends": null, "colors": null, "rowHeight": null, "terminal": null})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(*nulls, named("N"));

    // No known key has a wrong type here, so the unknown token, the negative radius, the one-entry
    // terminal list and the unknown appearance all survive unchanged.
    const auto loose = decode(R"({"name": "L", "author": 5, "rowHeight": 28.5, "radius": -3,
        "colors": {"acent": "#FFFFFF", "accent": "not a colour"},
        "terminal": {"dark": ["#000000"], "bold": true}, "appearance": "sepia"})");
    ASSERT_TRUE(loose) << loose.error().toStdString();
    EXPECT_EQ(loose->rowHeight, 28.5);
    EXPECT_EQ(loose->radius, -3);
    EXPECT_EQ(loose->colors, (QMap<QString, QString>{{"acent", "#FFFFFF"}, {"accent", "not a colour"}}));
    ASSERT_TRUE(loose->terminal);
    EXPECT_FALSE(loose->terminal->light);
    EXPECT_EQ(loose->terminal->dark, QStringList{"#000000"});
    EXPECT_EQ(loose->appearance, QStringLiteral("sepia"));
}

TEST(ThemeDefinition, WrongShapesMakeTheWholeFileUnreadable)
{
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"", "isn’t valid JSON"},
        {"{\"name\": \"A\",}", "isn’t valid JSON"},
        {"[{\"name\": \"A\"}]", "isn’t a JSON object"},
        {"{}", "“name” is missing"},
        {"{\"name\": null}", "“name” is missing"},
        {"{\"name\": 3}", "“name” isn’t text"},
        {"{\"name\": \"A\", \"rowHeight\": \"30\"}", "“rowHeight” isn’t a number"},
        {"{\"name\": \"A\", \"extends\": 1}", "“extends” isn’t text"},
        {"{\"name\": \"A\", \"appearance\": true}", "“appearance” isn’t text"},
        {"{\"name\": \"A\", \"colors\": [\"#FFFFFF\"]}", "“colors” isn’t an object"},
        {"{\"name\": \"A\", \"dark\": {\"text\": 16777215}}", "“text” in “dark” isn’t text"},
        {"{\"name\": \"A\", \"terminal\": [\"#000000\"]}", "“terminal” isn’t an object"},
        {"{\"name\": \"A\", \"terminal\": {\"light\": \"#000000\"}}", "aren’t a list"},
        {"{\"name\": \"A\", \"terminal\": {\"light\": [\"#000000\", 0]}}", "isn’t text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto theme = decode(c.json);
        // Ends the test at the first text that decodes, since calling error() on a held value
        // would be undefined behaviour.
        ASSERT_FALSE(theme);
        // The fragments hold curly quotes and apostrophes as UTF-8, so reading them as Latin-1
        // would break the match.
        EXPECT_TRUE(theme.error().contains(QString::fromUtf8(c.error))) << theme.error().toStdString();
    }
}

TEST(ThemeDefinition, ReadingAMissingFileFails)
{
    const auto theme = ThemeDefinition::read(QStringLiteral("/nonexistent/theme.json"));
    ASSERT_FALSE(theme);
    EXPECT_TRUE(theme.error().startsWith(QStringLiteral("The file couldn’t be read")));
}

TEST(AppearanceMode, RawValuesMatchExactly)
{
    EXPECT_EQ(AppearanceModes::fromRawValue(QStringLiteral("dark")), AppearanceMode::dark);
    EXPECT_EQ(AppearanceModes::fromRawValue(QStringLiteral("light")), AppearanceMode::light);
    EXPECT_EQ(AppearanceModes::fromRawValue(QStringLiteral("system")), AppearanceMode::system);
    // Matching is case-sensitive. A stored "Dark" therefore gives no mode, and the store then
    // starts with system.
    EXPECT_FALSE(AppearanceModes::fromRawValue(QStringLiteral("Dark")));
    EXPECT_EQ(AppearanceModes::rawValue(AppearanceMode::light), QStringLiteral("light"));
}

} // namespace
