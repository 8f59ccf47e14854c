#include "platform/ContentTypes.h"
#include "platform/MetadataQuery.h"
#include "platform/RecentFiles.h"
#include "platform/Screenshots.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using P = MetadataPredicate;

P nameLike(const QString& pattern, int options = P::caseInsensitive | P::diacriticInsensitive)
{
    return P::comparison(MetadataKeys::fsName, P::Operator::like, pattern, options);
}

QStringList names(const QStringList& paths, const QString& root)
{
    QStringList relative;
    for (const QString& path : paths)
        relative << path.mid(root.size() + 1);
    relative.sort();
    return relative;
}

QStringList search(const P& predicate, const QString& root, MetadataQuery::Exclusions exclusions = {}, int limit = -1)
{
    MetadataQuery::Request request{predicate, QStringList{root}, limit, std::nullopt, std::move(exclusions)};
    return names(MetadataQuery::run(std::move(request)), root);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Empty files (folders for names ending in "/"), for names TreeBuilder cannot take.
void makeItems(const QString& root, const QStringList& items)
{
    for (const QString& item : items) {
        if (item.endsWith(u'/'))
            QDir().mkpath(root + u'/' + item);
        else
            writeFile(root + u'/' + item, {});
    }
}

} // namespace

TEST(ContentTypes, conformanceByExtension)
{
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("png"), false, QStringLiteral("public.image")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("mp4"), false, QStringLiteral("public.movie")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("mp3"), false, QStringLiteral("public.audio")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("pdf"), false, QStringLiteral("com.adobe.pdf")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("txt"), false, QStringLiteral("public.text")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("cpp"), false, QStringLiteral("public.source-code")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("sh"), false, QStringLiteral("public.script")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("docx"), false, QStringLiteral("public.composite-content")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("ods"), false, QStringLiteral("public.spreadsheet")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("desktop"), false, QStringLiteral("com.apple.application")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("png"), false, QStringLiteral("public.text")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("zip"), false, QStringLiteral("public.composite-content")));
    EXPECT_FALSE(ContentTypes::conforms(QString(), false, QStringLiteral("public.text")));
    EXPECT_TRUE(ContentTypes::conforms(QString(), true, QStringLiteral("public.folder")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("png"), true, QStringLiteral("public.image")));
    EXPECT_TRUE(ContentTypes::isPlainText(QStringLiteral("md")));
    EXPECT_FALSE(ContentTypes::isPlainText(QStringLiteral("png")));
}

TEST(MetadataQuery, namesMatchIgnoringCaseAndDiacriticsAndOtherwiseLiterally)
{
    TempTree tree;
    makeItems(tree.root(), {QStringLiteral("Résumé.txt"), QStringLiteral("RESUME-old.md"), QStringLiteral("resume/"),
                            QStringLiteral("resume/inner.txt"), QStringLiteral("notes.txt"), QStringLiteral("100% done.txt"),
                            QStringLiteral("100 done.txt"), QStringLiteral("back\\slash.txt"), QStringLiteral("quote\"d.txt"),
                            QStringLiteral("star*name.txt"), QStringLiteral("bracket[1].txt"), QStringLiteral("abc.txt"),
                            QStringLiteral("aXc.txt")});
    const QString root = tree.root();
    EXPECT_EQ(search(nameLike(QStringLiteral("*resume*")), root),
              (QStringList{QStringLiteral("RESUME-old.md"), QStringLiteral("Résumé.txt"), QStringLiteral("resume")}));
    // Diacritics count without [d].
    EXPECT_EQ(search(nameLike(QStringLiteral("*résumé*"), P::caseInsensitive), root), QStringList{QStringLiteral("Résumé.txt")});
    EXPECT_EQ(search(nameLike(QStringLiteral("*resume*"), P::noOptions), root), (QStringList{QStringLiteral("resume")}));

    EXPECT_EQ(search(nameLike(QStringLiteral("*100%*")), root), QStringList{QStringLiteral("100% done.txt")});
    EXPECT_EQ(search(nameLike(QStringLiteral("*k\\s*")), root), QStringList{QStringLiteral("back\\slash.txt")});
    EXPECT_EQ(search(nameLike(QStringLiteral("*e\"d*")), root), QStringList{QStringLiteral("quote\"d.txt")});
    EXPECT_EQ(search(nameLike(QStringLiteral("*[1]*")), root), QStringList{QStringLiteral("bracket[1].txt")});
    // In LIKE, "?" stands for one character.
    EXPECT_EQ(search(nameLike(QStringLiteral("a?c.txt")), root), (QStringList{QStringLiteral("aXc.txt"), QStringLiteral("abc.txt")}));
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), root).size(), 13);
}

