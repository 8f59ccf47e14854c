#include "views/properties/AddPropertyForm.h"
#include "views/properties/ColorRow.h"
#include "views/properties/FlowRow.h"
#include "views/properties/HoverRow.h"
#include "views/properties/OptionChip.h"
#include "views/properties/OptionMenu.h"
#include "views/properties/OptionPicker.h"
#include "views/properties/OptionRow.h"
#include "views/properties/PlainTextButton.h"
#include "views/properties/PropertyEditor.h"
#include "views/properties/PropertyValueView.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/Theme.h"
#include "support/Clock.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/MiniCalendar.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "PropertyTestSupport.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using PV = PropertyValue;
using Shape = PropertyValueView::Drawing::Shape;

PropertyColumn columnOf(PropertyType type, QStringList options = {}, QHash<QString, qint64> colors = {})
{
    return PropertyColumn{QStringLiteral("key"), type, std::move(options), std::move(colors)};
}

QDateTime noonOn(QDate day)
{
    return QDateTime(day, QTime(12, 0)).toUTC();
}

} // namespace

TEST(PropertyValueDisplay, DrawsEachTypeByItsRules)
{
    const auto draw = [](PropertyType type, std::optional<PV> value) {
        return PropertyValueView::drawing(columnOf(type, {"A", "B"}), value, QStringLiteral("Empty"));
    };
    EXPECT_EQ(draw(PropertyType::text, std::nullopt).shape, Shape::placeholder);
    const auto emptyText = draw(PropertyType::text, PV::text(""));
    EXPECT_EQ(emptyText.shape, Shape::text);
    EXPECT_EQ(emptyText.text, "");
    EXPECT_EQ(draw(PropertyType::number, PV::number(3)).text, "3");
    EXPECT_EQ(draw(PropertyType::number, PV::number(2.5)).text, "2.5");
    EXPECT_EQ(draw(PropertyType::number, PV::number(1e15)).text, "1e+15");
    EXPECT_EQ(draw(PropertyType::text, PV::list({"x", "y"})).text, "x, y");

    const auto nextWeek = draw(PropertyType::date, PV::text("next week"));
    EXPECT_EQ(nextWeek.shape, Shape::text);
    EXPECT_EQ(nextWeek.text, "next week");
    const QDate today = QDate::currentDate();
    const auto todayDrawn = draw(PropertyType::date, PV::text(PropertyDays::format(today)));
    EXPECT_EQ(todayDrawn.shape, Shape::date);
    EXPECT_EQ(todayDrawn.text, "Today");

    const auto chips = draw(PropertyType::select, PV::text("A, B"));
    EXPECT_EQ(chips.shape, Shape::chips);
    EXPECT_EQ(chips.chips, (QStringList{"A", "B"}));
    EXPECT_EQ(chips.indexes, (QList<qint64>{0, 1}));
    // A value that is no option still shows, coloured by its hash.
    EXPECT_EQ(draw(PropertyType::list, PV::list({"abc"})).indexes, QList<qint64>{96354});
    EXPECT_EQ(draw(PropertyType::select, PV::number(7)).chips, QStringList{"7"});
    EXPECT_EQ(draw(PropertyType::list, PV::list({})).shape, Shape::placeholder);
    EXPECT_EQ(draw(PropertyType::checkbox, std::nullopt).shape, Shape::checkbox);
}

