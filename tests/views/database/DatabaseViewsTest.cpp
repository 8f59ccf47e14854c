#include "views/database/AddColumnButton.h"
#include "views/database/DatabaseBar.h"
#include "views/database/HeaderCell.h"
#include "views/database/InlineField.h"
#include "views/database/NameCell.h"
#include "views/database/NamePopup.h"
#include "views/database/OptionsEditor.h"
#include "views/database/PropertyPopup.h"
#include "views/database/TableCell.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/database/TableRow.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/properties/FileProperties.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/filelist/FileList.h"
#include "views/filelist/rows/RenameField.h"
#include "views/filters/FilterChips.h"
#include "views/properties/OptionRow.h"
#include "views/properties/PropertyValueView.h"

#include "UndoSteps.h"
#include "FileWork.h"
#include "EventLoop.h"
#include "NotesFolder.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DatabaseViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.undoManager = &undo;
    }

    static FileProperties& store() { return FileProperties::shared(); }
    PaneState& pane() { return *window.activeTab()->activePane(); }
    QString path(const QString& name) const { return notes.path(name); }

    void show(const QStringList& shown = {})
    {
        if (!shown.isEmpty())
            store().update(notes.folder(), [&](FileProperties::FolderColumns& settings) { settings.shown = shown; });
        ASSERT_TRUE(loaded(pane()));
        pane().setViewMode(ViewMode::table);
        ASSERT_TRUE(loaded(pane()));
        list = std::make_unique<FileList>(window, window.activeTab()->activePane(), focus);
        list->resize(1000, 500);
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        host = list->findChild<TableLayout*>();
        ASSERT_TRUE(host) << int(pane().viewMode());
        ASSERT_TRUE(waitUntil([&] { return store().values().contains(path("Alpha.md")); }));
        QApplication::processEvents();
    }
    TableGrid& grid() { return *host->grid(); }
    int indexOf(const QString& name)
    {
        for (int i = 0; i < grid().items().size(); ++i)
            if (grid().items()[i].url == path(name))
                return i;
        return -1;
    }
    TableRow* row(const QString& name) { return grid().row(indexOf(name)); }
    void clickCell(const QString& name, const QString& key, Qt::KeyboardModifiers modifiers = {})
    {
        TableRow* view = row(name);
        ASSERT_TRUE(view) << name.toStdString();
        QTest::mouseClick(view, Qt::LeftButton, modifiers, view->cellRect(key).center());
    }
    // What the store holds once the edits' writes have answered.
    std::optional<PropertyValue> value(const QString& name, const QString& key)
    {
        EXPECT_TRUE(fileWorkDone());
        const FileProperties::Properties properties = store().values().value(path(name));
        if (!properties.contains(key))
            return std::nullopt;
        return properties.value(key);
    }
    PropertyColumn column(const QString& key)
    {
        for (const PropertyColumn& c : grid().columns())
            if (c.key == key)
                return c;
        return {};
    }

    // Five notes, three of them with properties.
    NotesFolder notes{{"Alpha.md", "---\nstatus: Waiting\nrank: 3\ndone: Yes\n---\nA\n"},
                      {"Beta.md", "---\nstatus: Final\nrank: 1\n---\nB\n"},
                      {"Gamma.md", "---\nrank: 2\n---\nC\n"},
                      {"Delta.md", "D\n"},
                      {"Epsilon.md", "E\n"}};
    WindowState window{notes.folder()};
    WindowFocus focus;
    UndoManager undo;
    std::unique_ptr<FileList> list;
    TableLayout* host = nullptr;
};

} // namespace