TEST(MetadataQuery, contentOfPlainTextFilesUnderTheCap)
{
    TempTree tree(QStringLiteral("a.txt = the Needle is here\nb.md = nothing\nc.png = needle\nd.txt\nbig.txt\nf.txt = Crème brûlée\n"));
    writeFile(tree.path(QStringLiteral("d.txt")), QByteArray("needle\0binary", 13));
    writeFile(tree.path(QStringLiteral("big.txt")), QByteArray(MetadataQuery::textContentLimit, 'x') + "needle");
    const auto content = [](const QString& text) {
        return P::comparison(MetadataKeys::textContent, P::Operator::like, u'*' + text + u'*', P::caseInsensitive | P::diacriticInsensitive);
    };
    EXPECT_EQ(search(content(QStringLiteral("needle")), tree.root()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(search(content(QStringLiteral("creme brulee")), tree.root()), QStringList{QStringLiteral("f.txt")});
}

TEST(MetadataQuery, typesAndDates)
{
    TempTree tree(QStringLiteral(
        "photo.JPG mtime=2024-06-01T00:00:00Z\nclip.mp4 mtime=2020-01-01T00:00:00Z\nfolder/\nreadme.txt mtime=2024-06-02T00:00:00Z\n"));
    const auto type = [](const QString& uti) { return P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, uti); };
    EXPECT_EQ(search(type(QStringLiteral("public.image")), tree.root()), QStringList{QStringLiteral("photo.JPG")});
    EXPECT_EQ(search(type(QStringLiteral("public.folder")), tree.root()), QStringList{QStringLiteral("folder")});
    EXPECT_EQ(search(P::notPredicate(type(QStringLiteral("public.folder"))), tree.root()).size(), 3);
    const P recent = P::comparison(MetadataKeys::contentChangeDate, P::Operator::greaterOrEqual,
                                   QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(search(P::andPredicate({recent, P::notPredicate(type(QStringLiteral("public.folder")))}), tree.root()),
              (QStringList{QStringLiteral("photo.JPG"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(search(P::orPredicate({type(QStringLiteral("public.movie")), nameLike(QStringLiteral("read*"))}), tree.root()),
              (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("readme.txt")}));
}

TEST(MetadataQuery, exclusionsPruneTheWalk)
{
    TempTree tree(QStringLiteral(
        "keep/hit.txt\n.hidden/hit.txt\n.hit.txt\nNode_Modules/hit.txt\nsrc/Build/hit.txt\nsrc/build\nsrc/hit.txt\nsys/hit.txt\nsystem-hit.txt\n"));
    MetadataQuery::Exclusions exclusions{true, {QStringLiteral("node_modules"), QStringLiteral("build")}, {tree.path(QStringLiteral("sys/"))}};
    EXPECT_EQ(search(nameLike(QStringLiteral("*hit*")), tree.root(), exclusions),
              (QStringList{QStringLiteral("keep/hit.txt"), QStringLiteral("src/hit.txt"), QStringLiteral("system-hit.txt")}));
    EXPECT_EQ(search(nameLike(QStringLiteral("build")), tree.root(), exclusions), QStringList());
    EXPECT_TRUE(MetadataQuery::isExcluded(QStringLiteral("/a/.git/x"), exclusions));
    EXPECT_TRUE(MetadataQuery::isExcluded(QStringLiteral("/a/BUILD"), exclusions));
    EXPECT_FALSE(MetadataQuery::isExcluded(QStringLiteral("/a/builds"), exclusions));
    // A scope inside an excluded folder finds nothing.
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), tree.path(QStringLiteral(".hidden")), exclusions), QStringList());
}

TEST(MetadataQuery, linksAreNotFollowedAndLinkedScopesAreResolved)
{
    TempTree tree(QStringLiteral("real/target.txt\nreal/loop -> ..\nreal/self -> .\nlinked -> real\nreal/dangling -> nowhere\n"));
    // The links themselves are items; folders behind them are not entered.
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), tree.root()),
              (QStringList{QStringLiteral("linked"), QStringLiteral("real"), QStringLiteral("real/dangling"),
                           QStringLiteral("real/loop"), QStringLiteral("real/self"), QStringLiteral("real/target.txt")}));
    // A scope that is a link is searched at its real location.
    MetadataQuery::Request request{nameLike(QStringLiteral("target*")), QStringList{tree.path(QStringLiteral("linked"))}, -1, std::nullopt, {}};
    EXPECT_EQ(MetadataQuery::run(request), QStringList{QDir(tree.root()).canonicalPath() + QStringLiteral("/real/target.txt")});
    // Nested scopes report each item once.
    MetadataQuery::Request nested{nameLike(QStringLiteral("target*")), QStringList{tree.root(), tree.path(QStringLiteral("real"))}, -1, std::nullopt, {}};
    EXPECT_EQ(MetadataQuery::run(nested).size(), 1);
}