TEST(PropertyValueDisplay, CheckboxTruthAndDayTexts)
{
    struct Case {
        std::optional<PV> value;
        bool on;
    };
    const QList<Case> cases{
        {PV::text("YES"), true},  {PV::text("X"), true},    {PV::text("1"), true},      {PV::text("true"), true},
        {PV::text("no"), false},  {PV::text("0"), false},   {PV::text(""), false},      {PV::text(" yes"), false},
        {PV::number(-0.0), false}, {PV::number(-2), true},  {PV::list({}), false},      {PV::list({"a"}), true},
        {PV::boolean(true), true}, {std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropertyValueView::isChecked(c.value), c.on) << (c.value ? c.value->textView().toStdString() : "none");

    const QDate today = QDate::currentDate();
    EXPECT_EQ(PropertyValueView::dateText(noonOn(today.addDays(1))), "Tomorrow");
    EXPECT_EQ(PropertyValueView::dateText(noonOn(today.addDays(-1))), "Yesterday");
}

TEST(PropertyValueDisplay, ChipsUseThePaletteOfTheirIndex)
{
    OptionChip chip(QStringLiteral("Red"), 13);
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.height(), OptionChip::chipHeight);
    const QImage image = ControlTests::renderOver(chip, Qt::black);
    const QColor middle = image.pixelColor(2, chip.height() / 2);
    EXPECT_TRUE(ControlTests::sameColor(middle, PropertyColumn::fill(4, false))
                || ControlTests::sameColor(middle, PropertyColumn::fill(4, true)));

    PropertyValueView view(columnOf(PropertyType::list, {"Open", "Done"}), PV::list({"Open", "Done", "Later"}),
                           QStringLiteral("Empty"));
    view.resize(260, 26);
    saveArtifactOn(view, Theme::background.color(), QStringLiteral("property-value-chips.png"));
}

class OptionViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        notes.load(items());
        PropertyFolder::store().update(notes.folder(), [](FileProperties::FolderColumns& c) {
            c.types.insert("status", PropertyType::select);
            c.options.insert("status", {"A", "X", "B"});
        });
    }
    QList<FileItem> items() const { return notes.items({"one.md", "two.md", "three.md", "four.md"}); }
    PropertyColumn column() const { return PropertyColumn::make("status", notes.folder(), items()); }

    PropertyFolder notes{{{"one.md", "---\nstatus: A\n---\n"},
                          {"two.md", "---\nstatus: A\n---\n"},
                          {"three.md", "---\nstatus: [A, B]\n---\n"},
                          {"four.md", "plain\n"}}};
    UndoManager undo;
};

TEST_F(OptionViews, MenuRenamesOnceTrimmedAndWhateverClosesIt)
{
    int closes = 0;
    {
        OptionMenu menu("status", "B", column().colorIndex("B"), notes.folder(), items(), &undo, [&] { ++closes; });
        EXPECT_EQ(menu.nameField()->text(), "B");
        menu.nameField()->setText("   ");
        menu.rename();
        EXPECT_FALSE(menu.isDone());
        menu.nameField()->setText("B");
        emit menu.nameField()->submitted();
        menu.nameField()->lineEdit()->setText("  Done  ");
        QTest::keyClick(menu.nameField()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(menu.isDone());
        EXPECT_GE(closes, 1);
        // A second rename in the same opening does nothing.
        menu.nameField()->setText("Again");
        menu.rename();
    }
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"A", "X", "Done"}));
    EXPECT_EQ(notes.value("three.md", "status"), PV::list({"A", "Done"}));

    // Going away (Escape, a click outside) renames too; the case alone counts as a change.
    {
        OptionMenu menu("status", "Done", 2, notes.folder(), items(), &undo, [] {});
        menu.show();
        menu.nameField()->setText("done");
        menu.hide();
    }
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"A", "X", "done"}));
}

TEST_F(OptionViews, MenuDeletesAfterConfirmingAndCountsHolders)
{
    OptionMenu none("status", "X", 1, notes.folder(), items(), &undo, [] {});
    EXPECT_EQ(none.holders(), 0);
    EXPECT_EQ(none.confirmMessage(), "No file here uses it.");
    OptionMenu one("status", "B", 2, notes.folder(), items(), &undo, [] {});
    EXPECT_EQ(one.confirmMessage(), "It's removed from 1 file. Undo (Ctrl+Z) puts it back.");
    OptionMenu three("status", "A", 0, notes.folder(), items(), &undo, [] {});
    EXPECT_EQ(three.confirmMessage(), "It's removed from 3 files. Undo (Ctrl+Z) puts it back.");

    int closes = 0;
    OptionMenu menu("status", "A", 0, notes.folder(), items(), &undo, [&] { ++closes; });
    menu.show();
    QTest::mouseClick(menu.deleteRow(), Qt::LeftButton);
    EXPECT_TRUE(menu.isConfirming());
    menu.setConfirming(false); // Cancel
    EXPECT_FALSE(menu.isConfirming());
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"A", "X", "B"}));
    menu.setConfirming(true);
    menu.nameField()->setText("Renamed");
    menu.confirmDelete();
    menu.hide(); // the rename on going away does nothing after a delete
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"X", "B"}));
    EXPECT_EQ(notes.value("one.md", "status"), std::nullopt);
    EXPECT_EQ(notes.value("three.md", "status"), PV::list({"B"}));
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Delete A");
}

