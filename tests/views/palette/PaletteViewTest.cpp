#include "views/palette/PaletteView.h"

#include "model/palette/PalettePanels.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/palette/PaletteState.h"
#include "model/panels/PanelCatalog.h"
#include "services/git/Projects.h"
#include "views/palette/PaletteListModel.h"
#include "model/window/WindowFocus.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "PanelViewFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PaletteViewTest : public PanelViewFixture {
protected:
    PaletteViewTest() : PanelViewFixture(QStringLiteral("alpha/\nbeta/\nbeta/inner/\nreport.txt\n")) {}

    void SetUp() override
    {
        PanelViewFixture::SetUp();
        ASSERT_TRUE(loaded(pane()));
    }
    void TearDown() override
    {
        if (state.palette().isOpen())
            state.palette().close();
        PanelViewFixture::TearDown();
        waitUntil([] { return !Projects::shared().isScanning(); });
    }

    PaneState& pane() const { return *state.activeTab()->activePane(); }
    PaletteState& palette() const { return state.palette(); }
    PaletteView* open(bool path = false)
    {
        palette().open(state, path);
        waitUntil([this] { return view() && view()->isVisible() && !palette().isRanking(); }, 3000);
        return view();
    }
    PaletteView* view() const { return qobject_cast<PaletteView*>(layer.view(PanelCatalog::palette)); }
    bool settled() const
    {
        return waitUntil([this] { return !palette().isRanking(); });
    }
    // The centre of the list row showing the flat item `flat`, in the list's viewport.
    QPoint rowCentre(PaletteView* shown, int flat)
    {
        const QModelIndex index = shown->listModel()->index(shown->listModel()->rowOfFlatIndex(flat));
        return shown->list()->visualRect(index).center();
    }

};

} // namespace

TEST_F(PaletteViewTest, OpensOverTheWindowWithTheKeyboardOnItsField)
{
    PaletteView* shown = open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry(), host.rect());
    EXPECT_EQ(shown->cardRect().width(), PaletteView::cardWidth);
    EXPECT_EQ(shown->cardRect().top(), PaletteView::cardTop);
    EXPECT_EQ(shown->cardRect().center().x(), host.rect().center().x());
    ASSERT_TRUE(waitUntil([&] { return shown->field()->hasFocus(); }));
    EXPECT_EQ(focus.value(), FocusTarget::palette());
    EXPECT_TRUE(state.isOverlayOpen());

    // Every command with an empty query: the list stops at 400 and scrolls.
    EXPECT_EQ(shown->list()->height(), PaletteView::maximumListHeight);
    EXPECT_EQ(shown->cardRect().height(), 88 + PaletteView::maximumListHeight + 6);
    EXPECT_EQ(shown->list()->verticalScrollBar()->value(), 0);
    const int count = int(palette().flatItems().size());
    QTest::keyClick(shown->field(), Qt::Key_Up); // wraps to the last row
    EXPECT_EQ(palette().highlighted(), count - 1);
    const QRect last = shown->list()->visualRect(shown->listModel()->index(shown->listModel()->rowOfFlatIndex(count - 1)));
    EXPECT_TRUE(shown->list()->viewport()->rect().contains(last));
    EXPECT_EQ(shown->hintTexts(), QStringList({"↑↓ navigate", "Return open", "Esc close"}));
    EXPECT_EQ(shown->modeSymbol(), QStringLiteral("magnifyingglass"));

    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("palette.png"));

    // A focus moved away comes back to the field while the palette is open.
    focus.setValue(FocusTarget::pane(pane().id()));
    ASSERT_TRUE(waitUntil([&] { return focus.value() == FocusTarget::palette() && shown->field()->hasFocus(); }));

    QTest::keyClick(shown->field(), Qt::Key_Escape);
    EXPECT_FALSE(palette().isOpen());
    ASSERT_TRUE(waitUntil([&] { return view() == nullptr; }));
}

TEST_F(PaletteViewTest, TypingRanksArrowsMoveAndReturnRunsTheRow)
{
    PaletteView* shown = open();
    ASSERT_NE(shown, nullptr);
    QTest::keyClicks(shown->field(), QStringLiteral("beta"));
    EXPECT_EQ(palette().query(), QStringLiteral("beta"));
    ASSERT_TRUE(settled());
    const QList<PaletteItem> items = palette().flatItems();
    const auto beta = std::find_if(items.cbegin(), items.cend(), [&](const PaletteItem& item) {
        return item.id.endsWith(u'.' + tree.path("beta"));
    });
    ASSERT_NE(beta, items.cend());
    const int target = int(beta - items.cbegin());
    for (int step = 0; step < target; ++step)
        QTest::keyClick(shown->field(), Qt::Key_Down);
    EXPECT_EQ(palette().highlighted(), target);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("palette-typed.png"));
    QTest::keyClick(shown->field(), Qt::Key_Return);
    EXPECT_FALSE(palette().isOpen());
    if (beta->file())
        EXPECT_EQ(pane().selection(), QSet<QString>({tree.path("beta")}));
    else
        EXPECT_EQ(pane().url(), tree.path("beta"));
}

