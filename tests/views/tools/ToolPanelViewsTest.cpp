// The tool panels in a window's overlay: their cards, lists, keys and closing.
#include "views/tools/CleanUpPanelView.h"
#include "views/tools/DuplicatesPanelView.h"
#include "views/tools/FindInFilesPanelView.h"

#include "model/tools/CleanUpPanel.h"
#include "model/tools/DuplicatesPanel.h"
#include "model/tools/FindInFilesPanel.h"
#include "model/tools/ToolPanels.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/style/ControlStyle.h"

#include "../window/WindowOverlayTestSupport.h"
#include "FileWork.h"
#include "DrawnTexts.h"
#include "EventLoop.h"
#include "PanelViewFixture.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class ToolPanelViewsTest : public PanelViewFixture {
protected:
    ToolPanelViewsTest()
        : PanelViewFixture(QStringLiteral("app/package.json = {}\napp/node_modules/x.js = 12345\n"
                                          "pics/one.bin size=200000\npics/two.bin size=200000\npics/three.bin size=200000\n"
                                          "src/main.c = int main() { return find_me; }\nsrc/util.c = // find_me too\n"))
    {
    }
    void save(const QString& name)
    {
        drainEvents(100);
        saveOverlayArtifact(host.grab().toImage(), name);
    }
    template <typename View>
    View* shown(const QString& id) const
    {
        return qobject_cast<View*>(layer.view(id));
    }
};

} // namespace

TEST_F(ToolPanelViewsTest, CleanUpListsTheFoldersAndClosesFromEscapeAndTheBackdropButNotTheCard)
{
    state.setCleaningUp(tree.root());
    auto* view = shown<CleanUpPanelView>(PanelCatalog::cleanUp);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->panel().rows().size() == 1 && view->panel().rows()[0].bytes; }));
    EXPECT_EQ(view->list()->rowCount(), 1);
    EXPECT_TRUE(view->trashButton()->isEnabled());
    save(QStringLiteral("cleanup-panel.png"));

    // Unticking the only row through its checkbox disables the button.
    const QRect row = view->list()->rowRect(0);
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(ToolCard::inset + 6, row.height() / 2));
    EXPECT_FALSE(view->trashButton()->isEnabled());

    const QRect card = view->cardRect();
    QTest::mouseClick(view, Qt::LeftButton, {}, card.bottomLeft() + QPoint(20, -70));
    EXPECT_TRUE(state.cleaningUp());
    const int focusRequests = state.listFocusRequest();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.cleaningUp());
    EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);

    state.setCleaningUp(tree.root());
    view = shown<CleanUpPanelView>(PanelCatalog::cleanUp);
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(state.cleaningUp());
}

TEST_F(ToolPanelViewsTest, DuplicatesShowGroupsTickWithTheirRowsAndTrashWithCtrlBackspace)
{
    state.setFindingDuplicates(tree.path(QStringLiteral("pics")));
    auto* view = shown<DuplicatesPanelView>(PanelCatalog::duplicates);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->panel().scan().has_value(); }, 10000));
    EXPECT_EQ(view->lines().size(), 4); // a heading and three files
    EXPECT_FALSE(view->trashButton()->isEnabled());
    const QRect first = view->list()->rowRect(1);
    // The Show in its folder button, and only it, has its tooltip.
    const auto helpAt = [&](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, view->list()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->list()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(helpAt(first.center()), QString());
    EXPECT_EQ(helpAt(view->list()->rowRect(0).topRight() + QPoint(-ToolCard::inset - 10, 10)), QString());
    EXPECT_EQ(helpAt(QPoint(first.right() - ToolCard::inset - 10, first.center().y())), QStringLiteral("Show in its folder"));
    QToolTip::hideText();
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(view->panel().chosenInView().size(), 1);
    view->tickButton()->click();
    EXPECT_EQ(view->panel().chosenInView().size(), 2);
    save(QStringLiteral("duplicates-panel.png"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_FALSE(state.findingDuplicates());
    ASSERT_TRUE(fileWorkDone());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Duplicates"));
    EXPECT_EQ(QDir(tree.path(QStringLiteral("pics"))).entryList(QDir::Files).size(), 1);
}

TEST_F(ToolPanelViewsTest, FindInFilesTypesIntoItsFieldMovesWithTheArrowsAndShowsAMatchHere)
{
    state.setFindingInFiles(tree.root());
    auto* view = shown<FindInFilesPanelView>(PanelCatalog::findInFiles);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->field()->hasFocus(); }));
    EXPECT_EQ(view->list()->emptyText(), QStringLiteral("Type to search the text in every file below this folder"));
    QTest::keyClicks(view->field(), QStringLiteral("find_me"));
    ASSERT_TRUE(waitUntil([&] { return view->panel().searches() == 1 && !view->panel().isSearching(); }, 10000));
    EXPECT_EQ(view->summary(), QStringLiteral("2 matches in 2 files"));
    EXPECT_EQ(view->lines().size(), 4);
    QTest::keyClick(view->field(), Qt::Key_Down);
    EXPECT_EQ(view->panel().highlighted(), 1);
    QTest::keyClick(view->field(), Qt::Key_Down);
    EXPECT_EQ(view->panel().highlighted(), 1);
    save(QStringLiteral("find-in-files-panel.png"));
    QTest::keyClick(view->field(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(state.findingInFiles());
    EXPECT_EQ(state.editorLine, 1);
    EXPECT_TRUE(state.showPreview());
}

// A file's header shows its path on one line, each line break or tab as its
// symbol: no name looks like the same name with a space.
TEST_F(ToolPanelViewsTest, FindInFilesHeadersShowNamesWithLineBreaksOnOneLine)
{
    const QStringList names{"two lines.txt", "two\nlines.txt", "two\rlines.txt", "two\tlines.txt"};
    for (const QString& name : names)
        writeFile(tree.path("names/" + name), "find_me\n");
    state.setFindingInFiles(tree.path("names"));
    auto* view = shown<FindInFilesPanelView>(PanelCatalog::findInFiles);
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->field(), QStringLiteral("find_me"));
    ASSERT_TRUE(waitUntil([&] { return view->panel().searches() == 1 && !view->panel().isSearching(); }, 10000));
    ASSERT_EQ(view->panel().results().size(), names.size());
    drainEvents(50);

    QHash<QString, QImage> headers;
    for (int line = 0; line < view->lines().size(); ++line) {
        const FindInFilesPanelView::Line& entry = view->lines()[line];
        if (entry.match < 0)
            headers.insert(view->panel().results()[entry.file].path,
                           view->list()->viewport()->grab(view->list()->rowRect(line)).toImage());
    }
    ASSERT_EQ(headers.size(), names.size());
    const QStringList drawn = DrawnTexts::textsOf(*view->list()->viewport());
    for (const QString& name : names) {
        EXPECT_TRUE(drawn.contains(ControlStyle::singleLine(name))) << QString(name).toUtf8().toPercentEncoding().constData();
        if (name != names.first()) {
            EXPECT_FALSE(headers.value(name) == headers.value(names.first()))
                << QString(name).toUtf8().toPercentEncoding().constData();
        }
    }
    save(QStringLiteral("find-in-files-line-breaks.png"));
}