TEST(DatabaseRules, NamesValuesAndWidths)
{
    const struct {
        QString path;
        FileCategory category;
        QString shown;
    } names[] = {
        {"/f/Plan.md", FileCategory::text, "Plan"},           {"/f/README.MD", FileCategory::text, "README"},
        {"/f/notes.markdown", FileCategory::text, "notes"},   {"/f/archive.tar.gz", FileCategory::archive, "archive.tar.gz"},
        {"/f/Preview.app", FileCategory::app, "Preview"},     {"/f/PREVIEW.APP", FileCategory::app, "PREVIEW"},
        {"/f/Kit.app", FileCategory::folder, "Kit.app"},      {"/f/Tool", FileCategory::app, "Tool"},
    };
    for (const auto& c : names) {
        FileItem item(c.path);
        item.category = c.category;
        EXPECT_EQ(NameCell::displayName(item), c.shown) << c.path.toStdString();
    }

    using Write = TableCell::Write;
    const auto number = PropertyValue::number;
    const auto text = PropertyValue::text;
    const struct {
        PropertyType type;
        std::optional<PropertyValue> value;
        std::optional<QString> typed;
        Write write;
    } commits[] = {
        {PropertyType::text, std::nullopt, QString(), std::nullopt},                  // empty on empty: nothing
        {PropertyType::text, text("a"), QStringLiteral("  "), Write(std::in_place)},  // blanks remove the value
        {PropertyType::text, text("a"), std::nullopt, std::nullopt},                  // Escape
        {PropertyType::number, std::nullopt, QStringLiteral("42"), Write(number(42))},
        {PropertyType::number, std::nullopt, QStringLiteral("1e3"), Write(number(1000))},
        {PropertyType::number, std::nullopt, QStringLiteral("1,5"), Write(text("1,5"))},
        {PropertyType::number, std::nullopt, QStringLiteral(" 7 "), Write(number(7))},
        {PropertyType::number, number(3), QStringLiteral("3.0"), std::nullopt},
        {PropertyType::text, text("x"), QStringLiteral("x "), std::nullopt},
    };
    for (const auto& c : commits)
        EXPECT_EQ(TableCell::commit(c.type, c.value, c.typed), c.write) << c.typed.value_or("(none)").toStdString();
    EXPECT_EQ(TableCell::initialText(number(3)), "3");

    EXPECT_EQ(TableGrid::clamp(QString(), 10), 160);
    EXPECT_EQ(TableGrid::clamp("rank", -50), 80);
    EXPECT_EQ(TableGrid::clamp("rank", 5000), 800);
    EXPECT_EQ(TableGrid::clamp("rank", 200), 200);
}

TEST_F(DatabaseViews, UnconfiguredFolderShowsTheTableWithOnlyNames)
{
    show();
    EXPECT_TRUE(grid().columns().isEmpty());
    EXPECT_EQ(grid().items().size(), 5);
    EXPECT_TRUE(grid().header()->addButton()->isFirst());
    EXPECT_TRUE(host->chips()->chips().isEmpty());
    ASSERT_EQ(host->bar()->tabs().size(), 4);
    EXPECT_TRUE(host->bar()->tabs()[0]->isOn());
    EXPECT_EQ(grid().width(QString()), 280);
    // The last row is the "New" line.
    TableRow* newLine = grid().row(5);
    ASSERT_TRUE(newLine);
    EXPECT_TRUE(newLine->isNewLine());

    // Choosing the table stores no layout at all.
    host->bar()->set(QStringLiteral("board"));
    EXPECT_EQ(store().columns(notes.folder()).layout, QStringLiteral("board"));
    QTest::mouseClick(host->bar()->tabs()[0], Qt::LeftButton);
    EXPECT_EQ(store().columns(notes.folder()).layout, std::nullopt);
}

TEST_F(DatabaseViews, ColumnsFiltersAndSortFollowTheStore)
{
    show({"status", "rank"});
    // Values fill in as they arrive.
    ASSERT_TRUE(row("Alpha.md"));
    EXPECT_EQ(row("Alpha.md")->drawings().value(0).text, "Waiting");
    ASSERT_EQ(grid().columns().size(), 2);
    EXPECT_EQ(column("status").type, PropertyType::text);
    EXPECT_EQ(column("rank").type, PropertyType::number);
    EXPECT_FALSE(grid().header()->addButton()->isFirst());
    ASSERT_TRUE(grid().header()->cell("rank"));
    EXPECT_EQ(grid().width("rank"), 170);

    // Sorting by a property re-sorts when a value changes; the header shows the arrow.
    pane().sort(QStringLiteral("rank"), true);
    QApplication::processEvents();
    host->refresh();
    EXPECT_EQ(grid().items().first().url, path("Beta.md"));
    EXPECT_TRUE(grid().header()->cell("rank")->isSorted());
    EXPECT_FALSE(grid().header()->nameCell()->isSorted());
    store().set("rank", PropertyValue::number(0), {path("Gamma.md")}, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        host->refresh();
        return grid().items().first().url == path("Gamma.md");
    }));

    // A filter narrows the rows (in the pane's order) and shows its chip.
    store().update(notes.folder(), [](FileProperties::FolderColumns& settings) {
        settings.filters = QList<PropertyFilter>{{QUuid::createUuid(), "rank", PropertyFilter::Condition::filled, {}}};
    });
    host->refresh();
    QApplication::processEvents();
    EXPECT_EQ(grid().items().size(), 3);
    EXPECT_EQ(host->chips()->chips().size(), 1);
    EXPECT_EQ(host->items().first().url, path("Gamma.md"));
}