TEST(MetadataQuery, unreadableFoldersAreSkipped)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempTree tree(QStringLiteral("open/hit.txt\nlocked/hit.txt\nlocked/ mode=000\n"));
    EXPECT_EQ(search(nameLike(QStringLiteral("hit*")), tree.root()), QStringList{QStringLiteral("open/hit.txt")});
}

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
    EXPECT_EQ(search(nameLike(QStringLiteral("*.txt")), tree.root(), {}, 0).size(), 0);

    MetadataQuery::Request sorted{nameLike(QStringLiteral("*.txt")), QStringList{tree.root()}, 2,
                                  MetadataSort{MetadataKeys::contentChangeDate, false}, {}};
    const QStringList newest = MetadataQuery::run(sorted);
    ASSERT_EQ(newest.size(), 2);
    EXPECT_EQ(newest[0], tree.path(QStringLiteral("sub/deeper/a.txt"))); // made now
    EXPECT_EQ(newest[1], tree.path(QStringLiteral("a.txt")));
}

TEST(MetadataQuery, parallelWalksFindEveryMatchOnce)
{
    TempTree tree;
    int expected = 0;
    for (int folder = 0; folder < 40; ++folder) {
        const QString path = tree.path(QStringLiteral("f%1/g%2").arg(folder % 8).arg(folder));
        QDir().mkpath(path);
        for (int file = 0; file < 25; ++file) {
            const bool hit = (folder + file) % 7 == 0;
            expected += hit;
            writeFile(path + QStringLiteral("/%1-%2.txt").arg(hit ? QStringLiteral("Match") : QStringLiteral("other")).arg(file), {});
        }
    }
    for (int round = 0; round < 5; ++round) {
        const QStringList found = search(nameLike(QStringLiteral("*match*")), tree.root());
        EXPECT_EQ(found.size(), expected);
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), expected);
    }
}

TEST(MetadataQuery, cancelling)
{
    TempTree tree(QStringLiteral("a.txt\n"));
    CancelFlag cancelled;
    cancelled.cancel();
    MetadataQuery::Request request{nameLike(QStringLiteral("*")), QStringList{tree.root()}, -1, std::nullopt, {}};
    EXPECT_TRUE(MetadataQuery::run(request, cancelled).isEmpty());

    // A cancel after the answer was delivered changes nothing.
    CancelFlag late;
    QFuture<QStringList> future = MetadataQuery::start(request, late);
    future.waitForFinished();
    late.cancel();
    EXPECT_EQ(future.result().size(), 1);
}

