/*
 * Checks the catalog of panels against a live window: its rows are unique and can be found by id,
 * and each row's request reflects what the window currently shows. The tests open and close panels
 * through the window's setters, then read the result from the window, from its panelChanged signal
 * or from PanelCatalog::request. Most panels share one slot, so opening one replaces another,
 * while the preview stands apart from it. Each test gets a fresh window from the fixture.
 */
#include "model/compare/ComparePanels.h"
#include "model/palette/PalettePanels.h"
#include "model/panels/PanelCatalog.h"

#include "model/palette/PaletteState.h"
#include "model/preview/PreviewPanels.h"
#include "model/review/ReviewPanels.h"
#include "model/window/DialogPanels.h"
#include "model/window/PanelCatalogRequest.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class PanelCatalogTest : public ::testing::Test {
protected:
    WindowState window{QDir::homePath()};
};

} // namespace

TEST_F(PanelCatalogTest, RowsHaveOwnIdsAndTitles)
{
    QStringList ids;
    // Taken by reference because the lookup below is compared by address: row() must return the
    // catalog's own element, and a copy would never match.
    for (const PanelRow& row : PanelCatalog::rows()) {
        ids.append(row.id);
        EXPECT_FALSE(row.title.isEmpty()) << row.id.toStdString();
        EXPECT_EQ(PanelCatalog::row(row.id), &row);
    }
    const qsizetype count = ids.size();
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), count);
    EXPECT_EQ(PanelCatalog::row(QStringLiteral("noSuchPanel")), nullptr);
    EXPECT_EQ(PanelCatalog::rows(PanelPlacement::besidePanes).size(), 1);
}

TEST_F(PanelCatalogTest, OnePanelAtATimeAndEachNameClosesOnlyItsOwn)
{
    QSignalSpy changes(&window, &WindowState::panelChanged);
    window.setInfoFor(QList<QString>{QStringLiteral("/a")});
    window.setReviewing(QStringLiteral("/repo"));
    // Replacing Get Info with the review is one change, not a close followed by an open, so two
    // calls give two signals.
    EXPECT_EQ(changes.count(), 2);
    // Opening the review panel replaced Get Info.
    EXPECT_FALSE(window.infoFor());
    EXPECT_EQ(window.reviewing(), QStringLiteral("/repo"));
    EXPECT_EQ(window.panel(), (PanelRequest{PanelCatalog::review, {QStringLiteral("/repo")}, {}}));

    // Closing a panel that is not shown leaves the shown one alone.
    window.setInfoFor(std::nullopt);
    window.setIsConnecting(false);
    window.closePanel(PanelCatalog::compare);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(window.reviewing(), QStringLiteral("/repo"));

    window.setCustomizing(CustomizeTab::learn);
    EXPECT_EQ(window.customizing(), CustomizeTab::learn);
    window.setCustomizing(CustomizeTab::appearance);
    EXPECT_EQ(window.customizing(), CustomizeTab::appearance);
    EXPECT_FALSE(window.reviewing());
    window.setCustomizing(std::nullopt);
    EXPECT_FALSE(window.panel());
    // Two from before, then one each for the learn tab, the appearance tab and the closing; a
    // change of tab alone also counts.
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(PanelCatalogTest, RequestsAnswerForEveryRow)
{
    for (const PanelRow& row : PanelCatalog::rows())
        EXPECT_FALSE(PanelCatalog::request(row.id, window)) << row.id.toStdString();

    window.palette().open(window, false);
    EXPECT_TRUE(PanelCatalog::request(PanelCatalog::palette, window));
    window.palette().close();

    auto dialog = std::make_shared<DialogRequest>();
    window.setDialog(dialog);
    ASSERT_TRUE(PanelCatalog::request(PanelCatalog::dialog, window));
    EXPECT_EQ(PanelCatalog::identity(*PanelCatalog::request(PanelCatalog::dialog, window)), QVariant(dialog->id));
    // Taken down, like the palette before it, so that the overlay check below sees the preview
    // alone.
    window.setDialog(nullptr);

    // The preview stands beside the panes: it shows but covers nothing.
    window.setShowPreview(true);
    EXPECT_TRUE(PanelCatalog::request(PanelCatalog::preview, window));
    EXPECT_FALSE(window.isOverlayOpen());

    // The comparison shows only a pair, though its request holds the slot.
    window.setComparing(QList<QString>{QStringLiteral("/a")});
    EXPECT_FALSE(PanelCatalog::request(PanelCatalog::compare, window));
    EXPECT_TRUE(window.isOverlayOpen());
    // The second path completes the pair, and the row now answers with a request.
    window.setComparing(QList<QString>{QStringLiteral("/a"), QStringLiteral("/b")});
    EXPECT_TRUE(PanelCatalog::request(PanelCatalog::compare, window));
}