TEST_F(OptionViews, MenuColoursStayOpenAndCheckByModulo)
{
    int closes = 0;
    OptionMenu menu("status", "X", 12, notes.folder(), items(), &undo, [&] { ++closes; });
    ASSERT_EQ(menu.colorRows().size(), 9);
    EXPECT_TRUE(menu.colorRows()[3]->isChecked()); // 12 modulo 9: Orange
    EXPECT_EQ(menu.colorRows()[3]->name(), "Orange");
    QTest::mouseClick(menu.colorRows()[6], Qt::LeftButton);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(notes.settings().optionColors->value("status").value("X"), 6);
    EXPECT_TRUE(menu.colorRows()[6]->isChecked());
    EXPECT_FALSE(menu.colorRows()[3]->isChecked());
    EXPECT_EQ(OptionMenu::swatch(0), PropertyColumn::fill(0, ApplicationAppearance::shared().isDark()));
    menu.resize(menu.sizeHint());
    saveArtifactOn(menu, Theme::elevated.color(), QStringLiteral("option-menu.png"));
}

TEST_F(OptionViews, DroppingARowMovesTheOptionBeforeIt)
{
    const auto row = [&](const QString& option) {
        return std::make_unique<OptionRow>(column(), option, notes.folder(), items(), &undo);
    };
    EXPECT_FALSE(row("A")->drop({"A"}));
    EXPECT_FALSE(row("A")->drop({}));
    EXPECT_TRUE(row("B")->drop({"A"}));
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"X", "A", "B"}));
    EXPECT_TRUE(row("X")->drop({"B", "A"}));
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"B", "X", "A"}));
    EXPECT_TRUE(row("X")->drop({"Nope"}));
    EXPECT_EQ(notes.settings().options.value("status"), (QStringList{"B", "X", "A"}));
}

TEST_F(OptionViews, PickerFiltersOffersCreateAndSubmits)
{
    PropertyFolder::store().update(notes.folder(), [](FileProperties::FolderColumns& c) {
        c.options.insert("status", {"Blocked", "Locked"});
    });
    QString query;
    QStringList picks;
    OptionPicker picker(column(), PV::text("A, B"), notes.folder(), items(), &undo, Binding<QString>::to(query),
                        [&](const QString& option) { picks.append(option); });
    // Declared options first, then those only found on files.
    EXPECT_EQ(picker.fullList(), (QStringList{"Blocked", "Locked", "A", "B"}));
    EXPECT_EQ(picker.placeholder(), "Search or add an option");
    ASSERT_EQ(picker.rows().size(), 4);
    EXPECT_TRUE(picker.rows()[2]->isChosen());
    EXPECT_TRUE(picker.rows()[3]->isChosen());

    const auto type = [&](const QString& text) { picker.field()->setText(text); };
    type("lock");
    EXPECT_EQ(picker.listed(), (QStringList{"Blocked", "Locked"}));
    EXPECT_TRUE(picker.offersCreate());
    picker.submit();
    type("LOCKED");
    EXPECT_FALSE(picker.offersCreate());
    picker.submit();
    type("  Urgent  ");
    EXPECT_EQ(picker.trimmedQuery(), "Urgent");
    ASSERT_TRUE(picker.createRow()->isVisibleTo(&picker));
    QTest::mouseClick(picker.createRow(), Qt::LeftButton);
    type(" \t");
    EXPECT_EQ(picker.listed().size(), 4);
    EXPECT_FALSE(picker.offersCreate());
    picker.submit();
    EXPECT_EQ(picks, (QStringList{"lock", "Blocked", "Urgent", "Blocked"}));
    EXPECT_EQ(query, " \t");

    // A click on an option's menu button opens its menu and picks nothing.
    picker.show();
    picker.resize(240, 300);
    PickableOption* first = picker.rows().first();
    QTest::mouseClick(first->menuButton(), Qt::LeftButton);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(picks.size(), 4);
    first->popover()->setPresented(false);
}