TEST_F(PaletteViewTest, PathModeCompletesWithTabAndShowsItsHints)
{
    PaletteView* shown = open(true);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->field()->text(), PaletteState::abbreviate(tree.root()) + u'/');
    EXPECT_EQ(shown->modeSymbol(), QStringLiteral("arrow.turn.down.right"));
    EXPECT_EQ(shown->hintTexts(), QStringList({"↑↓ navigate", "Return open", "Tab complete", "Esc close"}));
    QTest::keyClicks(shown->field(), QStringLiteral("be"));
    QTest::keyClick(shown->field(), Qt::Key_Tab);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown->field()->text(), PaletteState::abbreviate(tree.path("beta")) + u'/');
    EXPECT_EQ(shown->field()->cursorPosition(), shown->field()->text().size());
    EXPECT_FALSE(shown->field()->hasSelectedText());
    ASSERT_TRUE(settled());
    EXPECT_EQ(palette().flatItems().size(), 2);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("palette-path.png"));

    // No rows at all: "No results".
    shown->field()->setText(QStringLiteral("qqqqqq"));
    palette().setQuery(QStringLiteral("qqqqqq"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(palette().sections().isEmpty());
    ASSERT_EQ(shown->listModel()->rowCount(), 1);
    EXPECT_EQ(shown->listModel()->kind(0), PaletteListModel::RowKind::empty);
    EXPECT_EQ(shown->listModel()->index(0).data().toString(), QStringLiteral("No results"));
    EXPECT_EQ(shown->hintTexts(), QStringList({"↑↓ navigate", "Return open", "Esc close"}));
}

TEST_F(PaletteViewTest, MouseHoverHighlightsClickRunsAndTheBackdropCloses)
{
    PaletteView* shown = open();
    ASSERT_NE(shown, nullptr);
    // A click on the card's footer does nothing.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->cardRect().bottomLeft() + QPoint(300, -5));
    EXPECT_TRUE(palette().isOpen());

    for (const int flat : {2, 3}) {
        const QPoint at = rowCentre(shown, flat);
        QMouseEvent move(QEvent::MouseMove, at, shown->list()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown->list()->viewport(), &move);
    }
    ASSERT_TRUE(waitUntil([&] { return palette().highlighted() == 3; }, 1000));

    QStringList ids;
    for (const PaletteItem& item : palette().flatItems())
        ids.append(item.id);
    const int newTab = int(ids.indexOf(QStringLiteral("cmd.newTab")));
    ASSERT_GE(newTab, 0);
    palette().setHighlighted(newTab); // scrolls it into view
    QTest::mouseClick(shown->list()->viewport(), Qt::LeftButton, {}, rowCentre(shown, newTab));
    EXPECT_FALSE(palette().isOpen());
    EXPECT_EQ(state.tabs().size(), 2);

    shown = open();
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(palette().isOpen());
}

TEST_F(PaletteViewTest, DestinationModeFooterAndKeysThatReachTheMenu)
{
    pane().setSelection({tree.path("report.txt")});
    palette().setDestination(PaletteState::Destination{{tree.path("report.txt")}, TransferMode::copy});
    PaletteView* shown = open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->field()->placeholderText(), QStringLiteral("Copy “report.txt” to…"));
    EXPECT_EQ(shown->hintTexts(), QStringList({"↑↓ navigate", "Return copy here", "Esc close"}));
    palette().setDestination(PaletteState::Destination{{tree.path("report.txt")}, TransferMode::move});
    EXPECT_EQ(shown->hintTexts(), QStringList({"↑↓ navigate", "Return move here", "Esc close"}));

    // The palette's own shortcut goes past the field to the menu; Return and Tab stay with the field.
    QKeyEvent toggle(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
    toggle.ignore();
    QApplication::sendEvent(shown->field(), &toggle);
    EXPECT_FALSE(toggle.isAccepted());
    QKeyEvent ctrlReturn(QEvent::ShortcutOverride, Qt::Key_Return, Qt::ControlModifier);
    ctrlReturn.ignore();
    QApplication::sendEvent(shown->field(), &ctrlReturn);
    EXPECT_TRUE(ctrlReturn.isAccepted());

    // Ctrl+Return does nothing in destination mode; Ctrl+Shift+Return is a plain Return.
    QTest::keyClick(shown->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(palette().isOpen());
}