TEST(MetadataQuery, tagsComeFromTheQuerysReader)
{
    TempTree tree(QStringLiteral("red.txt\nother.txt\nnone.txt\n"));
    const QString red = tree.path(QStringLiteral("red.txt"));
    const QString other = tree.path(QStringLiteral("other.txt"));
    const auto tagged = [&](const QString& name) {
        MetadataQuery::Request request{P::comparison(MetadataKeys::userTags, P::Operator::equal, name), QStringList{tree.root()}, -1, std::nullopt, {}};
        request.tagNames = [&](const QString& path) {
            if (path == red)
                return QStringList{QStringLiteral("Work"), QStringLiteral("Café Plans")};
            if (path == other)
                return QStringList{QStringLiteral("work")};
            return QStringList();
        };
        return names(MetadataQuery::run(std::move(request)), tree.root());
    };
    EXPECT_EQ(tagged(QStringLiteral("Work")), QStringList{QStringLiteral("red.txt")});
    EXPECT_EQ(tagged(QStringLiteral("Cafe\u0301 Plans")), QStringList{QStringLiteral("red.txt")});
    EXPECT_EQ(tagged(QStringLiteral("Nope")), QStringList());
    // Without a reader no item has tags.
    EXPECT_EQ(search(P::comparison(MetadataKeys::userTags, P::Operator::equal, QStringLiteral("Work")), tree.root()), QStringList());
}

TEST(MetadataQuery, recentFilesAndScreenshotsComeFromTheirSources)
{
    TempTree tree(QStringLiteral("used.txt\nfolder/\ngone.txt\nold.txt\n"));
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString longAgo = QDateTime::currentDateTimeUtc().addDays(-60).toString(Qt::ISODate);
    QString xbel = QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n");
    for (const auto& [name, stamp] : {std::pair{QStringLiteral("used.txt"), now}, {QStringLiteral("folder"), now},
                                      {QStringLiteral("gone.txt"), now}, {QStringLiteral("old.txt"), longAgo}})
        xbel += QStringLiteral("<bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\"/>\n")
                    .arg(QUrl::fromLocalFile(tree.path(name)).toString(QUrl::FullyEncoded), stamp);
    xbel += QStringLiteral("</xbel>\n");
    writeFile(RecentFiles::filePath(), xbel.toUtf8());
    QFile::remove(tree.path(QStringLiteral("gone.txt")));

    const P recent = P::andPredicate({
        P::comparison(MetadataKeys::lastUsedDate, P::Operator::greaterOrEqual, QDateTime::currentDateTimeUtc().addDays(-30)),
        P::notPredicate(P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("public.folder"))),
    });
    EXPECT_EQ(MetadataQuery::run({recent, std::nullopt, 10, MetadataSort{MetadataKeys::lastUsedDate, false}, {}}),
              QStringList{tree.path(QStringLiteral("used.txt"))});
    // Scopes limit candidates from a source too.
    EXPECT_EQ(MetadataQuery::run({recent, QStringList{QStringLiteral("/nowhere")}, 10, std::nullopt, {}}), QStringList());
    QFile::remove(RecentFiles::filePath());

    const QString pictures = Screenshots::folders().value(0);
    ASSERT_FALSE(pictures.isEmpty());
    makeItems(pictures, {QStringLiteral("Screenshots/sub/"), QStringLiteral("Screenshot from 2024.png"),
                         QStringLiteral("Screenshots/Screenshot 2.png"), QStringLiteral("Screenshots/sub/Screenshot 3.png"),
                         QStringLiteral("Screenshot folder/"), QStringLiteral("holiday.png"), QStringLiteral("screenshot-lower.png")});
    const P screenshots = P::comparison(MetadataKeys::isScreenCapture, P::Operator::equal, qint64(1));
    QStringList found = MetadataQuery::run({screenshots, std::nullopt, 10, std::nullopt, {}});
    found.sort();
    EXPECT_EQ(found, (QStringList{pictures + QStringLiteral("/Screenshot from 2024.png"), pictures + QStringLiteral("/Screenshots/Screenshot 2.png")}));
    QDir(pictures).removeRecursively();
}
