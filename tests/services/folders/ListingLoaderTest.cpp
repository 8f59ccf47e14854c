/*
 * Runs ListingLoader against real files and checks which items each kind of listing gives, in what
 * order, and whether a note comes with them. Most tests build a small tree, wrap a request in a
 * Listing::Kind and pass it to load(), which waits for the coroutine to end. Tests that look
 * beyond one folder create a LocalComputer on the tree root first. The recents, screenshots and
 * trash tests write to places outside a TempTree, so they remove their files at the end.
 */
#include "TestFiles.h"
#include "services/folders/ListingLoader.h"

#include "platform/desktop/RecentFiles.h"
#include "platform/files/Screenshots.h"
#include "platform/files/Trash.h"
#include "platform/metadata/MetadataQuery.h"
#include "services/folders/TrashLog.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QStringList namesOf(const QList<FileItem>& items)
{
    QStringList names;
    for (const FileItem& item : items)
        names << item.name;
    return names;
}

// The scope defaults to below, so a test names a scope only when the search should reach beyond
// the given folder.
SearchQuery searchFor(const QString& text, const QString& folder, SearchQuery::Scope scope = SearchQuery::Scope::below)
{
    SearchQuery query;
    query.text = text;
    query.folder = folder;
    query.scope = scope;
    return query;
}

// Blocks until the loading coroutine has finished, so tests can compare a plain Result. Hidden
// items stay out unless a test passes true.
ListingLoader::Result load(const Listing::Kind& kind, bool showHidden = false)
{
    return QCoro::waitFor(ListingLoader::load(kind, showHidden));
}



} // namespace

TEST(ListingLoader, searchesRankByName)
{
    // The text after "=" is the file's content. notes.txt holds "rep" only there, so it must rank
    // below the three items that have it in their names, and unrelated.txt has it nowhere.
    TempTree tree(QStringLiteral("a/report.txt\nnotes.txt = see the rep sheet\nreporting.md\nunrelated.txt\n"));
    QDir().mkpath(tree.path(QStringLiteral("Old Reports")));
    const auto result = load(Listing::Kind::search(searchFor(QStringLiteral("Rep"), tree.root())));
    EXPECT_EQ(namesOf(result.items),
              (QStringList{QStringLiteral("reporting.md"), QStringLiteral("report.txt"), QStringLiteral("Old Reports"), QStringLiteral("notes.txt")}));
    EXPECT_FALSE(result.note);
}

TEST(ListingLoader, rankingKeepsTheQueryOrderWithinARank)
{
    // Only the names are set, since the ranking is tested without any files on disk. The input
    // order is deliberately unsorted, so that both the ranks and the order within them show in the
    // result.
    QList<FileItem> items;
    for (const char* name : {"zeta notes", "Rep b", "content only", "old rep", "rep a"}) {
        FileItem item;
        item.name = QString::fromUtf8(name);
        items << item;
    }
    // The wildcards in "*rep?" are ignored and the case does not count. Names starting with "rep"
    // come first, then "old rep" with a later word, then the names without it. "Rep b" stays ahead
    // of "rep a" because it came first in the input, so there is no sorting by name within a rank.
    EXPECT_EQ(namesOf(ListingLoader::rankedSearchResults(items, QStringLiteral("*rep?"))),
              (QStringList{QStringLiteral("Rep b"), QStringLiteral("rep a"), QStringLiteral("old rep"), QStringLiteral("zeta notes"),
                           QStringLiteral("content only")}));
}

TEST(ListingLoader, searchWithoutTextListsNewestFirst)
{
    // The lines are not in date order, so the expected order can come only from sorting by mtime.
    TempTree tree(QStringLiteral(
        "old.txt mtime=2020-01-01T00:00:00Z\nnew.txt mtime=2024-01-01T00:00:00Z\nmid.txt mtime=2022-01-01T00:00:00Z\n"));
    // Spaces and wildcards alone count as no text. There is nothing to rank by, and all files of
    // the folder are listed by date instead.
    const auto result = load(Listing::Kind::search(searchFor(QStringLiteral(" *? "), tree.root())));
    EXPECT_EQ(namesOf(result.items), (QStringList{QStringLiteral("new.txt"), QStringLiteral("mid.txt"), QStringLiteral("old.txt")}));
}

