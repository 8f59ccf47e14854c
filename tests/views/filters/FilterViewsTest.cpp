/*
 * Runs the filter button, popup, row and chips against a temporary folder, with the shared
 * FileProperties store as the common state. The views write edits to the store under the pane's
 * folder, and the tests read them back from there. The popup and chips are brought up to date with
 * refresh() and a row with set(), while the button's title follows the store by itself. A missing
 * filter list and an empty one are different states, and several tests depend on telling them
 * apart.
 */
#include "views/filters/FilterButton.h"
#include "views/filters/FilterChips.h"
#include "views/filters/FilterRow.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/menus/TollinMenuButton.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "ManualDelay.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Condition = PropertyFilter::Condition;

class FilterViews : public ::testing::Test {
protected:
    QString folder() const { return tree.path(QStringLiteral("Tasks")); }
    static FileProperties& store() { return FileProperties::shared(); }
    // Flattens "no list" and "empty list" into the same empty result; use hasFilterList() where
    // the difference matters.
    QList<PropertyFilter> filters() const { return store().columns(folder()).filters.value_or(QList<PropertyFilter>()); }
    bool hasFilterList() const { return store().columns(folder()).filters.has_value(); }
    // Writes straight to the store, past the views. The returned copy carries the fresh id that
    // stored() needs to find the filter again.
    PropertyFilter add(const QString& key, Condition condition, const QString& value = {})
    {
        PropertyFilter filter{QUuid::createUuid(), key, condition, value};
        store().update(folder(), [&](FileProperties::FolderColumns& c) {
            // The optional has to hold a list before the append below may reach through it.
            if (!c.filters)
                c.filters.emplace();
            c.filters->append(filter);
        });
        return filter;
    }
    // Returns a default filter when the id is gone, so an empty value here can also mean that the
    // filter was removed.
    PropertyFilter stored(const QUuid& id) const
    {
        for (const PropertyFilter& filter : filters())
            if (filter.id == id)
                return filter;
        return {};
    }

    // Declared before the pane, whose initializer calls folder() and so reads the tree.
    TempTree tree{QStringLiteral("Tasks/\nOther/\n")};
    PaneState pane{folder()};
    // One column per property type under test. The order matters: a new filter takes the first
    // column, and the popup test picks columns[1] and columns[3] by position.
    QList<PropertyColumn> columns{
        {"Status", PropertyType::select, {"Open", "Done"}, {}},
        {"Done", PropertyType::checkbox, {}, {}},
        {"Rank", PropertyType::number, {}, {}},
        {"Tags", PropertyType::list, {"a", "b"}, {}},
        {"Due", PropertyType::date, {}, {}},
        {"Note", PropertyType::text, {}, {}},
    };
};

} // namespace

TEST_F(FilterViews, ChoosingAPropertyResetsConditionAndValue)
{
    // Starts with a value and a text condition, so that the first change of property has something
    // to reset.
    const PropertyFilter filter = add("Note", Condition::contains, "x");
    FilterRow row(pane, columns, filter);
    EXPECT_TRUE(qobject_cast<FilterTextField*>(row.valueEditor()));

    struct Case {
        QString key;
        Condition condition;
        bool hasEditor;
    };
    // Each round expects a condition other than the one left by the round before (contains,
    // checked, equals, contains, equals), so a condition that was merely kept would fail.
    for (const Case& c : QList<Case>{{"Done", Condition::checked, false},
                                     {"Rank", Condition::equals, true},
                                     {"Tags", Condition::contains, true},
                                     {"Due", Condition::equals, true}}) {
        row.chooseProperty(c.key);
        const PropertyFilter now = stored(filter.id);
        EXPECT_EQ(now.key, c.key);
        EXPECT_EQ(now.condition, c.condition) << c.key.toStdString();
        EXPECT_EQ(now.value, "");
        // chooseProperty() changed the store; handing the stored filter back is what the editor
        // check below relies on.
        row.set(columns, now);
        EXPECT_EQ(row.valueEditor() != nullptr, c.hasEditor) << c.key.toStdString();
    }
    // A date filter: the picked day is stored as a day text and shown as one.
    row.setValue(PropertyDays::format(QDate::currentDate()));
    row.set(columns, stored(filter.id));
    auto* date = qobject_cast<DateButton*>(row.valueEditor());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->label(), "Today");

    // A condition without a value keeps the value but hides the editor.
    row.chooseCondition(Condition::empty);
    row.set(columns, stored(filter.id));
    EXPECT_EQ(row.valueEditor(), nullptr);
    EXPECT_FALSE(stored(filter.id).value.isEmpty());

    // A key no column has is a text property.
    row.set(columns, PropertyFilter{filter.id, "Gone", Condition::contains, "v"});
    EXPECT_EQ(row.rowType(), PropertyType::text);

    // Removing the last filter leaves an empty list.
    row.remove();
    // Removing one by one keeps the list in place, unlike the chips' clear button, which drops the
    // list itself.
    EXPECT_TRUE(hasFilterList());
    EXPECT_TRUE(filters().isEmpty());
    // A filter no longer stored: edits change nothing and still save.
    row.setValue("late");
    EXPECT_TRUE(filters().isEmpty());
}

