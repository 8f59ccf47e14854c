#include "views/rename/BatchRenamePanel.h"

#include "model/rename/RenamePanels.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/rename/BatchRenameControls.h"
#include "views/rename/BatchRenamePreview.h"
#include "views/window/OverlayStack.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "support/concurrency/TaskOwner.h"

#include "EventLoop.h"
#include "TreeBuilder.h"
#include "UndoSteps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class BatchRenamePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.undoManager = &undo;
        host.resize(900, 640);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    QString at(const QString& name) const { return tree.path(name); }

    // Opens the sheet on the named items and waits for its first plan.
    BatchRenamePanel* open(const QStringList& names)
    {
        QList<QString> urls;
        for (const QString& name : names)
            urls.append(at(name));
        state.setBatchRenaming(urls);
        auto* panel = qobject_cast<BatchRenamePanel*>(layer.view(PanelCatalog::batchRename));
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_TRUE(settled(panel));
            EXPECT_TRUE(waitUntil([panel] { return panel->focusedField() == 0; }));
        }
        return panel;
    }
    BatchRenamePanel* panel() const { return qobject_cast<BatchRenamePanel*>(layer.view(PanelCatalog::batchRename)); }
    static bool settled(BatchRenamePanel* panel)
    {
        return waitUntil([panel] { return !panel->isPlanning(); });
    }

    static BatchRenameField* field(BatchRenamePanel* panel, const QString& placeholder)
    {
        for (BatchRenameField* candidate : panel->findChildren<BatchRenameField*>())
            if (candidate->placeholder() == placeholder)
                return candidate;
        return nullptr;
    }
    static BatchRenameSegments* segments(BatchRenamePanel* panel, const QString& firstOption)
    {
        for (BatchRenameSegments* candidate : panel->findChildren<BatchRenameSegments*>())
            if (candidate->options().value(0) == firstOption)
                return candidate;
        return nullptr;
    }
    static TollinCheckbox* checkbox(BatchRenamePanel* panel, const QString& label)
    {
        for (TollinCheckbox* candidate : panel->findChildren<TollinCheckbox*>())
            if (candidate->text() == label)
                return candidate;
        return nullptr;
    }
    static QLabel* errorLabel(BatchRenamePanel* panel)
    {
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("That isn't a valid regular expression"))
                return label;
        return nullptr;
    }
    static void clickSegment(BatchRenameSegments* choice, int index)
    {
        QTest::mouseClick(choice, Qt::LeftButton, {}, choice->segmentRect(index).center());
    }
    // Types into a field of the sheet (its text is replaced) and waits for the plan.
    static void type(BatchRenamePanel* panel, const QString& placeholder, const QString& text)
    {
        BatchRenameField* target = field(panel, placeholder);
        ASSERT_NE(target, nullptr) << placeholder.toStdString();
        target->lineEdit()->setFocus();
        target->lineEdit()->selectAll();
        QTest::keyClick(target->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(target->lineEdit(), text);
        ASSERT_TRUE(settled(panel));
    }

    TempTree tree{QStringLiteral("IMG_0001.jpg = 1\nimg_0002.jpg = 2\nnotes.txt = n\nTrip0002.jpg = taken\n")};
    UndoManager undo;
    QWidget host;
    WindowState state{tree.root()};
    WindowFocus focus;
    OverlayStack layer{state, focus, &host};
};

} // namespace

TEST_F(BatchRenamePanelTest, OpensOnTheInitialSettingsWithFindFocused)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Rename 2 items"));
    EXPECT_EQ(sheet->rename(), BatchRename());
    EXPECT_EQ(segments(sheet, QStringLiteral("Replace Text"))->selected(), 0);
    EXPECT_EQ(segments(sheet, QStringLiteral("Before name"))->selected(), 0);
    EXPECT_TRUE(checkbox(sheet, QStringLiteral("Ignore case"))->isChecked());
    EXPECT_FALSE(checkbox(sheet, QStringLiteral("Regular expression"))->isChecked());
    EXPECT_EQ(field(sheet, QStringLiteral("1"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(waitUntil([&] { return sheet->focusedField() == 0; }));
    EXPECT_TRUE(field(sheet, QStringLiteral("Find"))->lineEdit()->hasFocus());

    EXPECT_EQ(sheet->statusText(), QStringLiteral("Nothing changes yet"));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 0"));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    EXPECT_EQ(sheet->preview()->height(), 26 * 2 + 16);

    // The card takes clicks on its empty area; the dimmed layer closes the sheet.
    const int before = state.listFocusRequest();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cardRect().topLeft() + QPoint(300, 60));
    EXPECT_TRUE(state.batchRenaming());
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.batchRenaming());
    EXPECT_EQ(state.listFocusRequest(), before + 1);
}

