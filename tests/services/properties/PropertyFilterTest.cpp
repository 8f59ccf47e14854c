#include "services/properties/FileProperties.h"
#include "services/properties/PropertyFilter.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using PV = PropertyValue;
using FC = PropertyFilter::Condition;
using PT = PropertyType;

PropertyFilter filterOf(FC condition, const QString& value, const QString& key = QStringLiteral("k"))
{
    return PropertyFilter{QUuid::createUuid(), key, condition, value};
}

struct MatchCase {
    FC condition;
    QString operand;
    PT type;
    std::optional<PV> value;
    bool passes;
};

TEST(PropertyFilter, Matches)
{
    const std::optional<PV> none;
    const QList<MatchCase> cases = {
        // Blank operands hide nothing.
        {FC::equals, "", PT::text, none, true},
        {FC::equals, "   ", PT::text, PV::text("x"), true},
        // Text: untrimmed item text, case ignored.
        {FC::equals, "done", PT::text, PV::text("Done"), true},
        {FC::equals, "done", PT::text, PV::text("done "), false},
        {FC::differs, "done", PT::text, PV::text("done "), true},
        {FC::differs, "done", PT::text, none, true},
        {FC::contains, "PLAN", PT::text, PV::text("Project plan"), true},
        {FC::contains, "PLAN", PT::text, none, false},
        {FC::lacks, "x", PT::text, none, true},
        // List: whole items.
        {FC::contains, "PLAN", PT::list, PV::list({"plan", "ideas"}), true},
        {FC::contains, "PLAN", PT::list, PV::list({"planning"}), false},
        {FC::contains, "sign", PT::list, PV::text("Design"), false},
        {FC::lacks, "x", PT::list, PV::list({}), true},
        {FC::empty, "", PT::list, PV::list({}), true},
        {FC::filled, "", PT::list, PV::list({}), false},
        // Blank and filled, whatever the type.
        {FC::filled, "", PT::number, PV::boolean(false), true},
        {FC::empty, "", PT::text, PV::number(0), false},
        {FC::empty, "", PT::text, PV::text(""), true},
        // Checkbox words, numbers, lists.
        {FC::checked, "", PT::text, PV::text("Yes"), true},
        {FC::checked, "", PT::text, PV::text("TRUE"), true},
        {FC::checked, "", PT::text, PV::text("X"), true},
        {FC::checked, "", PT::text, PV::text("1"), true},
        {FC::unchecked, "", PT::text, PV::text(" yes"), true},
        {FC::unchecked, "", PT::text, PV::text("on"), true},
        {FC::unchecked, "", PT::checkbox, PV::number(-0.0), true},
        {FC::checked, "", PT::checkbox, PV::number(2.5), true},
        {FC::checked, "", PT::checkbox, PV::number(std::nan("")), true},
        {FC::checked, "", PT::checkbox, PV::list({"a"}), true},
        {FC::unchecked, "", PT::checkbox, none, true},
        {FC::checked, "", PT::checkbox, none, false},
        // Numbers.
        {FC::greater, "abc", PT::number, PV::number(5), false},
        {FC::less, "abc", PT::number, PV::number(5), false},
        {FC::less, "1e3", PT::number, PV::number(999), true},
        {FC::less, "1e3", PT::number, PV::number(1000), false},
        {FC::equals, "3", PT::number, PV::number(3), true},
        {FC::equals, "3", PT::number, PV::text("3.0"), true},
        {FC::equals, "3", PT::number, PV::text("three"), false},
        {FC::differs, "3", PT::number, none, true},
        {FC::differs, "abc", PT::number, none, false},
        {FC::differs, "abc", PT::number, PV::number(1), true},
        {FC::greater, "1", PT::number, PV::number(std::nan("")), false},
        // Days: the first ten characters, in character order.
        {FC::before, "2024-05-10", PT::date, PV::text("2024-05-09"), true},
        {FC::before, "2024-05-10", PT::date, PV::text("2024-05-09T23:00"), true},
        {FC::before, "2024-05-10", PT::date, PV::text("2024-05-10"), false},
        {FC::before, "2024-05-10", PT::date, PV::text("next week"), false},
        {FC::after, "2024-05-10", PT::text, PV::text("2024-06-01"), true},
        {FC::equals, "2024-05-10", PT::date, PV::text("2024-05-10T08:30"), true},
        {FC::equals, "2024-05-10", PT::date, PV::text("2024-05-1x"), false},
        {FC::differs, "2024-05-10", PT::date, PV::text("2024-05-10T08:30"), true},
    };
    for (const MatchCase& c : cases) {
        const PropertyFilter filter = filterOf(c.condition, c.operand);
        EXPECT_EQ(filter.matches(c.value, c.type), c.passes)
            << PropertyFilterConditions::rawValue(c.condition).toStdString() << " '" << c.operand.toStdString() << "' on "
            << (c.value ? c.value->textView().toStdString() : "<none>") << " as " << PropertyTypes::rawValue(c.type).toStdString();
    }
}

