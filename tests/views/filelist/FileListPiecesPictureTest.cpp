// Draws the file list's pieces (empty states, the rename field and both
// context menus) on one sheet saved as artifacts/filelist-pieces.png in the
// build folder, for a person to look at. Nothing is compared.

#include "platform/desktop/Pasteboard.h"
#include "services/themes/Theme.h"
#include "views/filelist/EmptyState.h"
#include "views/filelist/menus/BackgroundMenu.h"
#include "views/filelist/menus/RowMenu.h"
#include "views/filelist/rows/RenameField.h"

#include "../sidebar/SidebarTestSupport.h"
#include "FileListTestSupport.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A pane-sized area on the theme's background.
std::unique_ptr<QWidget> filePiecesHost()
{
    auto host = std::make_unique<QWidget>();
    host->resize(420, 260);
    QPalette colours = host->palette();
    // The hosts have no pane around them, so they are given the theme's background to show the
    // pieces as they look in use.
    colours.setColor(QPalette::Window, Theme::background.color());
    host->setPalette(colours);
    host->setAutoFillBackground(true);
    return host;
}

TEST(FileListPieces, AreDrawnOnOneSheet)
{
    resetSidebarStore();
    FileListFixture fixture(QStringLiteral("empty/\nPhotos/\nreport.pdf\n"));
    ASSERT_TRUE(fixture.loadedAll());
    FileListFixture missing{QString()};
    // The tree has no entry of this name, so the pane lands on a folder that does not exist and
    // its empty state has an error to show.
    missing.left->navigate(missing.tree.path(QStringLiteral("gone")));
    ASSERT_TRUE(loaded(*missing.left));
    fixture.left->navigate(fixture.tree.path(QStringLiteral("empty")));
    ASSERT_TRUE(loaded(*fixture.left));
    // The pasteboard outlives this test, so the last statement empties it again.
    Pasteboard::general().writeFileURLs({fixture.tree.path(QStringLiteral("report.pdf"))});

    auto emptyHost = filePiecesHost();
    EmptyState empty(fixture.context(fixture.left), emptyHost.get());
    emptyHost->show();
    auto errorHost = filePiecesHost();
    EmptyState error(missing.context(missing.left), errorHost.get());
    errorHost->show();
    auto renameHost = filePiecesHost();
    renameHost->resize(420, 60);
    RenameField field(QStringLiteral("archive.tar.gz"), {}, renameHost.get());
    field.setGeometry(40, 18, 220, 24);
    renameHost->show();
    // The text is selected some time after the field is shown; a picture taken earlier would lack
    // the selection.
    ASSERT_TRUE(waitUntil([&] { return field.hasSelectedText(); }));

    ASSERT_TRUE(empty.isVisible() && error.isVisible());
    // These pictures must be taken before the left pane moves back to the root, because the empty
    // state follows that pane.
    const QList<QImage> column{emptyHost->grab().toImage(), errorHost->grab().toImage(), renameHost->grab().toImage()};

    fixture.left->navigate(fixture.tree.root());
    ASSERT_TRUE(loaded(*fixture.left));
    // The row menu needs an item from a loaded listing, hence the wait for the root above.
    RowMenu rowMenu(fixture.context(fixture.left), FileListFixture::item(*fixture.left, QStringLiteral("Photos")));
    // The menus are never shown, so they have to be given their size before they are drawn.
    rowMenu.adjustSize();
    BackgroundMenu backgroundMenu(fixture.context(fixture.left));
    backgroundMenu.adjustSize();

    const QList<QImage> menus{rowMenu.grab().toImage(), backgroundMenu.grab().toImage()};
    // The sheet must hold the taller of the column and the menus. At a scale of 1 the hosts are
    // 260, 260 and 60 high, and with a gap of 10 after each the column needs 610; the sheet adds
    // 10 for the top margin.
    int height = 0;
    for (const QImage& image : column)
        height += image.height() + 10;
    int menuWidth = 0;
    for (const QImage& image : menus) {
        menuWidth += image.width() + 10;
        height = std::max(height, image.height() + 10);
    }
    // The 430 is the left margin of 10 plus the hosts' width of 420. Each menu adds its width and
    // a gap of 10, which leaves exactly enough room for menus that start at x 440.
    QImage sheet(430 + menuWidth, height + 10, QImage::Format_ARGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    int y = 10;
    for (const QImage& image : column) {
        painter.drawImage(10, y, image);
        y += image.height() + 10;
    }
    int x = 440;
    for (const QImage& image : menus) {
        painter.drawImage(x, 10, image);
        x += image.width() + 10;
    }
    // The painter has to finish before the sheet is saved.
    painter.end();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    // Saving an image does not create folders, and mkpath() also succeeds when the folder is
    // already there.
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/filelist-pieces.png")));
    Pasteboard::general().writeFileURLs({});
}

} // namespace
