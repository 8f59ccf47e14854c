#include "records/SavedSearch.h"

#include "QtPrinters.h"
#include "SearchQueries.h"

#include <QDir>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString savedSearchHome()
{
    return QDir::cleanPath(QDir::homePath());
}

} // namespace

TEST(SavedSearch, madeFromAQuery)
{
    const SavedSearch report(makeQuery(QStringLiteral(" report* ")));
    EXPECT_EQ(report.name, QStringLiteral("report"));
    EXPECT_EQ(report.text, QStringLiteral("report"));
    EXPECT_EQ(report.scope, QStringLiteral("Everything in it"));
    EXPECT_EQ(report.kind, QStringLiteral("Any kind"));
    EXPECT_EQ(report.changed, QStringLiteral("Any time"));
    EXPECT_FALSE(report.id.isNull());
    EXPECT_NE(report.id, SavedSearch(makeQuery(QStringLiteral("report"))).id);

    const SavedSearch filters(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::pdfs, SearchQuery::Changed::today,
                                        QStringLiteral("/home/u/a/../Documents/")));
    EXPECT_EQ(filters.name, QStringLiteral("PDFs · changed today"));
    EXPECT_EQ(filters.folderPath, QStringLiteral("/home/u/Documents"));

    EXPECT_EQ(SavedSearch(makeQuery(QStringLiteral("x")), QStringLiteral("Given")).name, QStringLiteral("Given"));
}

TEST(SavedSearch, queryInterpretsStoredStrings)
{
    SavedSearch stored(makeQuery(QStringLiteral("x")));
    stored.scope = QStringLiteral("This folder");
    stored.kind = QStringLiteral("Spreadsheets");
    stored.changed = QString();
    const SearchQuery query = stored.query();
    EXPECT_EQ(query.scope, SearchQuery::Scope::below);
    EXPECT_EQ(query.kind, SearchQuery::Kind::any);
    EXPECT_EQ(query.changed, SearchQuery::Changed::any);
    EXPECT_EQ(query.name, stored.name);
    EXPECT_EQ(query.title(), stored.name);

    // Written again, the stored strings stay as they were.
    const auto reread = SavedSearch::fromJson(stored.toJson());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->scope, QStringLiteral("This folder"));
    EXPECT_EQ(reread->kind, QStringLiteral("Spreadsheets"));

    stored.scope = QStringLiteral("This Mac");
    EXPECT_EQ(stored.query().scope, SearchQuery::Scope::mac);
}

TEST(SavedSearch, detail)
{
    SavedSearch invoice(makeQuery(QStringLiteral("invoice"), SearchQuery::Scope::below, SearchQuery::Kind::pdfs,
                                  SearchQuery::Changed::any, savedSearchHome() + QStringLiteral("/Documents")));
    EXPECT_EQ(invoice.detail(), QStringLiteral("“invoice” · PDFs · In ~/Documents"));
    EXPECT_EQ(SavedSearch(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::any, SearchQuery::Changed::any, savedSearchHome())).detail(),
              QStringLiteral("In ~"));
    // The whole machine is shown as "This Computer"; the stored scope keeps its raw value.
    const SavedSearch everywhere(makeQuery({}, SearchQuery::Scope::mac));
    EXPECT_EQ(everywhere.detail(), QStringLiteral("This Computer"));
    EXPECT_EQ(everywhere.scope, QStringLiteral("This Mac"));
    EXPECT_EQ(SavedSearch(makeQuery({}, SearchQuery::Scope::below, SearchQuery::Kind::any, SearchQuery::Changed::any, QStringLiteral("/srv/x"))).detail(),
              QStringLiteral("In /srv/x"));
}

TEST(SavedSearch, jsonRoundTripAndRejection)
{
    const SavedSearch search(makeQuery(QStringLiteral("q"), SearchQuery::Scope::mac, SearchQuery::Kind::code));
    const QJsonObject json = search.toJson();
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), search.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(json.keys().size(), 7);
    const auto back = SavedSearch::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, search);
    EXPECT_EQ(qHash(*back), qHash(search));

    QJsonObject extra = json;
    extra.insert(QStringLiteral("colour"), 3);
    EXPECT_TRUE(SavedSearch::fromJson(extra));

    const auto rejects = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject broken = json;
        change(broken);
        return !SavedSearch::fromJson(broken).has_value();
    };
    EXPECT_TRUE(rejects([](QJsonObject& o) { o.remove(QStringLiteral("folderPath")); }));
    EXPECT_TRUE(rejects([](QJsonObject& o) { o.insert(QStringLiteral("name"), 4); }));
    EXPECT_TRUE(rejects([](QJsonObject& o) { o.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid")); }));
    EXPECT_TRUE(rejects([](QJsonObject& o) { o.insert(QStringLiteral("id"), QStringLiteral("{") + o.value(QStringLiteral("id")).toString() + u'}'); }));
    EXPECT_FALSE(SavedSearch::fromJson(QJsonValue(QStringLiteral("x"))));

    SavedSearch copy = search;
    copy.id = QUuid::createUuid();
    EXPECT_NE(copy, search);
}