TEST_F(BatchRenamePanelTest, ModesKeepTheirSettingsAndTakeTheFocus)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("img_0002.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(sheet, nullptr);
    type(sheet, QStringLiteral("Find"), QStringLiteral("IMG_"));
    type(sheet, QStringLiteral("Replace with"), QStringLiteral("Shot"));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("2 of 3 will change"));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 2"));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    EXPECT_FALSE(sheet->preview()->model().hasProblems());

    BatchRenameSegments* modes = segments(sheet, QStringLiteral("Replace Text"));
    clickSegment(modes, 1);
    EXPECT_EQ(sheet->rename().mode, BatchRename::Mode::add);
    EXPECT_TRUE(field(sheet, QStringLiteral("Text to add"))->lineEdit()->hasFocus());
    EXPECT_TRUE(field(sheet, QStringLiteral("Text to add"))->isVisible());
    EXPECT_FALSE(field(sheet, QStringLiteral("Find"))->isVisible());
    BatchRenameSegments* position = segments(sheet, QStringLiteral("Before name"));
    clickSegment(position, 1);
    EXPECT_TRUE(sheet->rename().addsAtEnd);
    clickSegment(position, 1);
    EXPECT_TRUE(sheet->rename().addsAtEnd);
    clickSegment(position, 0);
    EXPECT_FALSE(sheet->rename().addsAtEnd);

    clickSegment(modes, 2);
    EXPECT_TRUE(field(sheet, QStringLiteral("Name (empty keeps each one's)"))->lineEdit()->hasFocus());
    ASSERT_TRUE(settled(sheet));
    EXPECT_EQ(sheet->entries().value(2).newName, QStringLiteral("notes 03.txt"));

    clickSegment(modes, 0);
    EXPECT_EQ(field(sheet, QStringLiteral("Find"))->text(), QStringLiteral("IMG_"));
    EXPECT_EQ(field(sheet, QStringLiteral("Replace with"))->text(), QStringLiteral("Shot"));
    EXPECT_TRUE(field(sheet, QStringLiteral("Find"))->lineEdit()->hasFocus());

    // Escape closes without renaming, whatever has the focus.
    const QStringList before = namesIn(tree.root());
    QTest::keyClick(field(sheet, QStringLiteral("Find"))->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(state.batchRenaming());
    EXPECT_EQ(namesIn(tree.root()), before);

    // Reopening starts from the initial settings.
    BatchRenamePanel* again = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rename(), BatchRename());
}

TEST_F(BatchRenamePanelTest, RegularExpressionMistakesAreShownUnderTheFindRow)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("img_0002.jpg")});
    ASSERT_NE(sheet, nullptr);
    QLabel* error = errorLabel(sheet);
    ASSERT_NE(error, nullptr);
    checkbox(sheet, QStringLiteral("Regular expression"))->click();
    EXPECT_TRUE(sheet->rename().usesRegex);
    EXPECT_FALSE(error->isVisible()); // an empty Find is no mistake
    type(sheet, QStringLiteral("Find"), QStringLiteral("("));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(sheet->statusText(), QStringLiteral("Nothing changes yet"));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("batch-rename-regex-error.png"));
    type(sheet, QStringLiteral("Find"), QString());
    EXPECT_FALSE(error->isVisible());
    type(sheet, QStringLiteral("Find"), QStringLiteral("("));
    checkbox(sheet, QStringLiteral("Regular expression"))->click();
    EXPECT_FALSE(error->isVisible());

    // A valid pattern with a capture in the template.
    checkbox(sheet, QStringLiteral("Regular expression"))->click();
    type(sheet, QStringLiteral("Find"), QStringLiteral("(\\d+)"));
    type(sheet, QStringLiteral("Replace with"), QStringLiteral("#$1"));
    EXPECT_EQ(sheet->entries().value(0).newName, QStringLiteral("IMG_#0001.jpg"));
}

