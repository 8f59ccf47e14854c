/*
 * Checks which folders a query enters and that nothing is lost or reported twice on the way.
 * Temporary trees hold excluded folders, links, a locked folder or a thousand files, and search()
 * or MetadataQuery::run walks them. Matching files are planted where the walk must not go, so a
 * wrong turn shows up as an extra name.
 */
#include "MetadataTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QSet>
#include <unistd.h>

// The tests live in the helpers' namespace, which names them unqualified.
namespace MetadataTestSupport {

TEST(QueryWalk, exclusionsPruneTheWalk)
{
    TempTree tree(QStringLiteral(
        "keep/hit.txt\n.hidden/hit.txt\n.hit.txt\nNode_Modules/hit.txt\nsrc/Build/hit.txt\nsrc/build\nsrc/hit.txt\nsys/hit.txt\nsystem-hit.txt\n"));
    // Hidden items, two names and one path are excluded. Names ignore case, so Node_Modules and
    // Build are pruned too. The path ends in a slash yet covers sys itself, and system-hit.txt,
    // which merely starts alike, stays.
    MetadataQuery::Exclusions exclusions{true, {QStringLiteral("node_modules"), QStringLiteral("build")}, {tree.path(QStringLiteral("sys/"))}};
    EXPECT_EQ(search(nameLike(QStringLiteral("*hit*")), tree.root(), exclusions),
              (QStringList{QStringLiteral("keep/hit.txt"), QStringLiteral("src/hit.txt"), QStringLiteral("system-hit.txt")}));
    // src/build is a plain file, so this shows that excluded names apply to files as well as
    // folders.
    EXPECT_EQ(search(nameLike(QStringLiteral("build")), tree.root(), exclusions), QStringList());
    EXPECT_TRUE(MetadataQuery::isExcluded(QStringLiteral("/a/.git/x"), exclusions));
    EXPECT_TRUE(MetadataQuery::isExcluded(QStringLiteral("/a/BUILD"), exclusions));
    // A name has to equal a whole path component; "builds" only begins with an excluded one.
    EXPECT_FALSE(MetadataQuery::isExcluded(QStringLiteral("/a/builds"), exclusions));
    // A scope inside an excluded folder finds nothing.
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), tree.path(QStringLiteral(".hidden")), exclusions), QStringList());
}

TEST(QueryWalk, linksAreNotFollowedAndLinkedScopesAreResolved)
{
    // Following loop or self would lead back into the same folders without end, and dangling has
    // no target at all.
    TempTree tree(QStringLiteral("real/target.txt\nreal/loop -> ..\nreal/self -> .\nlinked -> real\nreal/dangling -> nowhere\n"));
    // The links themselves are items; folders behind them are not entered.
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), tree.root()),
              (QStringList{QStringLiteral("linked"), QStringLiteral("real"), QStringLiteral("real/dangling"),
                           QStringLiteral("real/loop"), QStringLiteral("real/self"), QStringLiteral("real/target.txt")}));
    // A scope that is a link is searched at its real location.
    MetadataQuery::Request request{nameLike(QStringLiteral("target*")), QStringList{tree.path(QStringLiteral("linked"))}, -1, std::nullopt, {}};
    // The expected path starts from the canonical root, because the temporary folder may itself
    // lie behind a link.
    EXPECT_EQ(MetadataQuery::run(request), QStringList{QDir(tree.root()).canonicalPath() + QStringLiteral("/real/target.txt")});
    // Nested scopes report each item once.
    MetadataQuery::Request nested{nameLike(QStringLiteral("target*")), QStringList{tree.root(), tree.path(QStringLiteral("real"))}, -1, std::nullopt, {}};
    EXPECT_EQ(MetadataQuery::run(nested).size(), 1);
}

TEST(QueryWalk, unreadableFoldersAreSkipped)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempTree tree(QStringLiteral("open/hit.txt\nlocked/hit.txt\nlocked/ mode=000\n"));
    EXPECT_EQ(search(nameLike(QStringLiteral("hit*")), tree.root()), QStringList{QStringLiteral("open/hit.txt")});
}

TEST(QueryWalk, parallelWalksFindEveryMatchOnce)
{
    TempTree tree;
    int expected = 0;
    for (int folder = 0; folder < 40; ++folder) {
        // Spreads 40 folders over 8 parents, five in each: folder 9 becomes f1/g9.
        const QString path = tree.path(QStringLiteral("f%1/g%2").arg(folder % 8).arg(folder));
        QDir().mkpath(path);
        for (int file = 0; file < 25; ++file) {
            // Gives three or four matches in a folder: folder 0 has files 0, 7, 14 and 21, folder
            // 1 has 6, 13 and 20.
            const bool hit = (folder + file) % 7 == 0;
            expected += hit;
            writeFile(path + QStringLiteral("/%1-%2.txt").arg(hit ? QStringLiteral("Match") : QStringLiteral("other")).arg(file), {});
        }
    }
    // Threads can interleave differently each time, so one good round would prove little.
    for (int round = 0; round < 5; ++round) {
        const QStringList found = search(nameLike(QStringLiteral("*match*")), tree.root());
        EXPECT_EQ(found.size(), expected);
        // The size alone would miss one lost match made up for by one duplicate; the set shrinks
        // in that case.
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), expected);
    }
}

} // namespace MetadataTestSupport
