/*
 * Builds small folder trees and checks which folders the search reports as build junk. A rule
 * matches a folder by name and, where it lists markers, by an entry beside the folder.
 * describeJunk() turns the results into sorted lines, so one comparison catches missing and
 * surplus finds alike, in whatever order they came.
 */
#include "services/tools/BuildJunk.h"

#include "TestEnvironment.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The found folders as "relative path: kind", sorted.
QStringList describeJunk(const QList<BuildJunk::Found>& found, const QString& root)
{
    QStringList lines;
    for (const BuildJunk::Found& item : found)
        lines.append(QDir(root).relativeFilePath(item.url) + ": " + item.kind);
    lines.sort();
    return lines;
}

TEST(BuildJunk, FindsRuleFoldersWithTheirMarkers)
{
    TempTree tree(R"(
        web/package.json = {}
        web/node_modules/dist/
        web/dist/
        web/.next/
        plain/dist/node_modules/
        plain/.next/
        app/build.gradle.kts
        app/build/
        lib/build/
        Lib/Build/
        rust/Cargo.toml
        rust/target/
        py/.venv/
        py/src/__pycache__/
        Library/node_modules/
        repo/.git/node_modules/
        outer -> web
        modules -> web/node_modules
        linked/node_modules -> ../web/node_modules
    )");
    // The absences matter as much as the finds: web/node_modules/dist lies inside a folder already
    // reported, lib/build and plain/.next have no marker beside them, and links are neither
    // reported nor followed. plain/dist is no match without a package.json, so the search goes on
    // into it and finds node_modules.
    EXPECT_EQ(describeJunk(BuildJunk::find(tree.root(), 7), tree.root()),
              (QStringList{
                  "app/build: Gradle",
                  "plain/dist/node_modules: npm",
                  "py/.venv: Python",
                  "py/src/__pycache__: Python",
                  "rust/target: Rust",
                  "web/.next: Next.js",
                  "web/dist: JavaScript build",
                  "web/node_modules: npm",
              }));
}

TEST(BuildJunk, LooksDownToTheDepthAndNoFurther)
{
    TempTree tree(R"(
        1/2/3/4/5/6/node_modules/
        a/b/c/d/e/f/g/node_modules/
        x/y/node_modules/
    )");
    // The limit counts the found folder itself: 1/2/3/4/5/6/node_modules is on the seventh level
    // and is found, while the one below a to g is on the eighth.
    EXPECT_EQ(describeJunk(BuildJunk::find(tree.root(), 7), tree.root()),
              (QStringList{"1/2/3/4/5/6/node_modules: npm", "x/y/node_modules: npm"}));
    EXPECT_EQ(describeJunk(BuildJunk::find(tree.root(), 2), tree.root()), QStringList{});
    EXPECT_EQ(describeJunk(BuildJunk::find(tree.root(), 3), tree.root()), QStringList{"x/y/node_modules: npm"});
}

TEST(BuildJunk, ReportsNormalisedPaths)
{
    TempTree tree("p/node_modules/\np/q/node_modules/\n");
    const QList<BuildJunk::Found> found = BuildJunk::find(tree.root() + "/./", 7);
    ASSERT_EQ(found.size(), 2);
    for (const BuildJunk::Found& item : found) {
        EXPECT_FALSE(item.url.endsWith(u'/'));
        EXPECT_EQ(item.url, QDir::cleanPath(item.url));
        EXPECT_TRUE(item.url.startsWith(tree.root() + "/p/"));
    }
    EXPECT_TRUE(BuildJunk::find(tree.root() + "/missing", 7).isEmpty());
}

TEST(BuildJunk, MatchesMarkersBesideTheFolder)
{
    TempTree tree("a/package.json\na/dist/\nb/dist/\nc/Cargo.toml/\nc/target/");
    // nullopt asks for no marker, so the name is enough; an empty list asks for one and can never
    // be met. In a longer list one hit will do: "x" is absent from a/.
    EXPECT_TRUE(BuildJunk::matches(std::nullopt, tree.path("b/dist")));
    EXPECT_FALSE(BuildJunk::matches(QStringList{}, tree.path("a/dist")));
    EXPECT_TRUE(BuildJunk::matches(QStringList{"x", "package.json"}, tree.path("a/dist")));
    EXPECT_FALSE(BuildJunk::matches(QStringList{"package.json"}, tree.path("b/dist")));
    EXPECT_TRUE(BuildJunk::matches(QStringList{"Cargo.toml"}, tree.path("c/target"))); // a folder counts
}

TEST(BuildJunk, RulesAndTheDerivedDataFolder)
{
    const QList<BuildJunk::Rule>& rules = BuildJunk::rules();
    ASSERT_EQ(rules.size(), 18);
    QSet<QString> names;
    for (const BuildJunk::Rule& rule : rules)
        names.insert(rule.name);
    // A set drops duplicates, so 18 entries prove that no two rules share a name.
    EXPECT_EQ(names.size(), 18);
    EXPECT_EQ(rules.first().name, "node_modules");
    // Positions are fixed here: a rule inserted earlier in the list shifts these checks.
    EXPECT_EQ(rules[12].kind, "Gradle");
    EXPECT_EQ(rules[13].markers->size(), 4);
    EXPECT_EQ(BuildJunk::xcodeDerivedData(), TestEnvironment::home() + "/Library/Developer/Xcode/DerivedData");
}

} // namespace
