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
using C = PropertyFilter::Condition;
using T = PropertyType;

PropertyFilter filterOf(C condition, const QString& value, const QString& key = QStringLiteral("k"))
{
    return PropertyFilter{QUuid::createUuid(), key, condition, value};
}

struct MatchCase {
    C condition;
    QString operand;
    T type;
    std::optional<PV> value;
    bool passes;
};

TEST(PropertyFilter, Matches)
{
    const std::optional<PV> none;
    const QList<MatchCase> cases = {
        // Blank operands hide nothing.
        {C::equals, "", T::text, none, true},
        {C::equals, "   ", T::text, PV::text("x"), true},
        // Text: untrimmed item text, case ignored.
        {C::equals, "done", T::text, PV::text("Done"), true},
        {C::equals, "done", T::text, PV::text("done "), false},
        {C::differs, "done", T::text, PV::text("done "), true},
        {C::differs, "done", T::text, none, true},
        {C::contains, "PLAN", T::text, PV::text("Project plan"), true},
        {C::contains, "PLAN", T::text, none, false},
        {C::lacks, "x", T::text, none, true},
        // List: whole items.
        {C::contains, "PLAN", T::list, PV::list({"plan", "ideas"}), true},
        {C::contains, "PLAN", T::list, PV::list({"planning"}), false},
        {C::contains, "sign", T::list, PV::text("Design"), false},
        {C::lacks, "x", T::list, PV::list({}), true},
        {C::empty, "", T::list, PV::list({}), true},
        {C::filled, "", T::list, PV::list({}), false},
        // Blank and filled, whatever the type.
        {C::filled, "", T::number, PV::boolean(false), true},
        {C::empty, "", T::text, PV::number(0), false},
        {C::empty, "", T::text, PV::text(""), true},
        // Checkbox words, numbers, lists.
        {C::checked, "", T::text, PV::text("Yes"), true},
        {C::checked, "", T::text, PV::text("TRUE"), true},
        {C::checked, "", T::text, PV::text("X"), true},
        {C::checked, "", T::text, PV::text("1"), true},
        {C::unchecked, "", T::text, PV::text(" yes"), true},
        {C::unchecked, "", T::text, PV::text("on"), true},
        {C::unchecked, "", T::checkbox, PV::number(-0.0), true},
        {C::checked, "", T::checkbox, PV::number(2.5), true},
        {C::checked, "", T::checkbox, PV::number(std::nan("")), true},
        {C::checked, "", T::checkbox, PV::list({"a"}), true},
        {C::unchecked, "", T::checkbox, none, true},
        {C::checked, "", T::checkbox, none, false},
        // Numbers.
        {C::greater, "abc", T::number, PV::number(5), false},
        {C::less, "abc", T::number, PV::number(5), false},
        {C::less, "1e3", T::number, PV::number(999), true},
        {C::less, "1e3", T::number, PV::number(1000), false},
        {C::equals, "3", T::number, PV::number(3), true},
        {C::equals, "3", T::number, PV::text("3.0"), true},
        {C::equals, "3", T::number, PV::text("three"), false},
        {C::differs, "3", T::number, none, true},
        {C::differs, "abc", T::number, none, false},
        {C::differs, "abc", T::number, PV::number(1), true},
        {C::greater, "1", T::number, PV::number(std::nan("")), false},
        // Days: the first ten characters, in character order.
        {C::before, "2024-05-10", T::date, PV::text("2024-05-09"), true},
        {C::before, "2024-05-10", T::date, PV::text("2024-05-09T23:00"), true},
        {C::before, "2024-05-10", T::date, PV::text("2024-05-10"), false},
        {C::before, "2024-05-10", T::date, PV::text("next week"), false},
        {C::after, "2024-05-10", T::text, PV::text("2024-06-01"), true},
        {C::equals, "2024-05-10", T::date, PV::text("2024-05-10T08:30"), true},
        {C::equals, "2024-05-10", T::date, PV::text("2024-05-1x"), false},
        {C::differs, "2024-05-10", T::date, PV::text("2024-05-10T08:30"), true},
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
    EXPECT_EQ(PropertyFilter::conditions(T::text).first(), C::contains);
    EXPECT_EQ(PropertyFilter::conditions(T::checkbox), QList<C>({C::checked, C::unchecked}));
    EXPECT_EQ(PropertyFilterConditions::title(C::lacks), "doesn't contain");
    EXPECT_TRUE(PropertyFilterConditions::needsValue(C::less));
    EXPECT_FALSE(PropertyFilterConditions::needsValue(C::empty));
    EXPECT_EQ(PropertyFilterConditions::fromRawValue(u"Equals"), std::nullopt);

    EXPECT_EQ(filterOf(C::equals, "", "Status").summary(T::select), "Status is");
    EXPECT_EQ(filterOf(C::empty, "x", "Notes").summary(T::text), "Notes is empty");
    EXPECT_EQ(filterOf(C::greater, "3", "Rating").summary(T::number), "Rating > 3");
    EXPECT_EQ(filterOf(C::contains, " final plan", "Title").summary(T::text), "Title contains  final plan");
    EXPECT_EQ(filterOf(C::before, "2024-13-45", "Due").summary(T::date), "Due is before 2024-13-45");
    EXPECT_EQ(filterOf(C::checked, "no", "Done").summary(T::checkbox), "Done is checked");
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    EXPECT_EQ(filterOf(C::before, tomorrow, "Due").summary(T::date), "Due is before Tomorrow");
}

TEST(PropertyFilter, StoredForm)
{
    const PropertyFilter filter = filterOf(C::lacks, "");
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
        c.filters = QList<PropertyFilter>{filterOf(C::greater, "2", "n"), filterOf(C::less, "5", "n")};
    });
    EXPECT_EQ(store.filtered(items, folder), QList<FileItem>({items[2], items[3]}));

    store.update(folder, [](FileProperties::FolderColumns& c) { c.filters = QList<PropertyFilter>{filterOf(C::empty, "", "n")}; });
    EXPECT_EQ(store.filtered(items, folder), QList<FileItem>({items[6]}));
}

} // namespace
