#include "records/SearchQuery.h"

#include "QtPrinters.h"
#include "SearchQueries.h"

#include <gtest/gtest.h>

namespace {

using P = MetadataPredicate;

} // namespace

TEST(SearchQuery, cleanedTextRemovesWildcardsAndTrimsOnlySpacesAndTabs)
{
    EXPECT_EQ(makeQuery(QStringLiteral("a*b?c")).cleanedText(), QStringLiteral("abc"));
    EXPECT_EQ(makeQuery(QStringLiteral(" \t\u00A0x y\u2003 ")).cleanedText(), QStringLiteral("x y"));
    EXPECT_EQ(makeQuery(QStringLiteral("line\n")).cleanedText(), QStringLiteral("line\n"));
    EXPECT_EQ(makeQuery(QStringLiteral(" *? * ")).cleanedText(), QString());
}

TEST(SearchQuery, titlesAndSummaries)
{
    EXPECT_EQ(makeQuery(QStringLiteral("a*b?c")).title(), QStringLiteral("“abc”"));
    EXPECT_EQ(makeQuery(QStringLiteral(" *? ")).title(), QStringLiteral("Everything"));
    EXPECT_EQ(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::any, SearchQuery::Changed::today).title(),
              QStringLiteral("changed today"));
    EXPECT_EQ(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::images, SearchQuery::Changed::week).filterSummary(),
              QStringLiteral("Images · changed this week"));
    EXPECT_EQ(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::media).filterSummary(), QStringLiteral("Audio & video"));
    SearchQuery named = makeQuery(QStringLiteral("x"));
    named.name = QString();
    EXPECT_EQ(named.title(), QString());
}

TEST(SearchQuery, runnability)
{
    for (auto kind : SearchQuery::Kinds::allCases())
        for (auto changed : SearchQuery::Changes::allCases())
            EXPECT_FALSE(makeQuery(QStringLiteral("x"), SearchQuery::Scope::here, kind, changed).isRunnable());
    EXPECT_FALSE(makeQuery(QStringLiteral(" * ? ")).isRunnable());
    EXPECT_TRUE(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::any, SearchQuery::Changed::today).isRunnable());
    EXPECT_TRUE(makeQuery({}, SearchQuery::Scope::mac, SearchQuery::Kind::pdfs).isRunnable());
    EXPECT_TRUE(makeQuery(QStringLiteral("x"), SearchQuery::Scope::mac).isRunnable());
}

TEST(SearchQuery, predicateShapes)
{
    // Nothing to match: the match-everything predicate.
    EXPECT_EQ(makeQuery(QStringLiteral(" *? ")).predicate(), P::comparison(MetadataKeys::fsName, P::Operator::like, QStringLiteral("*")));

    const P text = makeQuery(QStringLiteral("a*b?c")).predicate();
    ASSERT_EQ(text.type(), P::Type::orPredicate);
    ASSERT_EQ(text.subpredicates().size(), 2);
    EXPECT_EQ(text.subpredicates()[0].description(), QStringLiteral("kMDItemFSName LIKE[cd] \"*abc*\""));
    EXPECT_EQ(text.subpredicates()[1].description(), QStringLiteral("kMDItemTextContent LIKE[cd] \"*abc*\""));

    const P images = makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::images).predicate();
    EXPECT_EQ(images, P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, QStringLiteral("public.image")));

    const P documents = makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::documents).predicate();
    ASSERT_EQ(documents.type(), P::Type::orPredicate);
    QStringList types;
    for (const auto& sub : documents.subpredicates())
        types << std::get<QString>(sub.value());
    EXPECT_EQ(types, SearchQuery::contentTypes(SearchQuery::Kind::documents));

    const P today = makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::any, SearchQuery::Changed::today).predicate();
    EXPECT_EQ(today.type(), P::Type::comparison);
    EXPECT_EQ(today.key(), MetadataKeys::contentChangeDate);
    EXPECT_EQ(today.op(), P::Operator::greaterOrEqual);

    const P all = makeQuery(QStringLiteral("x"), SearchQuery::Scope::below, SearchQuery::Kind::images, SearchQuery::Changed::week).predicate();
    ASSERT_EQ(all.type(), P::Type::andPredicate);
    ASSERT_EQ(all.subpredicates().size(), 3);
    EXPECT_EQ(all.subpredicates()[0].type(), P::Type::orPredicate);
    EXPECT_EQ(all.subpredicates()[1].key(), MetadataKeys::contentTypeTree);
    EXPECT_EQ(all.subpredicates()[2].key(), MetadataKeys::contentChangeDate);
}