TEST_F(OptionViews, PickerPlaceholderAndScrolling)
{
    QString query;
    PropertyColumn empty{"fresh", PropertyType::select, {}, {}};
    OptionPicker none(empty, std::nullopt, notes.folder(), {}, &undo, Binding<QString>::to(query), [](const QString&) {});
    EXPECT_EQ(none.placeholder(), "Type an option");
    none.submit(); // nothing to pick

    PropertyColumn eight{"k", PropertyType::select, {"1", "2", "3", "4", "5", "6", "7", "8"}, {}};
    OptionPicker fits(eight, std::nullopt, notes.folder(), {}, &undo, Binding<QString>::to(query), [](const QString&) {});
    EXPECT_EQ(fits.scrollArea()->height(), 219);
    eight.options.append("9");
    OptionPicker scrolls(eight, std::nullopt, notes.folder(), {}, &undo, Binding<QString>::to(query),
                         [](const QString&) {});
    EXPECT_EQ(scrolls.scrollArea()->height(), OptionPicker::listLimit);

    PropertyColumn three{"k", PropertyType::select, {"a", "b", "c"}, {}};
    QString typed = "new";
    OptionPicker create(three, std::nullopt, notes.folder(), {}, &undo, Binding<QString>::to(typed),
                        [](const QString&) {});
    EXPECT_TRUE(create.offersCreate());
    create.resize(240, 200);
    saveArtifactOn(create, Theme::elevated.color(), QStringLiteral("option-picker.png"));
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { notes.load(notes.items({"a.md", "b.md", "c.md"})); }
    std::unique_ptr<PropertyEditor> editor(PropertyType type, const QString& key, std::optional<PV> value,
                                           QStringList targets = {})
    {
        if (targets.isEmpty())
            targets = {notes.path("a.md")};
        PropertyFolder::store().update(notes.folder(), [&](FileProperties::FolderColumns& c) { c.types.insert(key, type); });
        return std::make_unique<PropertyEditor>(PropertyColumn::make(key, notes.folder(), notes.items({"a.md"})), value,
                                                notes.folder(), targets, notes.items({"a.md", "b.md", "c.md"}), &undo,
                                                [this] { ++dones; });
    }
    PropertyFolder notes{{{"a.md", "---\ntitle: x\n---\n"}, {"b.md", "b\n"}, {"c.md", "c\n"}}};
    UndoManager undo;
    int dones = 0;
};