TEST_F(FilterViews, TypedValuesSaveAfterAPauseAndWhenTheRowGoes)
{
    // Delays are fired by hand here, so the typing pause needs no real waiting.
    ManualDelays delays;
    const PropertyFilter filter = add("Note", Condition::contains, "x");
    auto row = std::make_unique<FilterRow>(pane, columns, filter);
    auto* field = qobject_cast<FilterTextField*>(row->valueEditor());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->field()->placeholder(), "Value");
    field->field()->setText("a");
    field->field()->setText("ab");
    // Two edits have been typed, yet the store still holds the old text: typing only schedules a
    // save.
    EXPECT_EQ(stored(filter.id).value, "x");
    ASSERT_TRUE(field->isSavePending());
    // Back at the stored text: nothing to save.
    field->field()->setText("x");
    EXPECT_FALSE(field->isSavePending());
    field->field()->setText("abc");
    // The newest delay belongs to the last edit, "abc"; firing it stands for the pause running
    // out.
    delays.made().last()->fire();
    EXPECT_EQ(stored(filter.id).value, "abc");

    // Typed just before the popup closes: saved, not lost.
    row->set(columns, stored(filter.id));
    field->field()->setText("abcd");
    // Destroying the row must write the pending "abcd" itself, as its delay is never fired.
    row.reset();
    EXPECT_EQ(stored(filter.id).value, "abcd");

    // A number field differs only by its placeholder.
    FilterTextField number("5", true, [](const QString&) {});
    EXPECT_EQ(number.field()->placeholder(), "Number");
}

