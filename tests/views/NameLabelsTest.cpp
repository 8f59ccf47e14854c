#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/toasts/Toasts.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/FileList.h"
#include "views/filelist/rows/ColumnRow.h"
#include "views/filelist/rows/FileRow.h"
#include "views/filelist/rows/GridTile.h"
#include "views/filelist/rows/ItemText.h"
#include "views/header/Breadcrumbs.h"
#include "views/rename/BatchRenamePreview.h"
#include "views/window/ToastStack.h"

#include "DrawnTexts.h"
#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Names holding line breaks, tabs and carriage returns, at their start, in
// their middle and at their end.
const QStringList oddNames{
    QStringLiteral("\nstart.txt"), QStringLiteral("mid\ndle.txt"), QStringLiteral("end.txt\n"),
    QStringLiteral("tab\there.txt"), QStringLiteral("cr\rhere.txt"), QStringLiteral("dir\nB"),
    QStringLiteral("\ndirA"), QStringLiteral("para\u2029and\u2028line"),
};

bool holdsBreak(const QString& text)
{
    return std::ranges::any_of(text, [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

// Every text the widget draws lies inside the widget and inside its clip,
// and none holds a raw break; the texts, in order.
QStringList drawnWhole(QWidget& widget)
{
    QStringList texts;
    for (const DrawnTexts::Line& line : DrawnTexts::of(widget)) {
        EXPECT_FALSE(holdsBreak(line.text)) << line.text.toStdString();
        EXPECT_LE(line.box.right(), widget.width() + 0.5) << line.text.toStdString();
        if (!line.clip.isEmpty()) {
            EXPECT_LE(line.box.right(), line.clip.right() + 0.5) << line.text.toStdString();
        }
        texts.append(line.text);
    }
    return texts;
}

} // namespace

TEST(NameLabels, OneLineShowsEachBreakAsItsSymbol)
{
    const struct {
        QString text;
        QString line;
        QString twoLines;
    } cases[] = {
        {QStringLiteral("mid\ndle.txt"), QStringLiteral("mid␤dle.txt"), QStringLiteral("mid␤\u2028dle.txt")},
        {QStringLiteral("\nstart.txt"), QStringLiteral("␤start.txt"), QStringLiteral("␤\u2028start.txt")},
        {QStringLiteral("end.txt\n"), QStringLiteral("end.txt␤"), QStringLiteral("end.txt␤")},
        {QStringLiteral("a\nb\nc"), QStringLiteral("a␤b␤c"), QStringLiteral("a␤\u2028b␤c")},
        {QStringLiteral("cr\rhere"), QStringLiteral("cr␍here"), QStringLiteral("cr␍here")},
        {QStringLiteral("tab\there"), QStringLiteral("tab␉here"), QStringLiteral("tab␉here")},
        {QStringLiteral("para\u2029and\u2028line"), QStringLiteral("para␤and␤line"), QStringLiteral("para␤and␤line")},
        {QStringLiteral("plain name.txt"), QStringLiteral("plain name.txt"), QStringLiteral("plain name.txt")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlStyle::singleLine(c.text), c.line) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::brokenLines(c.text, 1), c.line) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::brokenLines(c.text, 2), c.twoLines) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::breaksLine(c.text), c.twoLines.contains(QChar::LineSeparator)) << c.text.toStdString();
    }
    EXPECT_EQ(ControlStyle::brokenLines(QStringLiteral("a\nb\nc"), 3), QStringLiteral("a␤\u2028b␤\u2028c"));
    // Cut to a width, the text cut is the one shown.
    const QFontMetricsF metrics(QApplication::font());
    const QString cut = ControlStyle::elided(QStringLiteral("mid\ndle-") + QString(60, u'x'), metrics, Qt::ElideMiddle, 80);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("mid␤"))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), 80);
}

TEST(NameLabels, FileListCellsShowTheBreaksTheNameHolds)
{
    for (const QString& name : oddNames) {
        const FileItem item = iconEntry(QStringLiteral("/odd/") + name, FileCategory::other);
        FileRow row;
        FileList::ListRowCell cell;
        cell.item = item;
        row.setCell(cell);
        row.resize(700, 31);
        ColumnRow columnRow({.item = item});
        columnRow.resize(250, 28);
        GridTile tile({.item = item, .iconSize = 72, .width = 108});
        for (QWidget* widget : {static_cast<QWidget*>(&row), static_cast<QWidget*>(&columnRow), static_cast<QWidget*>(&tile)})
            widget->show();
        QApplication::processEvents();

        const QString line = ControlStyle::singleLine(name);
        EXPECT_TRUE(drawnWhole(row).contains(line)) << name.toStdString();
        EXPECT_TRUE(drawnWhole(columnRow).contains(line)) << name.toStdString();
        // The grid gives a name two lines: a line feed inside it ends the first, after its symbol.
        const QStringList lines = drawnWhole(tile);
        EXPECT_EQ(lines.join(QString()), line) << name.toStdString();
        EXPECT_LE(lines.size(), 2) << name.toStdString();
        if (ControlStyle::breaksLine(name)) {
            EXPECT_EQ(lines.value(0), ControlStyle::singleLine(name.left(name.indexOf(u'\n') + 1))) << name.toStdString();
        }
        EXPECT_EQ(GridTile::estimatedHeights({item}, 72, 108).value(0), tile.sizeHint().height()) << name.toStdString();
    }
}

TEST(NameLabels, BreadcrumbsToastsAndRenameRowsShowTheBreaksWhole)
{
    for (const QString& name : oddNames) {
        const QString line = ControlStyle::singleLine(name);
        Crumb crumb(name, true, {});
        crumb.resize(crumb.sizeHint());
        crumb.show();
        EXPECT_EQ(drawnWhole(crumb), QStringList{line}) << name.toStdString();

        ToastView toast({QUuid::createUuid(), QStringLiteral("Moved “") + name + QStringLiteral("” to Trash"),
                         QStringLiteral("trash"), {}});
        toast.resize(toast.sizeHint());
        toast.show();
        QApplication::processEvents();
        EXPECT_TRUE(drawnWhole(toast).contains(QStringLiteral("Moved “") + line + QStringLiteral("” to Trash")))
            << name.toStdString();

        BatchRenamePreview preview;
        preview.resize(520, 100);
        preview.setEntries({{QStringLiteral("/odd/") + name, QStringLiteral("new ") + name, std::nullopt}});
        preview.show();
        QApplication::processEvents();
        const QStringList rows = drawnWhole(*preview.viewport());
        EXPECT_TRUE(rows.contains(line)) << name.toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("new ") + line)) << name.toStdString();
    }
}

TEST(NameLabels, PreviewTitleShowsTheWholeNameOnOneLine)
{
    TempTree tree{QStringLiteral("F/")};
    for (const QString& name : oddNames) {
        QFile file(tree.path(QStringLiteral("F")) + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    WindowState window(tree.path(QStringLiteral("F")));
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    PreviewPanel panel(window);
    panel.resize(460, 600);
    panel.show();
    for (const QString& name : oddNames) {
        const QString url = tree.path(QStringLiteral("F")) + u'/' + name;
        pane->setSelection({url});
        pane->setCursor(url);
        ASSERT_TRUE(waitUntil([&] { return panel.titleLabel()->toolTip() == name; })) << name.toStdString();
        EXPECT_EQ(panel.titleLabel()->text(), ControlStyle::singleLine(name));
        EXPECT_EQ(drawnWhole(*panel.titleLabel()), QStringList{ControlStyle::singleLine(name)}) << name.toStdString();
    }
}