TEST_F(EditorTest, NumbersTextAndBlanks)
{
    auto number = editor(PropertyType::number, "rank", std::nullopt);
    EXPECT_EQ(number->width(), PropertyEditor::otherWidth);
    EXPECT_EQ(number->field()->placeholder(), "Number");
    EXPECT_EQ(number->clearButton(), nullptr); // one target, no value
    number->field()->lineEdit()->setText("  42 ");
    QTest::keyClick(number->field()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(notes.value("a.md", "rank"), PV::number(42));
    EXPECT_EQ(dones, 1);
    number->disappear(); // Return, then closing: written once

    auto apples = editor(PropertyType::number, "rank", PV::number(42));
    apples->save("42 apples");
    EXPECT_EQ(notes.value("a.md", "rank"), PV::text("42 apples"));
    apples->save(" \t ");
    EXPECT_EQ(notes.value("a.md", "rank"), std::nullopt);

    // Closing with an edit saves it; closing without one writes nothing.
    auto text = editor(PropertyType::text, "title", PV::text("x"));
    text->show();
    text->field()->setText("typed");
    text->hide();
    EXPECT_EQ(notes.value("a.md", "title"), PV::text("typed"));
    // What would break the block reaches the file quoted, and reads back as typed.
    auto risky = editor(PropertyType::text, "title", PV::text("typed"));
    risky->save("a: #b \"c\"");
    ASSERT_TRUE(fileWorkDone());
    EXPECT_EQ(FileProperties::readFrontMatter(notes.path("a.md")).value("title"), PV::text("a: #b \"c\""));
    risky->save("typed");
    ASSERT_TRUE(fileWorkDone());
    const qint64 revision = PropertyFolder::store().revision();
    auto untouched = editor(PropertyType::text, "title", PV::text("typed"));
    untouched->show();
    untouched->hide();
    EXPECT_EQ(PropertyFolder::store().revision(), revision);
}

TEST_F(EditorTest, SeveralTargetsClearInOneStep)
{
    const QStringList all{notes.path("a.md"), notes.path("b.md"), notes.path("c.md")};
    PropertyFolder::store().set("owner", PV::text("Ann"), all, nullptr);
    auto editor = this->editor(PropertyType::text, "owner", std::nullopt, all);
    EXPECT_EQ(editor->countText(), "3 files");
    ASSERT_NE(editor->clearButton(), nullptr);
    QTest::mouseClick(editor->clearButton(), Qt::LeftButton);
    EXPECT_EQ(dones, 1);
    for (const char* name : {"a.md", "b.md", "c.md"})
        EXPECT_EQ(notes.value(name, "owner"), std::nullopt);
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Set owner");
    undo.undo();
    EXPECT_EQ(notes.value("c.md", "owner"), PV::text("Ann"));
}

TEST_F(EditorTest, QuickDatesAndTheCalendar)
{
    Clock::setNowForTesting([] { return QDateTime(QDate(2025, 12, 31), QTime(12, 0)).toUTC(); });
    auto dates = editor(PropertyType::date, "due", std::nullopt);
    EXPECT_EQ(dates->width(), PropertyEditor::dateWidth);
    ASSERT_EQ(dates->quickButtons().size(), 3);
    QTest::mouseClick(dates->quickButtons()[1], Qt::LeftButton);
    EXPECT_EQ(notes.value("a.md", "due"), PV::text("2026-01-01"));
    dates->quickDate(7);
    EXPECT_EQ(notes.value("a.md", "due"), PV::text("2026-01-07"));
    Clock::setNowForTesting({});
    dates->pickDay(QDate(2024, 3, 5));
    EXPECT_EQ(notes.value("a.md", "due"), PV::text("2024-03-05"));
    ASSERT_NE(dates->calendar(), nullptr);
    dates->resize(dates->sizeHint());
    saveArtifactOn(*dates, Theme::elevated.color(), QStringLiteral("property-editor-date.png"));

    auto box = editor(PropertyType::checkbox, "done", std::nullopt);
    EXPECT_EQ(box->field(), nullptr);
    EXPECT_EQ(box->picker(), nullptr);
    EXPECT_EQ(box->calendar(), nullptr);
}

TEST_F(EditorTest, PicksDeclareOptionsAndToggleLists)
{
    auto select = editor(PropertyType::select, "stage", std::nullopt);
    select->pick("Draft");
    EXPECT_EQ(notes.settings().options.value("stage"), QStringList{"Draft"});
    EXPECT_EQ(notes.value("a.md", "stage"), PV::text("Draft"));
    EXPECT_EQ(dones, 1);

    PropertyFolder::store().set("tags", PV::list({"A", "B"}), {notes.path("a.md")}, nullptr);
    auto list = editor(PropertyType::list, "tags", PV::list({"A", "B"}));
    list->picker()->field()->setText("xyz");
    list->pick("A");
    EXPECT_EQ(notes.value("a.md", "tags"), PV::list({"B"}));
    EXPECT_EQ(list->text(), "");
    list->pick("C");
    EXPECT_EQ(notes.value("a.md", "tags"), PV::list({"B", "C"}));
    list->pick("B");
    list->pick("C");
    EXPECT_EQ(notes.value("a.md", "tags"), std::nullopt);
    EXPECT_EQ(dones, 1); // lists stay open
    EXPECT_EQ(notes.settings().options.value("tags"), (QStringList{"A", "C", "B"}));
    list->resize(list->sizeHint());
    saveArtifactOn(*list, Theme::elevated.color(), QStringLiteral("property-editor-list.png"));
}

// The picker's list has no keyboard of its own: a click that toggles an
// option of a list, or creates one, leaves the keyboard in the search field,
// so typing goes on searching.
TEST_F(EditorTest, AClickOnAnOptionLeavesTheKeyboardInTheSearchField)
{
    PropertyFolder::store().set("tags", PV::list({"A", "B"}), {notes.path("a.md")}, nullptr);
    auto list = editor(PropertyType::list, "tags", PV::list({"A", "B"}));
    list->resize(list->sizeHint());
    list->show();
    QApplication::setActiveWindow(list.get());
    QLineEdit* search = list->picker()->field()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return search->hasFocus() && list->picker()->rows().size() == 2; }));
    const auto clickRow = [&](QWidget* row) {
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, row->height() / 2));
        drainEvents(20);
    };

    clickRow(list->picker()->rows().at(0));
    EXPECT_EQ(notes.value("a.md", "tags"), PV::list({"B"}));
    EXPECT_TRUE(search->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "new");
    EXPECT_EQ(search->text(), "new");
    ASSERT_TRUE(list->picker()->createRow()->isVisible());
    clickRow(list->picker()->createRow());
    EXPECT_EQ(notes.value("a.md", "tags"), PV::list({"B", "new"}));
    EXPECT_EQ(search->text(), "");
    EXPECT_TRUE(search->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "b");
    EXPECT_EQ(search->text(), "b");
}

