/*
 * Tests FolderColumn by itself, with no pane or layout, on temporary folders. A column takes a
 * folder, an optional path to highlight, the hidden flag and two callbacks; showing it starts a
 * read, and the loaded signal tells that the rows are in place. Each test therefore attaches its
 * signal spy before show(), then waits for the signal and inspects the rows. setFolder() asks for
 * another read by changing the folder or the hidden flag.
 */
#include "services/themes/Theme.h"
#include "views/filelist/layouts/FolderColumn.h"
#include "views/filelist/rows/ColumnRow.h"

#include "TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives an empty list both before the first listing and for an empty folder; a test that must tell
// them apart looks at items() itself.
QStringList listedNames(const FolderColumn& column)
{
    QStringList names;
    if (column.items())
        for (const FileItem& item : *column.items())
            names.append(item.name);
    return names;
}

// The directory is deleted with this object, so it is declared before the column that reads it and
// outlives it. path() only joins names and also serves for entries that do not exist.
struct ColumnFolder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    void file(const QString& name) const { writeFile(path(name), "x"); }
    void folder(const QString& name) const { QDir().mkpath(path(name)); }
};

} // namespace

TEST(FolderColumn, ListsFoldersFirstByNameAndHiddenOnlyWhenAsked)
{
    // Made out of order, with files before folders and b before A, so the expected order cannot
    // come from the order of creation.
    ColumnFolder folder;
    folder.file(QStringLiteral("b.txt"));
    folder.file(QStringLiteral("A.txt"));
    folder.folder(QStringLiteral("zeta"));
    folder.folder(QStringLiteral("Alpha"));
    folder.file(QStringLiteral(".hidden"));

    FolderColumn column(folder.dir.path(), std::nullopt, false, {}, {});
    EXPECT_FALSE(column.items());   // blank before the first listing
    EXPECT_FALSE(column.showsEmptyMessage());
    QSignalSpy loaded(&column, &FolderColumn::loaded);
    column.resize(250, 400);
    column.show();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(listedNames(column),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("zeta"), QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
    EXPECT_EQ(column.width(), 250);

    // Turning hidden items on is a new key: the column reads again.
    column.setFolder(folder.dir.path(), std::nullopt, true);
    // The spy's wait() takes only a signal emitted after the call, so it passes only if the new
    // flag caused a second read.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(listedNames(column).contains(QStringLiteral(".hidden")));
    EXPECT_EQ(FolderColumn::loadKey(QStringLiteral("/a b"), true), QStringLiteral("/a b|true"));

    // A new file is not followed until the key changes.
    folder.file(QStringLiteral("c.txt"));
    QTest::qWait(100);
    EXPECT_FALSE(listedNames(column).contains(QStringLiteral("c.txt")));
}

TEST(FolderColumn, EmptyAndUnreadableFoldersSayEmpty)
{
    ColumnFolder folder;
    // The missing folder shows how a failed read ends: loaded is still emitted and items() holds
    // an empty list, not the unset value of a column that has not read yet.
    for (const QString& path : {folder.dir.path(), folder.path(QStringLiteral("missing"))}) {
        FolderColumn column(path, std::nullopt, false, {}, {});
        QSignalSpy loaded(&column, &FolderColumn::loaded);
        column.show();
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_TRUE(column.items() && column.items()->isEmpty());
        EXPECT_TRUE(column.showsEmptyMessage());
        EXPECT_TRUE(column.findChild<QLabel*>()->isVisible());
    }
}

TEST(FolderColumn, ASupersededLoadNeverWritesItsRows)
{
    ColumnFolder first, second;
    first.file(QStringLiteral("from-first.txt"));
    second.file(QStringLiteral("from-second.txt"));
    FolderColumn column(first.dir.path(), std::nullopt, false, {}, {});
    QSignalSpy loaded(&column, &FolderColumn::loaded);
    column.show();   // the first folder's load starts
    // Follows show() with no wait between, so the second request overtakes the first.
    column.setFolder(second.dir.path(), std::nullopt, false);
    ASSERT_TRUE(loaded.wait(5000));
    // Leaves time for a late result of the first folder; a count of 1 afterwards means it neither
    // signalled nor replaced the rows.
    QTest::qWait(100);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(listedNames(column), QStringList{QStringLiteral("from-second.txt")});
}

TEST(FolderColumn, HighlightsAndCentresTheNextFolderAndReportsClicks)
{
    ColumnFolder folder;
    // Number 40 of 60 is far from both ends of the list, so the scroll range does not keep it from
    // being centred in a column 300 high.
    for (int i = 0; i < 60; ++i)
        folder.folder(QStringLiteral("folder-%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString highlighted = folder.path(QStringLiteral("folder-40"));
    // Declared before the column because its callbacks append to them by reference.
    QList<QString> selected, opened;
    FolderColumn column(
        folder.dir.path(), highlighted, false, [&](const FileItem& item) { selected.append(item.name); },
        [&](const FileItem& item) { opened.append(item.name); });
    QSignalSpy loaded(&column, &FolderColumn::loaded);
    column.resize(250, 300);
    column.show();
    ASSERT_TRUE(loaded.wait(5000));
    // The cell is found by path. The highlight is drawn as a selection without focus: selected,
    // not active, in the unfocused colour.
    auto* row = qobject_cast<ColumnRow*>(column.cell(highlighted));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->fields().isSelected);
    EXPECT_FALSE(row->fields().isActive);
    EXPECT_EQ(row->background(), Theme::selectionUnfocused.color());
    // Scrolled so that the highlighted row sits in the middle.
    const QRect shown = row->geometry();
    // One row height of tolerance, so the test does not demand exact centring.
    EXPECT_NEAR(shown.center().y(), column.viewport()->height() / 2, ColumnRow::rowHeight());

    // A double-click selects for its click and opens once.
    QTest::mouseClick(column.viewport(), Qt::LeftButton, {}, shown.center());
    QTest::mouseDClick(column.viewport(), Qt::LeftButton, {}, shown.center());
    EXPECT_EQ(opened, QList<QString>{QStringLiteral("folder-40")});
    // The single click and the double-click each select, so at least two reports are due; the
    // exact number is left open, while opening must happen exactly once.
    EXPECT_GE(selected.size(), 2);
    EXPECT_EQ(selected.last(), QStringLiteral("folder-40"));

    // A row's drop is accepted and changes nothing; rows never spring or rename.
    EXPECT_FALSE(row->fields().onSpring);
    EXPECT_FALSE(row->fields().isRenaming);
    EXPECT_FALSE(row->fields().isCut);
}
