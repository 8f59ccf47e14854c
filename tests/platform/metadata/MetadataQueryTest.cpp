/*
 * Checks what MetadataQuery::run and start hand back: order, limits, cancelling, and items that
 * come from the recent files list or the screenshot folders. The first two tests stay inside a
 * temporary tree; the last also writes where RecentFiles and Screenshots point, and removes that
 * again. Where order matters, results are read straight from run, since names() sorts them.
 */
#include "MetadataTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"
#include "platform/desktop/RecentFiles.h"
#include "platform/files/Screenshots.h"

#include <QDateTime>
#include <QUrl>

// The tests live in the helpers' namespace, which names them unqualified.
namespace MetadataTestSupport {

TEST(MetadataQuery, limitsSortsAndOrder)
{
    TempTree tree(QStringLiteral(
        "b.txt mtime=2024-01-02T00:00:00Z\na.txt mtime=2024-01-03T00:00:00Z\nsub/a.txt mtime=2024-01-01T00:00:00Z\nsub/deeper/a.txt\n"));
    // Without a sort, shallower items come first, then by path.
    MetadataQuery::Request all{nameLike(QStringLiteral("*.txt")), QStringList{tree.root()}, -1, std::nullopt, {}};
    EXPECT_EQ(names(MetadataQuery::run(all), tree.root()).size(), 4);
    const QStringList ordered = MetadataQuery::run(all);
    EXPECT_EQ(ordered.first(), tree.path(QStringLiteral("a.txt")));
    EXPECT_EQ(ordered.last(), tree.path(QStringLiteral("sub/deeper/a.txt")));

    EXPECT_EQ(search(nameLike(QStringLiteral("*.txt")), tree.root(), {}, 2).size(), 2);
    // Zero is a real limit and gives nothing, while the -1 above let all four files through.
    EXPECT_EQ(search(nameLike(QStringLiteral("*.txt")), tree.root(), {}, 0).size(), 0);

    // The false asks for the newest first. The limit of 2 has to apply after sorting:
    // sub/deeper/a.txt comes last in the default order, so cutting to two items beforehand would
    // lose the newest file.
    MetadataQuery::Request sorted{nameLike(QStringLiteral("*.txt")), QStringList{tree.root()}, 2,
                                  MetadataSort{MetadataKeys::contentChangeDate, false}, {}};
    const QStringList newest = MetadataQuery::run(sorted);
    ASSERT_EQ(newest.size(), 2);
    EXPECT_EQ(newest[0], tree.path(QStringLiteral("sub/deeper/a.txt"))); // made now
    EXPECT_EQ(newest[1], tree.path(QStringLiteral("a.txt")));
}

TEST(MetadataQuery, cancelling)
{
    TempTree tree(QStringLiteral("a.txt\n"));
    CancelFlag cancelled;
    // The flag is set before run starts, so even "*", which matches a.txt, must give an empty
    // list.
    cancelled.cancel();
    MetadataQuery::Request request{nameLike(QStringLiteral("*")), QStringList{tree.root()}, -1, std::nullopt, {}};
    EXPECT_TRUE(MetadataQuery::run(request, cancelled).isEmpty());

    // A cancel after the answer was delivered changes nothing.
    CancelFlag late;
    QFuture<QStringList> future = MetadataQuery::start(request, late);
    // Waiting puts the cancel below after the end of the search. Without it the two would race,
    // and the result could be empty.
    future.waitForFinished();
    late.cancel();
    EXPECT_EQ(future.result().size(), 1);
}

TEST(MetadataQuery, recentFilesAndScreenshotsComeFromTheirSources)
{
    TempTree tree(QStringLiteral("used.txt\nfolder/\ngone.txt\nold.txt\n"));
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString longAgo = QDateTime::currentDateTimeUtc().addDays(-60).toString(Qt::ISODate);
    QString xbel = QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n");
    // Only the first entry spells out std::pair; it fixes the list's type, and the other braces
    // convert to it. One entry should survive the query: folder fails the type test, gone.txt is
    // deleted below, and old.txt at 60 days is outside the 30-day window.
    for (const auto& [name, stamp] : {std::pair{QStringLiteral("used.txt"), now}, {QStringLiteral("folder"), now},
                                      {QStringLiteral("gone.txt"), now}, {QStringLiteral("old.txt"), longAgo}})
        xbel += QStringLiteral("<bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\"/>\n")
                    .arg(QUrl::fromLocalFile(tree.path(name)).toString(QUrl::FullyEncoded), stamp);
    xbel += QStringLiteral("</xbel>\n");
    writeFile(RecentFiles::filePath(), xbel.toUtf8());
    // Deleted only after the list names it, so the list holds an entry whose file no longer
    // exists.
    QFile::remove(tree.path(QStringLiteral("gone.txt")));

    const P recent = P::andPredicate({
        P::comparison(MetadataKeys::lastUsedDate, P::Operator::greaterOrEqual, QDateTime::currentDateTimeUtc().addDays(-30)),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("public.folder"))),
    });
    EXPECT_EQ(MetadataQuery::run({recent, std::nullopt, 10, MetadataSort{MetadataKeys::lastUsedDate, false}, {}}),
              QStringList{tree.path(QStringLiteral("used.txt"))});
    // Scopes limit candidates from a source too.
    EXPECT_EQ(MetadataQuery::run({recent, QStringList{QStringLiteral("/nowhere")}, 10, std::nullopt, {}}), QStringList());
    // The list lies outside the temporary tree, so the tree's end would leave it behind for later
    // tests.
    QFile::remove(RecentFiles::filePath());

    const QString pictures = Screenshots::folders().value(0);
    // value(0) gives an empty string when there is no folder. The test must stop then, because
    // QDir takes an empty path as the working directory, which the last line would remove with all
    // its contents.
    ASSERT_FALSE(pictures.isEmpty());
    // Two of these count: files starting with "Screenshot" directly in the picture folder or in
    // its Screenshots folder. The others are one level too deep, a folder, differently named, or
    // lower case.
    makeItems(pictures, {QStringLiteral("Screenshots/sub/"), QStringLiteral("Screenshot from 2024.png"),
                         QStringLiteral("Screenshots/Screenshot 2.png"), QStringLiteral("Screenshots/sub/Screenshot 3.png"),
                         QStringLiteral("Screenshot folder/"), QStringLiteral("holiday.png"), QStringLiteral("screenshot-lower.png")});
    const P screenshots = P::comparison(MetadataKeys::isScreenCapture, P::Operator::equal, qint64(1));
    QStringList found = MetadataQuery::run({screenshots, std::nullopt, 10, std::nullopt, {}});
    found.sort();
    EXPECT_EQ(found, (QStringList{pictures + QStringLiteral("/Screenshot from 2024.png"), pictures + QStringLiteral("/Screenshots/Screenshot 2.png")}));
    QDir(pictures).removeRecursively();
}

} // namespace MetadataTestSupport
