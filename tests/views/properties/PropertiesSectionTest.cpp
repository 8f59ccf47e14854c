#include "views/properties/PropertiesSection.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/properties/AddPropertyForm.h"
#include "views/properties/PropertyEditor.h"
#include "views/properties/PropertyValueView.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "PropertyTestSupport.h"
#include "QtPrinters.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using PV = PropertyValue;

} // namespace

TEST(PropertiesSectionKeys, ShownKeysFirstThenTheRestByCharacterCode)
{
    const FileProperties::Properties values{
        {"due", PV::text("2025-01-01")}, {"Priority", PV::text("High")}, {"area", PV::text("x")}};
    EXPECT_EQ(PropertiesSection::listedKeys({"status", "due"}, values), (QStringList{"due", "Priority", "area"}));
    EXPECT_EQ(PropertiesSection::listedKeys({}, values), (QStringList{"Priority", "area", "due"}));
    EXPECT_TRUE(PropertiesSection::listedKeys({"status"}, {}).isEmpty());
}

class PropertiesSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loaded(*pane()));
        window.undoManager = &undo;
        host.resize(420, 300);
        host.show();
    }
    TabState::Pane pane() const { return window.activeTab()->activePane(); }
    std::unique_ptr<PropertiesSection> section(const QString& name)
    {
        auto made = std::make_unique<PropertiesSection>(window, notes.item(name), Binding<bool>::to(adding), &host);
        made->setFixedWidth(400);
        waitUntil([&] { return PropertyFolder::store().values().contains(notes.path(name)) || name == "plain.md"; });
        drainEvents(50);
        return made;
    }

    PropertyFolder notes{{{"plain.md", "# Plain\n"},
                          {"task.md", "---\nstatus: Open\ndone: yes\nrank: 0\nempty: \"\"\n---\nBody\n"}}};
    WindowState window{notes.folder()};
    UndoManager undo;
    QWidget host;
    bool adding = false;
};

TEST_F(PropertiesSectionTest, ListsLoadsAndTogglesCheckboxesInPlace)
{
    auto plain = section("plain.md");
    EXPECT_FALSE(plain->isVisibleTo(&host)); // nothing to show, not even the line

    auto task = section("task.md");
    ASSERT_TRUE(task->isVisibleTo(&host));
    QStringList keys;
    for (PropertyRow* row : task->rows())
        keys.append(row->column().key);
    EXPECT_EQ(keys, (QStringList{"done", "empty", "rank", "status"}));
    // An empty text already stored opens no editor by itself.
    drainEvents(50);
    EXPECT_FALSE(task->row("empty")->isEditing());
    EXPECT_EQ(task->row("empty")->valueView()->drawing().shape, PropertyValueView::Drawing::Shape::placeholder);

    // A checkbox is toggled in place, always to a boolean.
    PropertyFolder::store().update(notes.folder(), [](FileProperties::FolderColumns& c) {
        c.types.insert("done", PropertyType::checkbox);
        c.types.insert("rank", PropertyType::checkbox);
    });
    drainEvents(50);
    QTest::mouseClick(task->row("done")->valueButton(), Qt::LeftButton);
    EXPECT_EQ(notes.value("task.md", "done"), PV::boolean(false));
    QTest::mouseClick(task->row("rank")->valueButton(), Qt::LeftButton);
    EXPECT_EQ(notes.value("task.md", "rank"), PV::boolean(true));
    EXPECT_FALSE(task->row("done")->isEditing());
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Set rank");
    drainEvents(50);
    task->resize(400, task->sizeHint().height());
    saveArtifactOn(*task, Theme::background.color(), QStringLiteral("properties-section.png"));
}