TEST(PropertyFilter, ConditionsTitlesAndSummaries)
{
    EXPECT_EQ(PropertyFilter::conditions(PT::text).first(), FC::contains);
    EXPECT_EQ(PropertyFilter::conditions(PT::checkbox), QList<FC>({FC::checked, FC::unchecked}));
    EXPECT_EQ(PropertyFilterConditions::title(FC::lacks), "doesn't contain");
    EXPECT_TRUE(PropertyFilterConditions::needsValue(FC::less));
    EXPECT_FALSE(PropertyFilterConditions::needsValue(FC::empty));
    EXPECT_EQ(PropertyFilterConditions::fromRawValue(u"Equals"), std::nullopt);

    EXPECT_EQ(filterOf(FC::equals, "", "Status").summary(PT::select), "Status is");
    EXPECT_EQ(filterOf(FC::empty, "x", "Notes").summary(PT::text), "Notes is empty");
    EXPECT_EQ(filterOf(FC::greater, "3", "Rating").summary(PT::number), "Rating > 3");
    EXPECT_EQ(filterOf(FC::contains, " final plan", "Title").summary(PT::text), "Title contains  final plan");
    EXPECT_EQ(filterOf(FC::before, "2024-13-45", "Due").summary(PT::date), "Due is before 2024-13-45");
    EXPECT_EQ(filterOf(FC::checked, "no", "Done").summary(PT::checkbox), "Done is checked");
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    EXPECT_EQ(filterOf(FC::before, tomorrow, "Due").summary(PT::date), "Due is before Tomorrow");
}

TEST(PropertyFilter, StoredForm)
{
    const PropertyFilter filter = filterOf(FC::lacks, "");
    const QJsonObject json = filter.toJson();
    EXPECT_EQ(json.value("condition").toString(), "lacks");
    EXPECT_EQ(json.value("value").toString(), "");
    EXPECT_EQ(json.value("id").toString(), json.value("id").toString().toUpper());
    EXPECT_EQ(PropertyFilter::fromJson(json).value(), filter);

    const auto decode = [](const char* text) { return PropertyFilter::fromJson(QJsonDocument::fromJson(text).object()); };
    EXPECT_TRUE(decode(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","key":"k","condition":"empty","value":""})"));
    EXPECT_FALSE(decode(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","key":"k","condition":"near","value":""})"));
    EXPECT_FALSE(decode(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","key":"k","condition":"empty"})"));
    EXPECT_FALSE(decode(R"({"id":"not a uuid","key":"k","condition":"empty","value":""})"));
    EXPECT_FALSE(decode(R"({"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","key":"k","condition":"empty","value":""})"));
}

TEST(PropertyFilter, FilteredKeepsItemsPassingEveryFilterInOrder)
{
    QTemporaryDir dir;
    FileProperties store(dir.filePath("columns.json"));
    const QString folder = dir.filePath("f");
    QList<FileItem> items;
    for (int i = 1; i <= 6; ++i) {
        const QString path = dir.filePath(QStringLiteral("f/%1.md").arg(i));
        writeFile(path, QStringLiteral("---\nn: %1\n---\n").arg(i).toUtf8());
        items.append(FileItem(path));
    }
    const QString bare = dir.filePath("f/bare.md");
    writeFile(bare, "no properties");
    items.append(FileItem(bare));
    auto task = store.load(items);
    QCoro::waitFor(task);

    EXPECT_EQ(store.filtered(items, folder), items);
    store.update(folder, [](FileProperties::FolderColumns& c) { c.filters = QList<PropertyFilter>{}; });
    EXPECT_EQ(store.filtered(items, folder), items);

    store.update(folder, [](FileProperties::FolderColumns& c) {
        c.filters = QList<PropertyFilter>{filterOf(FC::greater, "2", "n"), filterOf(FC::less, "5", "n")};
    });
    EXPECT_EQ(store.filtered(items, folder), QList<FileItem>({items[2], items[3]}));

    store.update(folder, [](FileProperties::FolderColumns& c) { c.filters = QList<PropertyFilter>{filterOf(FC::empty, "", "n")}; });
    EXPECT_EQ(store.filtered(items, folder), QList<FileItem>({items[6]}));
}

} // namespace