TEST(ListingLoader, macSearchesTheWholeComputer)
{
    TempTree tree(QStringLiteral("one/needle.txt\ntwo/needle.md\n"));
    LocalComputer computer(tree.root());
    // With the mac scope the folder "one" does not narrow the search, so two/needle.md is found as
    // well. The same query with the default scope stays inside "one" and finds a single file.
    const auto result = load(Listing::Kind::search(searchFor(QStringLiteral("needle"), tree.path(QStringLiteral("one")), SearchQuery::Scope::mac)));
    EXPECT_EQ(result.items.size(), 2);
    const auto below = load(Listing::Kind::search(searchFor(QStringLiteral("needle"), tree.path(QStringLiteral("one")))));
    EXPECT_EQ(namesOf(below.items), QStringList{QStringLiteral("needle.txt")});
}

TEST(ListingLoader, tagsWithSpacesAndAccents)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\n"));
    LocalComputer computer(tree.root());
    plist_t array = plist_new_array();
    // The quotes, percent sign and accent would upset a query that pasted the name in unescaped.
    // The searches below give only the part before the line break, so what follows it must not
    // take part in the match.
    plist_array_append_item(array, plist_new_string("Étude \"2\" 100%\n4"));
    // plist_to_bin allocates the buffer. The attribute call copies the bytes, so buffer and array
    // can be freed before the search runs.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array, &bytes, &length);
    ASSERT_EQ(::setxattr(QFile::encodeName(tree.path(QStringLiteral("a.txt"))).constData(),
                         "user.com.apple.metadata:_kMDItemUserTags", bytes, length, 0), 0);
    plist_to_bin_free(bytes);
    plist_free(array);
    EXPECT_EQ(namesOf(load(Listing::Kind::tag(QStringLiteral("Étude \"2\" 100%"))).items), QStringList{QStringLiteral("a.txt")});
    // A tag must match in case: "étude" does not find "Étude".
    EXPECT_TRUE(load(Listing::Kind::tag(QStringLiteral("étude \"2\" 100%"))).items.isEmpty());
}

TEST(ListingLoader, recentsLeaveOutFoldersAndApplicationsAndKeepTheCutoff)
{
    TempTree tree(QStringLiteral("edge.txt\nnewer.txt\nfolder/\nrun.desktop\ntoo-old.txt\n"));
    // Whole seconds from one clock reading, as the stamps are written.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // The oldest moment that still counts as recent. edge.txt is stamped exactly here and
    // too-old.txt one second earlier, so the two pin down the boundary from both sides.
    const QDateTime cutoff = now.addSecs(-ListingLoader::recentsWindowSeconds);
    QString xbel = QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n");
    const std::pair<const char*, QDateTime> entries[] = {
        {"edge.txt", cutoff}, {"newer.txt", now}, {"folder", now}, {"run.desktop", now}, {"too-old.txt", cutoff.addSecs(-1)}};
    // Qt::ISODate writes no fractions of a second, and the href has to be a percent-encoded URL.
    for (const auto& [name, stamp] : entries)
        xbel += QStringLiteral("<bookmark href=\"%1\" added=\"%2\"/>\n")
                    .arg(QUrl::fromLocalFile(tree.path(QString::fromUtf8(name))).toString(QUrl::FullyEncoded), stamp.toString(Qt::ISODate));
    xbel += QStringLiteral("</xbel>\n");
    writeFile(RecentFiles::filePath(), xbel.toUtf8());

    // The query is run directly first because its predicate takes "now" as an argument. That makes
    // the boundary exact: edge.txt is in, too-old.txt is out, and so are the folder and the
    // .desktop file despite their fresh stamps.
    MetadataQuery::Request request{ListingLoader::recentsPredicate(now), std::nullopt, ListingLoader::recentsLimit,
                                   MetadataSort{MetadataKeys::lastUsedDate, false}, {}};
    EXPECT_EQ(MetadataQuery::run(request), (QStringList{tree.path(QStringLiteral("newer.txt")), tree.path(QStringLiteral("edge.txt"))}));
    // The loader is handed no moment to measure from, and the item that sat exactly on the cutoff
    // for "now" is expected to be gone here.
    EXPECT_EQ(namesOf(load(Listing::Kind::recents()).items), QStringList{QStringLiteral("newer.txt")});
    QFile::remove(RecentFiles::filePath());
}