TEST_F(PropertiesSectionTest, AddingAPropertyOpensOnlyItsEditor)
{
    auto plain = section("plain.md");
    plain->setAdding(true);
    drainEvents(50);
    EXPECT_TRUE(plain->isVisibleTo(&host));
    ASSERT_TRUE(waitUntil([&] { return plain->addRow()->popover()->panel() != nullptr; }));
    auto* form = plain->addRow()->popover()->panel()->findChild<AddPropertyForm*>();
    ASSERT_NE(form, nullptr);

    // A checkbox starts checked and opens nothing.
    form->add("done", PropertyType::checkbox, {});
    EXPECT_FALSE(adding);
    EXPECT_EQ(notes.value("plain.md", "done"), PV::boolean(true));
    ASSERT_TRUE(waitUntil([&] { return plain->row("done") != nullptr; }));
    drainEvents(50);
    EXPECT_FALSE(plain->row("done")->isEditing());

    // Any other type starts as an empty text and opens its editor at once.
    plain->setAdding(true);
    ASSERT_TRUE(waitUntil([&] { return plain->addRow()->popover()->panel() != nullptr; }));
    form = plain->addRow()->popover()->panel()->findChild<AddPropertyForm*>();
    form->add("owner", PropertyType::text, {});
    EXPECT_EQ(notes.value("plain.md", "owner"), PV::text(""));
    ASSERT_TRUE(waitUntil([&] { return plain->row("owner") && plain->row("owner")->isEditing(); }));
    PropertyEditor* editor = plain->row("owner")->editor();
    ASSERT_NE(editor, nullptr);
    editor->field()->setText("Ann");
    plain->row("owner")->setEditing(false);
    EXPECT_EQ(notes.value("plain.md", "owner"), PV::text("Ann"));
    EXPECT_FALSE(plain->row("done")->isEditing());

    // Escape on the add popover closes it and the flag follows.
    plain->setAdding(true);
    ASSERT_TRUE(waitUntil([&] { return plain->addRow()->popover()->panel() != nullptr; }));
    QTest::keyClick(plain->addRow()->popover()->panel(), Qt::Key_Escape);
    EXPECT_FALSE(adding);
}

TEST_F(PropertiesSectionTest, ThePreviewShowsTheSectionAndItsAddButton)
{
    PreviewPanel panel(window);
    panel.resize(460, 500);
    panel.show();
    pane()->setSelection({notes.path("plain.md")});
    pane()->setCursor(notes.path("plain.md"));
    // Made once the previewer has drawn (the item has no properties yet).
    ASSERT_TRUE(waitUntil([&] { return panel.properties() != nullptr; }));
    drainEvents(100);
    EXPECT_TRUE(panel.addPropertyButton()->isVisible());
    EXPECT_FALSE(panel.properties()->isVisible());
    QTest::mouseClick(panel.addPropertyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel.properties()->addRow()->popover()->panel() != nullptr; }));
    EXPECT_TRUE(panel.properties()->isVisible());
    auto* form = panel.properties()->addRow()->popover()->panel()->findChild<AddPropertyForm*>();
    ASSERT_NE(form, nullptr);
    form->add("status", PropertyType::select, {"Open", "Done"});
    ASSERT_TRUE(waitUntil([&] { return !panel.addPropertyButton()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return panel.properties()->row("status") && panel.properties()->row("status")->isEditing(); }));
    PropertyEditor* editor = panel.properties()->row("status")->editor();
    ASSERT_NE(editor, nullptr);
    editor->pick("Done");
    EXPECT_EQ(notes.value("plain.md", "status"), PV::text("Done"));
    ASSERT_TRUE(waitUntil([&] { return !panel.properties()->row("status")->isEditing(); }));
    drainEvents(50);
    saveArtifactOn(panel, Theme::background.color(), QStringLiteral("preview-properties.png"));

    // Another item gets a fresh section.
    const QPointer<PropertiesSection> first(panel.properties());
    pane()->setSelection({notes.path("task.md")});
    pane()->setCursor(notes.path("task.md"));
    ASSERT_TRUE(waitUntil([&] { return panel.properties() && panel.properties()->item().url == notes.path("task.md"); }));
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
}
