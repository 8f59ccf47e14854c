/*
 * Runs predicates on content, type, date and tags over small temporary trees and compares the
 * names found. A lambda turns a text, type or tag into a comparison, which goes through search()
 * or straight into MetadataQuery::run. Both ways end in names(), so results are relative to the
 * root and sorted, and expected lists must be written in that order.
 */
#include "MetadataTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

// The tests live in the helpers' namespace, which names them unqualified.
namespace MetadataTestSupport {

TEST(CompiledPredicate, contentOfPlainTextFilesUnderTheCap)
{
    TempTree tree(QStringLiteral("a.txt = the Needle is here\nb.md = nothing\nc.png = needle\nd.txt\nbig.txt\nf.txt = Crème brûlée\n"));
    // The explicit size of 13 keeps the NUL: built from the pointer alone, the array would end
    // after "needle" and hold plain matching text. With the NUL inside, d.txt is expected to stay
    // out of the results.
    writeFile(tree.path(QStringLiteral("d.txt")), QByteArray("needle\0binary", 13));
    // The word starts only after textContentLimit bytes of x, so reading up to the limit does not
    // reach it.
    writeFile(tree.path(QStringLiteral("big.txt")), QByteArray(MetadataQuery::textContentLimit, 'x') + "needle");
    const auto content = [](const QString& text) {
        return P::comparison(MetadataKeys::textContent, P::Operator::like, u'*' + text + u'*', P::caseInsensitive | P::diacriticInsensitive);
    };
    EXPECT_EQ(search(content(QStringLiteral("needle")), tree.root()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(search(content(QStringLiteral("creme brulee")), tree.root()), QStringList{QStringLiteral("f.txt")});
}

TEST(CompiledPredicate, typesAndDates)
{
    TempTree tree(QStringLiteral(
        "photo.JPG mtime=2024-06-01T00:00:00Z\nclip.mp4 mtime=2020-01-01T00:00:00Z\nfolder/\nreadme.txt mtime=2024-06-02T00:00:00Z\n"));
    const auto type = [](const QString& uti) { return P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, uti); };
    EXPECT_EQ(search(type(QStringLiteral("public.image")), tree.root()), QStringList{QStringLiteral("photo.JPG")});
    EXPECT_EQ(search(type(QStringLiteral("public.folder")), tree.root()), QStringList{QStringLiteral("folder")});
    EXPECT_EQ(search(P::notPredicate(type(QStringLiteral("public.folder"))), tree.root()).size(), 3);
    // The time of photo.JPG equals this bound, so finding it below depends on greaterOrEqual
    // including the bound itself.
    const P recent = P::comparison(MetadataKeys::contentChangeDate, P::Operator::greaterOrEqual,
                                   QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(search(P::andPredicate({recent, P::notPredicate(type(QStringLiteral("public.folder")))}), tree.root()),
              (QStringList{QStringLiteral("photo.JPG"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(search(P::orPredicate({type(QStringLiteral("public.movie")), nameLike(QStringLiteral("read*"))}), tree.root()),
              (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("readme.txt")}));
}

TEST(CompiledPredicate, tagsComeFromTheQuerysReader)
{
    TempTree tree(QStringLiteral("red.txt\nother.txt\nnone.txt\n"));
    const QString red = tree.path(QStringLiteral("red.txt"));
    const QString other = tree.path(QStringLiteral("other.txt"));
    const auto tagged = [&](const QString& name) {
        // Filled in by hand because search() takes no tag reader. The reader captures by
        // reference, which holds because run returns its list before red and other go out of
        // scope.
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
    // The comparison has no options, so case counts: other.txt, tagged "work", is not found.
    EXPECT_EQ(tagged(QStringLiteral("Work")), QStringList{QStringLiteral("red.txt")});
    // Here é is e followed by U+0301, while the reader's name has one character; both spellings
    // must compare equal.
    EXPECT_EQ(tagged(QStringLiteral("Cafe\u0301 Plans")), QStringList{QStringLiteral("red.txt")});
    EXPECT_EQ(tagged(QStringLiteral("Nope")), QStringList());
    // Without a reader no item has tags.
    EXPECT_EQ(search(P::comparison(MetadataKeys::userTags, P::Operator::equal, QStringLiteral("Work")), tree.root()), QStringList());
}

} // namespace MetadataTestSupport