TEST(ListingLoader, screenshotsNewestFirst)
{
    const QString pictures = Screenshots::folders().value(0);
    // value(0) gives an empty string when there are no folders. QDir takes an empty path as the
    // current directory, so the test must stop here before it builds and later removes a tree
    // there.
    ASSERT_FALSE(pictures.isEmpty());
    // One screenshot lies in a subfolder and must still be found; photo.png is left out because of
    // its name.
    TreeBuilder::build(pictures, QStringLiteral(
        "Screenshot_1.png mtime=2023-01-01T00:00:00Z\nScreenshots/Screenshot_2.png mtime=2024-01-01T00:00:00Z\nphoto.png\n"));
    const auto result = load(Listing::Kind::screenshots());
    EXPECT_EQ(namesOf(result.items), (QStringList{QStringLiteral("Screenshot_2.png"), QStringLiteral("Screenshot_1.png")}));
    EXPECT_FALSE(result.note);
    QDir(pictures).removeRecursively();
}

TEST(ListingLoader, trash)
{
    const QString trash = Trash::homeTrash();
    // No Trash folder yet: an empty Trash, without a note.
    QDir(trash).removeRecursively();
    auto result = load(Listing::Kind::trash());
    EXPECT_TRUE(result.items.isEmpty());
    EXPECT_FALSE(result.note);

    TreeBuilder::build(trash, QStringLiteral("files/a.txt\nfiles/.hidden\ninfo/\n"));
    // a.txt is now both on disk and in the log. It must be listed once, and without the note while
    // the folder can be read.
    TrashLog::shared().record(Trash::filesFolder(trash) + QStringLiteral("/a.txt"), QStringLiteral("/home/u/a.txt"));
    result = load(Listing::Kind::trash());
    EXPECT_EQ(namesOf(result.items), QStringList{QStringLiteral("a.txt")});
    EXPECT_FALSE(result.note);
    result = load(Listing::Kind::trash(), true);
    EXPECT_EQ(result.items.size(), 2);

    // The shared log outlives this test, so each record made here is taken out again.
    TrashLog::shared().forget(Trash::filesFolder(trash) + QStringLiteral("/a.txt"));

    // A Trash folder that cannot be read (here a file where it should be, an
    // error root gets too) shows the trash log's items with the note.
    QDir(Trash::filesFolder(trash)).removeRecursively();
    // "files" becomes a plain file at the path the folder had, which is why the folder is removed
    // first. kept.txt lies beside it, as nothing can lie below it any more.
    TreeBuilder::build(trash, QStringLiteral("files = not a folder\nkept.txt\n"));
    TrashLog::shared().record(trash + QStringLiteral("/kept.txt"), QStringLiteral("/home/u/kept.txt"));
    result = load(Listing::Kind::trash());
    TrashLog::shared().forget(trash + QStringLiteral("/kept.txt"));
    EXPECT_EQ(result.note, QStringLiteral("Showing what Tollin moved to the Trash. To see everything, give your user permission to read the Trash folder."));
    EXPECT_EQ(namesOf(result.items), QStringList{QStringLiteral("kept.txt")});
    QDir(trash).removeRecursively();
}

TEST(ListingLoader, thisMacIsEmpty)
{
    const auto result = load(Listing::Kind::thisMac());
    EXPECT_TRUE(result.items.isEmpty());
    EXPECT_FALSE(result.note);
}
