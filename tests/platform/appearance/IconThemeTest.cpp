/*
 * Builds small icon themes in a temporary tree and checks which file IconTheme picks for an icon
 * name and a size. The description lays out the files, writeIndexes fills in the index files that
 * tell what each folder holds, and the lookups reach the named theme, its parent, hicolor and the
 * pixmaps folder. writeIndexes has to run before the lookups, as the index files in the
 * description hold only a group header.
 */
#include "platform/appearance/IconTheme.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

// Two search paths: "Mine" (fixed 16 and 48, inherits "Base") split across
// both, "Base" with a scalable folder, "hicolor" with one icon, and pixmaps.
const char* description = R"(
a/Mine/index.theme = [Icon Theme]
b/Base/index.theme = [Icon Theme]
a/hicolor/index.theme = [Icon Theme]
a/Mine/16/mimetypes/text-plain.png = png
b/Mine/48/mimetypes/text-plain.png = png
b/Mine/48/mimetypes/image-png.svg = svg
b/Base/scalable/mimetypes/audio-x-generic.svg = svg
b/Base/scalable/mimetypes/image-png.svg = svg
a/hicolor/32/apps/only-hicolor.png = png
a/hicolor/@2/apps/double.png = png
pixmaps/legacy.png = png
)";

void writeIndexes(TempTree& tree)
{
    TreeBuilder::build(tree.root(), QString());
    auto write = [&](const QString& relative, const QString& text) {
        QFile file(tree.path(relative));
        // ASSERT_TRUE returns only from this lambda, so after a failed write the test is marked as
        // failed but the next write still runs.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    // This index lies under a, yet the files of 48/mimetypes lie under b: one index describes the
    // theme's folders in both search paths.
    write(QStringLiteral("a/Mine/index.theme"),
          QStringLiteral("[Icon Theme]\nName=Mine\nInherits=Base\nDirectories=16/mimetypes,48/mimetypes\n\n"
                         "[16/mimetypes]\nSize=16\nType=Fixed\n\n[48/mimetypes]\nSize=48\nType=Fixed\n"));
    // MinSize and MaxSize make this folder fit a request for 128, although its Size is 64.
    write(QStringLiteral("b/Base/index.theme"),
          QStringLiteral("[Icon Theme]\nDirectories=scalable/mimetypes\n\n"
                         "[scalable/mimetypes]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n"));
    write(QStringLiteral("a/hicolor/index.theme"),
          QStringLiteral("[Icon Theme]\nDirectories=32/apps,@2/apps\n\n[32/apps]\nSize=32\n\n[@2/apps]\nSize=32\nScale=2\n"));
}

} // namespace

TEST(IconTheme, FindsTheBestSizeAlongTheInheritanceChain)
{
    TempTree tree(QString::fromUtf8(description));
    writeIndexes(tree);
    IconTheme theme({tree.path(QStringLiteral("a")), tree.path(QStringLiteral("b"))}, tree.path(QStringLiteral("pixmaps")));
    theme.setThemeName(QStringLiteral("Mine"));

    // At 128 neither fixed folder of "Mine" fits: 48 is 80 away and 16 is 112 away, so 48 wins.
    // image-png also comes from there, even though the scalable folder of "Base" would fit 128.
    const struct {
        const char* icon;
        int size;
        const char* expected; // relative to the tree, empty for none
    } cases[] = {
        {"text-plain", 16, "a/Mine/16/mimetypes/text-plain.png"},
        {"text-plain", 48, "b/Mine/48/mimetypes/text-plain.png"},
        {"text-plain", 128, "b/Mine/48/mimetypes/text-plain.png"},   // closest size of the theme
        {"image-png", 128, "b/Mine/48/mimetypes/image-png.svg"},     // the theme before its parent
        {"audio-x-generic", 128, "b/Base/scalable/mimetypes/audio-x-generic.svg"},
        {"only-hicolor", 128, "a/hicolor/32/apps/only-hicolor.png"},
        {"double", 32, ""},                                           // scaled folders are not used
        {"legacy", 128, "pixmaps/legacy.png"},
        {"nothing-like-it", 128, ""},
        {"../Base/scalable/mimetypes/image-png", 128, ""},
    };
    for (const auto& c : cases) {
        // "None" must stay an empty string, because joining it to the tree would give a path that
        // a failed lookup does not return.
        const QString expected = *c.expected ? tree.path(QString::fromLatin1(c.expected)) : QString();
        EXPECT_EQ(theme.lookup(QString::fromLatin1(c.icon), c.size), expected) << c.icon << " " << c.size;
    }

    // Without a theme name only hicolor (and the "default" theme, absent here) is searched.
    theme.setThemeName(QString());
    // text-plain exists only in "Mine", so this shows that the earlier theme no longer takes part.
    EXPECT_EQ(theme.lookup(QStringLiteral("text-plain"), 16), QString());
    EXPECT_EQ(theme.lookup(QStringLiteral("only-hicolor"), 32), tree.path(QStringLiteral("a/hicolor/32/apps/only-hicolor.png")));
}

TEST(IconTheme, ABrokenIndexFileFindsNothingAndDoesNotLoop)
{
    TempTree tree(QStringLiteral("Loop/index.theme = [Icon Theme]\nLoop/scalable/x.svg = svg\n"));
    QFile file(tree.path(QStringLiteral("Loop/index.theme")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The theme names itself as its parent twice, lists a folder that does not exist and has a
    // line outside any group. x.svg does exist in scalable, but that folder's Size is not a
    // number, so the lookup has to end with nothing.
    file.write("garbage\n[Icon Theme]\nInherits=Loop,Loop\nDirectories=scalable,missing\n[scalable]\nSize=nonsense\n");
    file.close();
    IconTheme theme({tree.root()}, tree.path(QStringLiteral("none")));
    theme.setThemeName(QStringLiteral("Loop"));
    EXPECT_EQ(theme.lookup(QStringLiteral("x"), 64), QString());
}