TEST_F(FilterViews, ButtonCountsAndThePopupAddsFilters)
{
    bool open = false;
    // The button works on this flag through the binding, so the flag is declared first and
    // outlives it.
    FilterButton button(pane, columns, Binding<bool>::to(open));
    EXPECT_EQ(button.title(), "Filter");
    // An empty list gives the same plain title as no list; a count appears only from one filter
    // up.
    store().update(folder(), [](FileProperties::FolderColumns& c) { c.filters = QList<PropertyFilter>(); });
    EXPECT_EQ(button.title(), "Filter");

    FilterPopup popup(pane, columns);
    EXPECT_TRUE(popup.heading()->isVisibleTo(&popup));
    EXPECT_EQ(popup.heading()->text(), "Show only files that match:");
    EXPECT_TRUE(popup.addButton()->isVisibleTo(&popup));
    QTest::mouseClick(popup.addButton(), Qt::LeftButton);
    QTest::mouseClick(popup.addButton(), Qt::LeftButton);
    ASSERT_EQ(filters().size(), 2);
    // Both clicks create the same key and condition, so the id is what tells the two filters
    // apart.
    EXPECT_NE(filters()[0].id, filters()[1].id);
    EXPECT_EQ(filters()[1].key, "Status");
    // "Status" is the first column and a select property, which starts with equals.
    EXPECT_EQ(filters()[1].condition, Condition::equals);
    EXPECT_EQ(button.title(), "Filter · 2");
    popup.refresh();
    EXPECT_EQ(popup.rows().size(), 2);
    EXPECT_FALSE(popup.heading()->isVisibleTo(&popup));
    popup.resize(popup.sizeHint());
    saveArtifactOn(popup, Theme::elevated.color(), QStringLiteral("filter-popup.png"));

    // The first column decides the new filter's condition.
    FilterPopup checkbox(pane, {columns[1]});
    checkbox.addFilter();
    EXPECT_EQ(filters().last().condition, Condition::checked);
    FilterPopup list(pane, {columns[3]});
    list.addFilter();
    EXPECT_EQ(filters().last().condition, Condition::contains);

    // Without property columns: only the help line.
    FilterPopup bare(pane, {});
    // Four filters are stored by now (two clicks and two addFilter() calls); dropping them leaves
    // the bare popup with nothing to list.
    store().update(folder(), [](FileProperties::FolderColumns& c) { c.filters.reset(); });
    bare.refresh();
    EXPECT_EQ(bare.heading()->text(), "Add a property to the table first, then filter by it.");
    EXPECT_FALSE(bare.addButton()->isVisibleTo(&bare));

    // Another folder shows its own filters.
    add("Note", Condition::filled);
    EXPECT_EQ(button.title(), "Filter · 1");
    // Moving the pane switches the folder whose filters are counted. The one just added stays
    // stored under "Tasks".
    pane.setUrl(tree.path(QStringLiteral("Other")));
    EXPECT_EQ(button.title(), "Filter");

    // A click opens the popup through the host's flag.
    QWidget host;
    host.resize(300, 200);
    button.setParent(&host);
    button.show();
    host.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(open);
    EXPECT_TRUE(button.popover()->isPresented());
    // Closing goes back through the same binding, so the host's flag and the popover stay in step
    // both ways.
    button.popover()->setPresented(false);
    EXPECT_FALSE(open);
    // The host is declared after the button and dies first. It would delete a child that lives on
    // the stack, so the button has to leave it before the scope ends.
    button.setParent(nullptr);
}

TEST_F(FilterViews, ChipsRemoveOneOrClearAll)
{
    int opened = 0;
    FilterChips chips(pane, columns, [&] { ++opened; });
    EXPECT_TRUE(chips.isHidden());
    EXPECT_TRUE(chips.chips().isEmpty());

    // The first two filters are equal but for their ids, so removing by content instead of by id
    // would show up below.
    const PropertyFilter a = add("Note", Condition::contains);
    const PropertyFilter b = add("Note", Condition::contains);
    // The checked condition takes no value: "kept" is stored but must not appear in the summary.
    add("Done", Condition::checked, "kept");
    add("Due", Condition::equals, PropertyDays::format(QDate::currentDate()));
    chips.refresh();
    ASSERT_EQ(chips.chips().size(), 4);
    EXPECT_EQ(chips.chips()[0]->summary(), "Note contains");
    EXPECT_EQ(chips.chips()[2]->summary(), "Done is checked");
    EXPECT_EQ(chips.chips()[3]->summary(), "Due is Today");
    EXPECT_EQ(chips.chips()[0]->removeButton()->accessibleName(), "Remove filter: Note contains");
    chips.resize(600, 30);
    saveArtifactOn(chips, Theme::background.color(), QStringLiteral("filter-chips.png"));

    // A click on the label only calls the callback; the stored filters stay as they are.
    QTest::mouseClick(chips.chips()[1]->labelButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(filters().size(), 4);

    QTest::mouseClick(chips.chips()[1]->removeButton(), Qt::LeftButton);
    ASSERT_EQ(filters().size(), 3);
    EXPECT_EQ(filters()[0].id, a.id);
    // The second place now holds the "Done" filter, which moved up when b went.
    EXPECT_NE(filters()[1].id, b.id);

    QTest::mouseClick(chips.clearButton(), Qt::LeftButton);
    // Clearing removes the list itself, not just its entries.
    EXPECT_FALSE(hasFilterList());
    chips.refresh();
    EXPECT_TRUE(chips.chips().isEmpty());
    EXPECT_TRUE(chips.isHidden());
}