TEST(AddProperty, KeysPresetsAndTheFlowRow)
{
    EXPECT_EQ(AddPropertyForm::keyFor("   "), "");
    EXPECT_EQ(AddPropertyForm::keyFor(":::"), "");
    EXPECT_EQ(AddPropertyForm::keyFor("  due date "), "due date");
    EXPECT_EQ(AddPropertyForm::keyFor("a:b"), "ab");

    PropertyFolder notes;
    PropertyFolder::store().update(notes.folder(), [](FileProperties::FolderColumns& c) {
        c.options.insert("status", {"Mine"});
        c.types.insert("hidden", PropertyType::number);
    });
    QStringList added;
    AddPropertyForm form(notes.folder(), [&](const QString& key) { added.append(key); });
    ASSERT_EQ(form.chips().size(), 7);
    EXPECT_EQ(form.chips()[0]->title(), "Status");
    QTest::mouseClick(form.chips()[0], Qt::LeftButton);
    EXPECT_EQ(notes.settings().options.value("status"), QStringList{"Mine"});
    EXPECT_EQ(notes.settings().types.value("status"), PropertyType::select);
    QTest::mouseClick(form.chips()[2], Qt::LeftButton); // priority, once the status chip left
    EXPECT_EQ(notes.settings().options.value("priority"), (QStringList{"High", "Medium", "Low"}));

    form.nameField()->setText("  :  ");
    emit form.nameField()->submitted();
    form.nameField()->lineEdit()->setText("  :  ");
    QTest::keyClick(form.nameField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.name(), "  :  ");
    form.setType(PropertyType::date);
    form.nameField()->lineEdit()->setText("hidden");
    QTest::keyClick(form.nameField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.name(), "");
    EXPECT_EQ(form.type(), PropertyType::date);
    form.add("hidden", PropertyType::text, {});
    EXPECT_EQ(notes.settings().shown, (QStringList{"status", "priority", "hidden"}));
    EXPECT_EQ(notes.settings().types.value("hidden"), PropertyType::text);
    EXPECT_EQ(added, (QStringList{"status", "priority", "hidden", "hidden"}));

    QCoreApplication::processEvents();
    form.resize(280, form.sizeHint().height());
    saveArtifactOn(form, Theme::elevated.color(), QStringLiteral("add-property-form.png"));

    for (const AddPropertyForm::Preset& preset : AddPropertyForm::presets())
        form.add(preset.key, preset.type, preset.options);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.chips().isEmpty());
    EXPECT_EQ(form.flowRow()->fitting(std::nullopt), QSize(260, 0));

    // The flow row: lines of 260 without a width; a chip wider than a line stands alone.
    QWidget host;
    auto* flow = new FlowRow(5, &host);
    for (int width : {100, 100, 100, 300, 50}) {
        auto* child = new QWidget(&host);
        child->setFixedSize(width, 20);
        flow->addWidget(child);
    }
    EXPECT_EQ(flow->fitting(std::nullopt), QSize(260, 20 * 4 + 5 * 3));
    EXPECT_EQ(flow->fitting(400), QSize(400, 20 * 2 + 5));
}