TEST_F(BatchRenamePanelTest, AClashBlocksRenamingAndReturnRenamesOtherwise)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("img_0002.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(sheet, nullptr);
    // img_0002.jpg would become Trip0002.jpg, which an item outside the batch holds.
    type(sheet, QStringLiteral("Find"), QStringLiteral("img_"));
    type(sheet, QStringLiteral("Replace with"), QStringLiteral("Trip"));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("1 can't be renamed"));
    EXPECT_EQ(sheet->renameButton()->text(), QStringLiteral("Rename 2"));
    EXPECT_FALSE(sheet->renameButton()->isEnabled());
    EXPECT_TRUE(sheet->preview()->model().hasProblems());
    EXPECT_EQ(sheet->entries().value(1).problem, QStringLiteral("Already exists"));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("batch-rename.png"));

    // Return in Find with a problem does nothing.
    const QStringList before = namesIn(tree.root());
    QTest::keyClick(field(sheet, QStringLiteral("Find"))->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(settled(sheet));
    EXPECT_TRUE(state.batchRenaming());
    EXPECT_EQ(namesIn(tree.root()), before);

    // Once the clash is gone, Return (which plans afresh) renames, closes the
    // sheet and hands the keyboard back.
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("Trip0002.jpg"))));
    const int focusBefore = state.listFocusRequest();
    QTest::keyClick(field(sheet, QStringLiteral("Replace with"))->lineEdit(), Qt::Key_Return);
    // The fresh plan and the renames answer from the pool.
    ASSERT_TRUE(waitUntil([&] { return !state.batchRenaming() && TaskOwner::runningWork() == 0; }));
    EXPECT_EQ(state.listFocusRequest(), focusBefore + 1);
    EXPECT_EQ(namesIn(tree.root()), (QStringList{QStringLiteral("Trip0001.jpg"), QStringLiteral("Trip0002.jpg"),
                                                 QStringLiteral("notes.txt")}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename 2 Items"));
    undoAndWait(undo);
    EXPECT_EQ(namesIn(tree.root()), (QStringList{QStringLiteral("IMG_0001.jpg"), QStringLiteral("img_0002.jpg"),
                                                 QStringLiteral("notes.txt")}));
}

TEST_F(BatchRenamePanelTest, RenamePlansAfreshAndANameTakenMeanwhileBlocksIt)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(sheet, nullptr);
    clickSegment(segments(sheet, QStringLiteral("Replace Text")), 1);
    type(sheet, QStringLiteral("Text to add"), QStringLiteral("-x"));
    clickSegment(segments(sheet, QStringLiteral("Before name")), 1);
    ASSERT_TRUE(settled(sheet));
    EXPECT_TRUE(sheet->renameButton()->isEnabled());
    tree.add(QStringLiteral("notes-x.txt = late"));
    sheet->renameButton()->click();
    ASSERT_TRUE(settled(sheet));
    EXPECT_TRUE(state.batchRenaming());
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("IMG_0001-x.jpg"))));
    EXPECT_EQ(sheet->statusText(), QStringLiteral("1 can't be renamed"));

    // Cancel closes without renaming.
    sheet->cancelButton()->click();
    EXPECT_FALSE(state.batchRenaming());
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("IMG_0001.jpg"))));
}

TEST_F(BatchRenamePanelTest, TheStartNumberStepsWithinItsRangeAndTakesWhatIsTyped)
{
    BatchRenamePanel* sheet = open({QStringLiteral("IMG_0001.jpg"), QStringLiteral("notes.txt")});
    ASSERT_NE(sheet, nullptr);
    clickSegment(segments(sheet, QStringLiteral("Replace Text")), 2);
    auto* stepper = sheet->findChild<BatchRenameStepper*>();
    ASSERT_NE(stepper, nullptr);
    stepper->step(-1);
    stepper->step(-1);
    EXPECT_EQ(sheet->rename().startAt, 0);
    BatchRenameField* start = field(sheet, QStringLiteral("1"));
    start->lineEdit()->setFocus();
    start->lineEdit()->selectAll();
    QTest::keyClicks(start->lineEdit(), QStringLiteral("123456"));
    // Return only ends the editing: the sheet stays open.
    QTest::keyClick(start->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(state.batchRenaming());
    EXPECT_EQ(sheet->rename().startAt, 123456);
    stepper->step(1);
    EXPECT_EQ(sheet->rename().startAt, 99999);
    // A text that does not parse leaves the number as it was.
    start->lineEdit()->setFocus();
    start->lineEdit()->selectAll();
    QTest::keyClicks(start->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(start->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(sheet->rename().startAt, 99999);
    // Two items from 99999 end at 100000: six digits each.
    ASSERT_TRUE(settled(sheet));
    EXPECT_EQ(sheet->entries().value(0).newName, QStringLiteral("IMG_0001 099999.jpg"));
}

TEST(BatchRenamePreviewTest, HeightFollowsTheRowsUpToAMaximum)
{
    const struct {
        qsizetype rows;
        int height;
    } cases[] = {{1, 42}, {9, 250}, {10, 260}, {10000, 260}};
    for (const auto& c : cases)
        EXPECT_EQ(BatchRenamePreview::heightFor(c.rows), c.height) << c.rows;
}

TEST(BatchRenamePreviewTest, TheProblemColumnNarrowsTheNamesOfEveryRow)
{
    const QRect row(0, 0, 560, 24);
    const BatchRenamePreviewRow::Parts plain = BatchRenamePreviewRow::layout(row, false);
    const BatchRenamePreviewRow::Parts withProblems = BatchRenamePreviewRow::layout(row, true);
    EXPECT_TRUE(plain.problem.isEmpty());
    EXPECT_EQ(withProblems.problem.width(), 140);
    EXPECT_EQ(withProblems.problem.right(), row.right() - 18);
    EXPECT_LT(withProblems.renamed.width(), plain.renamed.width());
    EXPECT_LE(std::abs(plain.current.width() - plain.renamed.width()), 1);
}

TEST(BatchRenameStatusTest, TheFooterTextFollowsTheCounts)
{
    const struct {
        qsizetype changed, problems, total;
        const char* text;
    } cases[] = {
        {0, 0, 12, "Nothing changes yet"},
        {3, 0, 12, "3 of 12 will change"},
        {3, 1, 12, "1 can't be renamed"},
        {0, 2, 12, "2 can't be renamed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchRenamePanel::statusText(c.changed, c.problems, c.total), QString::fromUtf8(c.text));
}