TEST_F(DatabaseViews, CellsEditInPlaceForTheRowOrTheSelection)
{
    show({"status", "rank", "done"});
    clickCell("Delta.md", "status");
    EXPECT_EQ(pane().selection(), QSet<QString>{path("Delta.md")});
    ASSERT_TRUE(grid().editing());
    InlineField* field = row("Delta.md")->inlineField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), "Empty");
    field->setText(QStringLiteral("  Started "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(grid().editing());
    EXPECT_EQ(value("Delta.md", "status"), PropertyValue::text("Started"));
    EXPECT_EQ(undo.undoActionName(), "Set status");

    // Three selected rows: one commit writes all three with one undo step.
    pane().setSelection({path("Alpha.md"), path("Beta.md"), path("Gamma.md")});
    QApplication::processEvents();
    clickCell("Beta.md", "rank");
    EXPECT_EQ(pane().selection().size(), 3);
    field = row("Beta.md")->inlineField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    field->setText(QStringLiteral("9"));
    QTest::keyClick(field, Qt::Key_Return);
    for (const char* name : {"Alpha.md", "Beta.md", "Gamma.md"})
        EXPECT_EQ(value(name, "rank"), PropertyValue::number(9)) << name;
    undo.closeImplicitGroup();
    undo.undo();
    EXPECT_EQ(value("Alpha.md", "rank"), PropertyValue::number(3));
    EXPECT_EQ(value("Gamma.md", "rank"), PropertyValue::number(2));

    // A checkbox flips at once: the text Yes counts as checked.
    pane().setSelection({});
    QApplication::processEvents();
    clickCell("Alpha.md", "done");
    EXPECT_EQ(value("Alpha.md", "done"), PropertyValue::boolean(false));
    clickCell("Alpha.md", "done");
    EXPECT_EQ(value("Alpha.md", "done"), PropertyValue::boolean(true));
    EXPECT_FALSE(grid().editing());

    // Escape keeps the old value.
    clickCell("Alpha.md", "status");
    field = row("Alpha.md")->inlineField();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("Other"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(value("Alpha.md", "status"), PropertyValue::text("Waiting"));
    EXPECT_FALSE(grid().editing());
}

TEST_F(DatabaseViews, ARowWhosePropertiesCannotBeReadSaysSoAndIsNeverWritten)
{
    const QByteArray content = "---\ndone: true\nabout: |\n  text\n---\nD\n";
    notes.write("Delta.md", content);
    QStringList told;
    FileProperties::setFailureDialog([&](const QString& title, const QString& message, const QString&) {
        told.append(title + " " + message);
    });
    show({"done"});
    ASSERT_TRUE(waitUntil([&] { return store().isUnreadable(path("Delta.md")); }));
    QApplication::processEvents();
    EXPECT_TRUE(row("Delta.md")->showsUnreadable());
    EXPECT_EQ(row("Delta.md")->toolTip(), "Its properties can’t be read");
    EXPECT_FALSE(row("Alpha.md")->showsUnreadable());
    EXPECT_TRUE(row("Alpha.md")->toolTip().isEmpty());

    // A click on its checkbox is refused and told; undo has nothing to take back.
    clickCell("Delta.md", "done");
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(told, QStringList{"Couldn't set “done” The properties of “Delta.md” can’t be read, so the note was left as it is."});
    undo.closeImplicitGroup();
    undo.undo();
    QFile file(path("Delta.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_TRUE(row("Delta.md")->showsUnreadable());
    FileProperties::setFailureDialog({});
}

TEST_F(DatabaseViews, ALateReportOfTheFirstCellLeavesTheSecondEditing)
{
    show({"status"});
    grid().beginEditing({path("Delta.md"), "status"});
    InlineField* first = row("Delta.md")->inlineField();
    ASSERT_TRUE(first);
    first->setText(QStringLiteral("One"));
    first->setFocus();
    QApplication::processEvents();
    // The second cell takes over; the first field's report comes as it goes.
    grid().beginEditing({path("Epsilon.md"), "status"});
    QApplication::processEvents();
    ASSERT_TRUE(grid().editing());
    EXPECT_EQ(grid().editing()->id.url, path("Epsilon.md"));
    EXPECT_TRUE(row("Epsilon.md")->inlineField());
    EXPECT_FALSE(row("Delta.md")->inlineField());
    EXPECT_EQ(value("Delta.md", "status"), PropertyValue::text("One"));
    // Ending an edit that is no longer the grid's changes nothing.
    grid().endEditing({path("Delta.md"), "status"});
    EXPECT_TRUE(grid().editing());
}

TEST_F(DatabaseViews, ResizingClampsLiveAndStoresOnce)
{
    show({"rank"});
    const auto handler = grid().resize("rank");
    handler(10, false);
    EXPECT_EQ(grid().width("rank"), 80);
    EXPECT_FALSE(store().columns(notes.folder()).widths.has_value());
    handler(std::nullopt, true);
    EXPECT_EQ(grid().width("rank"), 80);
    handler(5000, true);
    EXPECT_EQ(store().columns(notes.folder()).widths->value("rank"), 800);
    EXPECT_EQ(grid().width("rank"), 800);

    // The header cell reports the width at the press plus the distance dragged.
    HeaderCell* name = grid().header()->nameCell();
    QList<std::pair<double, bool>> calls;
    name->setOnResize([&](std::optional<double> width, bool ended) { calls.append({*width, ended}); });
    name->dragResize(0, false);
    name->dragResize(-400, false);
    name->dragResize(-400, true);
    EXPECT_EQ(calls, (QList<std::pair<double, bool>>{{280, false}, {-120, false}, {-120, true}}));
}

TEST_F(DatabaseViews, PropertyMenuRenamesSortsHidesAndDeletes)
{
    show({"status", "rank"});
    auto close = [] {};
    {
        // Closing without typing changes nothing; blanks and colons rename nothing.
        PropertyPopup popup(pane(), column("status"), &undo, close);
        EXPECT_EQ(popup.nameField()->text(), "status");
        popup.rename();
        popup.nameField()->setText(QStringLiteral(" :: "));
        popup.rename();
        EXPECT_FALSE(popup.isDeleted());
    }
    {
        // Sorting by the old key first, then renaming when the menu goes.
        bool closed = false;
        auto* popup = new PropertyPopup(pane(), column("status"), &undo, [&] { closed = true; });
        popup->show();
        popup->nameField()->setText(QStringLiteral("State"));
        popup->row("Sort Descending")->click();
        EXPECT_TRUE(closed);
        EXPECT_EQ(pane().propertySort(), QStringLiteral("status"));
        EXPECT_FALSE(pane().sortAscending());
        popup->hide();
        delete popup;
    }
    host->refresh();
    EXPECT_EQ(store().columns(notes.folder()).shown, (QStringList{"State", "rank"}));
    EXPECT_EQ(value("Alpha.md", "State"), PropertyValue::text("Waiting"));
    EXPECT_FALSE(value("Alpha.md", "status"));
    undo.closeImplicitGroup(); // the rename is a step of its own, as the event loop makes it

    {
        // Renaming onto a key the folder has already is refused.
        PropertyPopup popup(pane(), column("State"), &undo, close);
        popup.nameField()->setText(QStringLiteral("rank"));
        popup.rename();
        EXPECT_EQ(store().columns(notes.folder()).shown, (QStringList{"State", "rank"}));
        EXPECT_EQ(value("Alpha.md", "State"), PropertyValue::text("Waiting"));
    }
    {
        // Type rows change the type only; the options editor comes and goes with it.
        PropertyPopup popup(pane(), column("State"), &undo, close);
        EXPECT_FALSE(popup.optionsEditor());
        popup.row("Select")->click();
        EXPECT_EQ(store().columns(notes.folder()).types.value("State"), PropertyType::select);
        host->refresh();
        popup.setColumn(column("State"));
        ASSERT_TRUE(popup.optionsEditor());
        EXPECT_TRUE(popup.row("Select")->isChecked());
    }
    {
        // Delete: the confirmation counts holders; a typed name is not renamed.
        PropertyPopup popup(pane(), column("rank"), &undo, close);
        popup.nameField()->setText(QStringLiteral("Other"));
        popup.row("Delete Property")->click();
        ASSERT_TRUE(popup.isConfirmingDelete());
        EXPECT_EQ(popup.confirmationMessage()->text(),
                  "Its value is removed from 3 files here. Undo (Ctrl+Z) puts them back.");
        popup.deleteButton()->click();
        popup.rename();
    }
    EXPECT_EQ(store().columns(notes.folder()).shown, QStringList{"State"});
    EXPECT_FALSE(value("Alpha.md", "rank"));
    EXPECT_FALSE(value("Alpha.md", "Other"));
    undo.closeImplicitGroup();
    undo.undo();
    EXPECT_EQ(value("Alpha.md", "rank"), PropertyValue::number(3));
    EXPECT_EQ(store().columns(notes.folder()).shown, QStringList{"State"});

    EXPECT_EQ(PropertyPopup::confirmationText(0), "No file here has a value for it; the column goes away.");
    EXPECT_EQ(PropertyPopup::confirmationText(1), "Its value is removed from 1 file here. Undo (Ctrl+Z) puts them back.");

    {
        PropertyPopup popup(pane(), column("State"), &undo, close);
        popup.row("Hide in Table")->click();
    }
    EXPECT_TRUE(store().columns(notes.folder()).shown.isEmpty());
}

TEST_F(DatabaseViews, AWindowShortcutClosesTheColumnMenuAndActsInTheWindow)
{
    show({"status", "rank"});
    // The window's Go to Path, as its menu bar holds it.
    QAction goToPath(list.get());
    goToPath.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    list->addAction(&goToPath);
    int ran = 0;
    QObject::connect(&goToPath, &QAction::triggered, [&] { ++ran; });

    HeaderCell* cell = grid().header()->cell(QStringLiteral("status"));
    ASSERT_NE(cell, nullptr);
    cell->popover()->setPresented(true);
    auto* popup = qobject_cast<PropertyPopup*>(cell->popupView());
    ASSERT_NE(popup, nullptr);
    popup->nameField()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return popup->nameField()->hasFocus(); }));

    // Typing and the field's own keys stay in the menu.
    QTest::keyClick(popup->nameField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(popup->nameField(), QStringLiteral("state"));
    EXPECT_TRUE(cell->popover()->isPresented());
    EXPECT_EQ(ran, 0);
    popup->nameField()->setText(QStringLiteral("status"));

    // The window's shortcut closes the menu and runs; what is typed next
    // never reaches the menu's name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(cell->popover()->isPresented());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QStringLiteral("/usr"));
    QTest::keyClick(focused, Qt::Key_Return);
    drainEvents(50);
    host->refresh();
    EXPECT_EQ(store().columns(notes.folder()).shown, (QStringList{"status", "rank"}));
}

TEST_F(DatabaseViews, OptionsEditorDeclaresOptions)
{
    store().update(notes.folder(), [](FileProperties::FolderColumns& settings) {
        settings.types.insert("status", PropertyType::select);
    });
    show({"status"});
    OptionsEditor editor(pane(), column("status"), &undo);
    EXPECT_EQ(editor.rows().size(), 2);
    EXPECT_TRUE(editor.emptyLabel()->isHidden());
    editor.addButton()->click();
    ASSERT_TRUE(editor.isAdding());

    const auto add = [&](const QString& text) {
        editor.field()->setText(text);
        editor.add();
    };
    add("Urgent");
    EXPECT_EQ(store().columns(notes.folder()).options.value("status"), (QStringList{"Waiting", "Final", "Urgent"}));
    EXPECT_TRUE(editor.isAdding());
    EXPECT_TRUE(editor.field()->text().isEmpty());
    add("Final");
    add("final");
    EXPECT_EQ(store().columns(notes.folder()).options.value("status"),
              (QStringList{"Waiting", "Final", "Urgent", "final"}));
    add("  ");
    EXPECT_FALSE(editor.isAdding());

    // Escape hides the field and keeps its text.
    editor.addButton()->click();
    editor.field()->setText(QStringLiteral("Later"));
    QTest::keyClick(editor.field()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isAdding());
    editor.addButton()->click();
    EXPECT_EQ(editor.field()->text(), "Later");

    host->refresh();
    editor.setColumn(column("status"));
    EXPECT_EQ(editor.rows().size(), 4);

    OptionsEditor empty(pane(), PropertyColumn{"tags", PropertyType::list, {}, {}}, &undo);
    EXPECT_FALSE(empty.emptyLabel()->isHidden());
    empty.addButton()->click();
    EXPECT_TRUE(empty.emptyLabel()->isHidden());
}

TEST_F(DatabaseViews, NameMenuSorts)
{
    show();
    bool closed = false;
    NamePopup popup(pane(), [&] { closed = true; });
    ASSERT_EQ(popup.rows().size(), 3);
    EXPECT_TRUE(popup.rows()[0]->isChecked());
    popup.rows()[2]->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(pane().sortKey(), SortKey::modified);
    EXPECT_FALSE(pane().sortAscending());

    pane().sort(QStringLiteral("rank"), true);
    NamePopup byProperty(pane(), [] {});
    for (PopupRow* row : byProperty.rows())
        EXPECT_FALSE(row->isChecked()) << row->title().toStdString();
    byProperty.rows()[1]->click();
    EXPECT_FALSE(pane().propertySort());
    EXPECT_EQ(pane().sortKey(), SortKey::name);
    EXPECT_FALSE(pane().sortAscending());
}

TEST_F(DatabaseViews, NewNotesCarryTheirValuesAndStartRenaming)
{
    notes.write("Untitled.md", "");
    show({"status"});
    QTest::mouseClick(host->bar()->newButton(), Qt::LeftButton);
    const QString created = path("Untitled 2.md");
    ASSERT_TRUE(fileWorkDone());
    ASSERT_TRUE(QFile::exists(created));
    ASSERT_TRUE(waitUntil([&] { return pane().renaming() == created; }));
    EXPECT_EQ(pane().selection(), QSet<QString>{created});
    ASSERT_TRUE(waitUntil([&] {
        host->refresh();
        TableRow* view = row("Untitled 2.md");
        return view && view->renameField();
    }));
    EXPECT_EQ(row("Untitled 2.md")->renameField()->text(), "Untitled 2.md");
    row("Untitled 2.md")->renameField()->abandon();
    pane().setRenaming(std::nullopt);
    undo.closeImplicitGroup();
    undoAndWait(undo);
    EXPECT_FALSE(QFile::exists(created));

    host->newNote({{"status", PropertyValue::text("Final")}});
    const QString preset = path("Untitled 2.md");
    ASSERT_TRUE(fileWorkDone());
    ASSERT_TRUE(QFile::exists(preset));
    EXPECT_EQ(FileProperties::readStored(preset).value("status"), PropertyValue::text("Final"));
}

TEST_F(DatabaseViews, RowsShowSelectionFadingAndTheOpenButton)
{
    show({"status"});
    TableRow* alpha = row("Alpha.md");
    ASSERT_TRUE(alpha);
    EXPECT_FALSE(alpha->background().isValid());
    pane().setSelection({path("Alpha.md"), path("Beta.md")});
    QApplication::processEvents();
    EXPECT_TRUE(alpha->background().isValid());
    EXPECT_EQ(alpha->rowOpacity(), 1);

    // The Open button selects the file alone and shows the preview.
    QTest::mouseMove(alpha, alpha->cellRect(QString()).center());
    QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->openButtonRect().center());
    EXPECT_EQ(pane().selection(), QSet<QString>{path("Alpha.md")});
    EXPECT_TRUE(window.showPreview());

    // Clicking the add button opens the form.
    QTest::mouseClick(grid().header()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(grid().header()->addButton()->popover()->isPresented());
    grid().header()->addButton()->popover()->setPresented(false);
}