TEST(SearchQuery, searchTextStaysDataInThePredicate)
{
    const QString hostile = QStringLiteral("a\" OR kMDItemFSName LIKE \"%@\\'");
    const P predicate = makeQuery(hostile).predicate();
    ASSERT_EQ(predicate.type(), P::Type::orPredicate);
    EXPECT_EQ(std::get<QString>(predicate.subpredicates()[0].value()), u'*' + hostile + u'*');
}

TEST(SearchQuery, sinceMovesCalendarComponents)
{
    const QDateTime now(QDate(2024, 3, 31), QTime(15, 30), Qt::LocalTime);
    EXPECT_FALSE(SearchQuery::since(SearchQuery::Changed::any, now));
    EXPECT_EQ(SearchQuery::since(SearchQuery::Changed::today, now)->toLocalTime(), QDateTime(QDate(2024, 3, 31), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(SearchQuery::since(SearchQuery::Changed::week, now)->toLocalTime(), QDateTime(QDate(2024, 3, 24), QTime(15, 30), Qt::LocalTime));
    EXPECT_EQ(SearchQuery::since(SearchQuery::Changed::month, now)->toLocalTime(), QDateTime(QDate(2024, 2, 29), QTime(15, 30), Qt::LocalTime));
    EXPECT_EQ(SearchQuery::since(SearchQuery::Changed::year, now)->toLocalTime(), QDateTime(QDate(2023, 3, 31), QTime(15, 30), Qt::LocalTime));
}

TEST(SearchQuery, matchesAndEquality)
{
    const SearchQuery base = makeQuery(QStringLiteral("report"), SearchQuery::Scope::below, SearchQuery::Kind::any,
                                       SearchQuery::Changed::any, QStringLiteral("/home/u/Documents"));
    EXPECT_TRUE(base.matches(makeQuery(QStringLiteral("report"), SearchQuery::Scope::below, SearchQuery::Kind::any,
                                       SearchQuery::Changed::any, QStringLiteral("/home/u/x/../Documents"))));
    SearchQuery trailing = base;
    trailing.text = QStringLiteral("report ");
    EXPECT_TRUE(base.matches(trailing));
    EXPECT_FALSE(base == trailing);
    SearchQuery upper = base;
    upper.text = QStringLiteral("Report");
    EXPECT_FALSE(base.matches(upper));
    SearchQuery named = base;
    named.name = QStringLiteral("Mine");
    EXPECT_TRUE(base.matches(named));
    EXPECT_FALSE(base == named);
    SearchQuery otherKind = base;
    otherKind.kind = SearchQuery::Kind::pdfs;
    EXPECT_FALSE(base.matches(otherKind));

    SearchQuery macA = base, macB = base;
    macA.scope = macB.scope = SearchQuery::Scope::mac;
    macB.folder = QStringLiteral("/elsewhere");
    EXPECT_TRUE(macA.matches(macB));

    // Canonically equivalent texts are equal: é precomposed and decomposed.
    SearchQuery composed = base, decomposed = base;
    composed.text = QStringLiteral("caf\u00E9");
    decomposed.text = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(composed == decomposed);
    EXPECT_TRUE(composed.matches(decomposed));
}
