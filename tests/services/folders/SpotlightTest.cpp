/*
 * Checks the file searches of Spotlight: which paths count as internal, how a run filters and
 * limits its hits, and how file names and note contents are matched. Queries run to their end
 * through QCoro::waitFor on a temporary tree. Calls that take no search folders, such as files(),
 * rely on a LocalComputer set to the tree root. Results are made relative to that root, so the
 * expected lists stay readable.
 */
#include "TestFiles.h"
#include "services/folders/Spotlight.h"

#include "platform/metadata/MetadataQuery.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

using P = MetadataPredicate;

// Matches names by wildcard pattern without regard to case or accents.
P nameLike(const QString& pattern)
{
    return P::comparison(MetadataKeys::fsName, P::Operator::like, pattern, P::caseInsensitive | P::diacriticInsensitive);
}

// A path outside the root is kept whole, so a stray hit shows up in the failure message instead of
// being cut to something misleading.
QStringList relative(const QStringList& paths, const QString& root)
{
    QStringList result;
    for (const QString& path : paths)
        result << (path.startsWith(root + u'/') ? path.mid(root.size() + 1) : path);
    return result;
}


} // namespace

TEST(Spotlight, internalPaths)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    EXPECT_EQ(Spotlight::generatedFolders().size(), 16);
    // The cases mark the edges of the rule. System folders match by whole components and in exact
    // case, so /usr2/x and /SYSTEM/x are not internal, and /opt itself is not, only what is below
    // it. Names such as Build and PODS match in any case and at any depth, also as the last
    // component, but "builder" does not. A leading dot anywhere in the path is enough.
    const struct {
        QString path;
        bool internal;
    } cases[] = {
        {home + QStringLiteral("/Library/Caches/x"), true},
        {home + QStringLiteral("/Documents/a.txt"), false},
        {QStringLiteral("/System/x"), true},
        {QStringLiteral("/Library/x"), true},
        {QStringLiteral("/private/x"), true},
        {QStringLiteral("/usr/share/x"), true},
        {QStringLiteral("/opt/x"), true},
        {QStringLiteral("/opt"), false},
        {QStringLiteral("/usr2/x"), false},
        {QStringLiteral("/srv/.git/config"), true},
        {QStringLiteral("/srv/.env"), true},
        {QStringLiteral("/srv/app/Build/out.o"), true},
        {QStringLiteral("/srv/app/DerivedData/x"), true},
        {QStringLiteral("/srv/app/PODS/x"), true},
        {QStringLiteral("/srv/app/node_modules/x"), true},
        {QStringLiteral("/srv/app/target"), true},
        {QStringLiteral("/srv/app/builder/x"), false},
        {QStringLiteral("/SYSTEM/x"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Spotlight::isInternal(c.path), c.internal) << c.path.toStdString();
}

TEST(Spotlight, runLeavesOutInternalItemsAndHonoursTheLimit)
{
    // target and build are plain files here, yet they are left out by name just as folders would
    // be. src itself stays in the result while src/Build and its content go.
    TempTree tree(QStringLiteral(
        ".cache/hit1.txt\nnode_modules/hit2.txt\nsrc/Build/hit3.txt\ntarget\nbuild\nhit4.txt\nhit5.txt\nhit6.txt\nsub/hit7.txt\n"));
    const QStringList all = QCoro::waitFor(Spotlight::run(nameLike(QStringLiteral("*")), QStringList{tree.root()}, 100));
    EXPECT_EQ(relative(all, tree.root()),
              (QStringList{QStringLiteral("hit4.txt"), QStringLiteral("hit5.txt"), QStringLiteral("hit6.txt"), QStringLiteral("src"),
                           QStringLiteral("sub"), QStringLiteral("sub/hit7.txt")}));
    // Seven names match, three of them internal. The limit must be filled from the four others, so
    // internal hits may not use up places.
    const QStringList three = QCoro::waitFor(Spotlight::run(nameLike(QStringLiteral("hit*")), QStringList{tree.root()}, 3));
    EXPECT_EQ(three.size(), 3);
    EXPECT_TRUE(QCoro::waitFor(Spotlight::run(nameLike(QStringLiteral("*")), QStringList{tree.root()}, 0)).isEmpty());
}

TEST(Spotlight, cancelledRunsReturnNothing)
{
    TempTree tree(QStringLiteral("a.txt\n"));
    CancelFlag cancel;
    // Cancelled before the run starts, so even the one matching file must not be returned.
    cancel.cancel();
    EXPECT_TRUE(QCoro::waitFor(Spotlight::run(nameLike(QStringLiteral("*")), QStringList{tree.root()}, 10, std::nullopt, cancel)).isEmpty());
}

TEST(Spotlight, filesByNameAreRanked)
{
    TempTree tree(QStringLiteral("notes-readme.md\nreadme.md\ndeep/er/readme.md\nreadme-long-name.md\nREADME.txt\nother.md\n"));
    LocalComputer computer(tree.root());
    // The spaces around the text and its case do not count. Names that begin with it come first,
    // and among those the deeper readme.md comes after the longer name at the top. notes-readme.md
    // merely contains the text and comes last.
    const QStringList found = QCoro::waitFor(Spotlight::files(QStringLiteral(" Read "), 10));
    EXPECT_EQ(relative(found, tree.root()),
              (QStringList{QStringLiteral("readme.md"), QStringLiteral("README.txt"), QStringLiteral("readme-long-name.md"),
                           QStringLiteral("deep/er/readme.md"), QStringLiteral("notes-readme.md")}));
    EXPECT_EQ(QCoro::waitFor(Spotlight::files(QStringLiteral("Read"), 2)).size(), 2);
    // A limit too large to multiply still finds everything.
    EXPECT_EQ(QCoro::waitFor(Spotlight::files(QStringLiteral("Read"), std::numeric_limits<int>::max())).size(), 5);
    // Wildcards or blanks alone leave no text, and that finds nothing here, whereas a listing
    // search without text shows everything.
    EXPECT_TRUE(QCoro::waitFor(Spotlight::files(QStringLiteral("*?"), 10)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(Spotlight::files(QStringLiteral("   "), 10)).isEmpty());
}

TEST(Spotlight, notesContainingText)
{
    // c.txt has the text but not a note's extension, and e.md the extension but not the text. d.MD
    // shows that the case of the extension and the accent in the text are ignored.
    TempTree tree(QStringLiteral(
        "a.md = see [[Plan]] here\nb.markdown = the PLAN\nc.txt = Plan\nd.MD = plän\ne.md = nothing\n"));
    LocalComputer computer(tree.root());
    QStringList found = relative(QCoro::waitFor(Spotlight::notes(QStringLiteral("Plan"), std::nullopt, 10)), tree.root());
    // Sorted because this test makes no claim about the order of notes.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.md"), QStringLiteral("b.markdown"), QStringLiteral("d.MD")}));
    // Quotes and asterisks around the text are dropped, so this finds the same three notes. A lone
    // quote, as below, leaves nothing to search for.
    found = relative(QCoro::waitFor(Spotlight::notes(QStringLiteral("\"*Plan*\""), QStringList{tree.root()}, 10)), tree.root());
    EXPECT_EQ(found.size(), 3);
    EXPECT_TRUE(QCoro::waitFor(Spotlight::notes(QStringLiteral("\""), std::nullopt, 10)).isEmpty());
}
