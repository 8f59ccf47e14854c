#include "model/compare/ComparePanel.h"
#include "model/git/GitActions.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/space/SpacePanel.h"
#include "model/window/DialogRequest.h"
#include "model/window/ItemOpener.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/desktop/FileLauncher.h"
#include "platform/files/FileRewriter.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/fileops/FileOperations.h"
#include "services/folders/DirectoryLoader.h"
#include "services/images/ImageConverter.h"
#include "services/space/SpaceScan.h"
#include "services/tags/FinderTags.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "views/content/panel/MentionedIn.h"
#include "views/content/panel/NoteChip.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/FileList.h"
#include "views/filelist/rows/ColumnRow.h"
#include "views/filelist/rows/FileRow.h"
#include "views/filelist/rows/GridTile.h"
#include "views/filelist/rows/ItemText.h"
#include "views/header/Breadcrumbs.h"
#include "views/rename/BatchRenamePreview.h"
#include "views/sidebar/SidebarRows.h"
#include "views/tasks/TaskRow.h"
#include "views/window/DialogView.h"
#include "views/window/ToastStack.h"

#include "DrawnTexts.h"
#include "EventLoop.h"
#include "ManualDelay.h"
#include "OddNames.h"
#include "PaneTestSupport.h"
#include "TestFiles.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>
#include <QGlyphRun>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every text the widget draws lies inside the widget (and inside `within`,
// when given) and inside its clip, and none holds a raw break; the texts, in
// order.
QStringList drawnWhole(QWidget& widget, QRectF within = {})
{
    QStringList texts;
    for (const DrawnTexts::Line& line : DrawnTexts::of(widget)) {
        EXPECT_FALSE(holdsRawControl(line.text)) << line.text.toStdString();
        EXPECT_LE(line.box.right(), widget.width() + 0.5) << line.text.toStdString();
        if (!line.clip.isEmpty()) {
            EXPECT_LE(line.box.right(), line.clip.right() + 0.5) << line.text.toStdString();
        }
        if (!within.isEmpty()) {
            EXPECT_TRUE(within.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box)) << line.text.toStdString();
        }
        texts.append(line.text);
    }
    return texts;
}

// `text` as a one-line label shows it, for messages.
std::string shown(const QString& text)
{
    return ControlStyle::singleLine(text).toStdString();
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
        // The explicit direction controls show as their abbreviations.
        {QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe")},
        {QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De"), QStringLiteral("a⟨LRE⟩b⟨RLE⟩c⟨PDF⟩d⟨LRO⟩e"),
         QStringLiteral("a⟨LRE⟩b⟨RLE⟩c⟨PDF⟩d⟨LRO⟩e")},
        {QStringLiteral("a\u2066b\u2067c\u2068d\u2069e"), QStringLiteral("a⟨LRI⟩b⟨RLI⟩c⟨FSI⟩d⟨PDI⟩e"),
         QStringLiteral("a⟨LRI⟩b⟨RLI⟩c⟨FSI⟩d⟨PDI⟩e")},
        {QStringLiteral("מרחב\u202E"), QStringLiteral("מרחב⟨RLO⟩"), QStringLiteral("מרחב⟨RLO⟩")},
        // Right-to-left letters stay; a part that ends in them is closed by a left-to-right mark.
        {QStringLiteral("שלום.txt"), QStringLiteral("שלום.txt"), QStringLiteral("שלום.txt")},
        {QStringLiteral("שלום 2"), QStringLiteral("שלום 2\u200E"), QStringLiteral("שלום 2\u200E")},
        {QStringLiteral("مرحبا"), QStringLiteral("مرحبا\u200E"), QStringLiteral("مرحبا\u200E")},
        {QStringLiteral("/home/שלום/x"), QStringLiteral("/home/שלום\u200E/x"), QStringLiteral("/home/שלום\u200E/x")},
        {QStringLiteral("שלום\nעולם"), QStringLiteral("שלום␤עולם\u200E"), QStringLiteral("שלום␤\u200E\u2028עולם\u200E")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlStyle::singleLine(c.text), c.line) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::singleLine(c.line), c.line) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::brokenLines(c.text, 1), c.line) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::brokenLines(c.text, 2), c.twoLines) << c.text.toStdString();
        EXPECT_EQ(ControlStyle::breaksLine(c.text), c.twoLines.contains(QChar::LineSeparator)) << c.text.toStdString();
    }
    EXPECT_EQ(ControlStyle::brokenLines(QStringLiteral("a\nb\nc"), 3), QStringLiteral("a␤\u2028b␤\u2028c"));
    // The mark of each character, for a field that edits a name.
    EXPECT_EQ(NameText::mark(u'\n'), QStringLiteral("␤"));
    EXPECT_EQ(NameText::mark(u'\t'), QStringLiteral("␉"));
    EXPECT_EQ(NameText::mark(QChar(0x202E)), QStringLiteral("⟨RLO⟩"));
    EXPECT_EQ(NameText::mark(QChar(0x2069)), QStringLiteral("⟨PDI⟩"));
    EXPECT_EQ(NameText::mark(u'a'), QString());
    EXPECT_EQ(NameText::mark(QChar(0x05E9)), QString());
    // Cut to a width, the text cut is the one shown.
    const QFontMetricsF metrics(QApplication::font());
    const QString cut = ControlStyle::elided(QStringLiteral("mid\ndle-") + QString(60, u'x'), metrics, Qt::ElideMiddle, 80);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("mid␤"))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), 80);
}

// Where a name stands in a longer text, the text reads in its order on
// the line the views draw (left to right): an override in the name turns
// nothing around, and a name ending in right-to-left letters keeps the text
// after it (a size after the treemap tile's name, the next folder of a path)
// after it.
TEST(NameLabels, ANameNeverReordersTheTextAroundIt)
{
    const QFont font = ControlStyle::font(13);
    // Where the glyphs of `text`'s characters from `from`, `length` of them, are drawn.
    const auto drawnBox = [&](const QString& text, qsizetype from, qsizetype length) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine().setLineWidth(100000);
        layout.endLayout();
        QRectF box;
        for (const QGlyphRun& run : layout.glyphRuns(int(from), int(length)))
            box = box.united(run.boundingRect());
        return box;
    };
    // Whether `first` is drawn wholly left of `second` (its next occurrence, else its first) in `text`.
    const auto readsBefore = [&](const QString& text, const QString& first, const QString& second) {
        const qsizetype a = text.indexOf(first);
        qsizetype b = text.indexOf(second, a + first.size());
        if (b < 0)
            b = text.indexOf(second);
        if (a < 0 || b < 0) {
            ADD_FAILURE() << shown(text) << " lacks " << shown(first) << " or " << shown(second);
            return false;
        }
        const QRectF left = drawnBox(text, a, first.size());
        const QRectF right = drawnBox(text, b, second.size());
        EXPECT_FALSE(left.isEmpty() || right.isEmpty()) << shown(text);
        return left.right() <= right.left() + 0.5;
    };

    const SpaceNode hebrew(QStringLiteral("שלום 2"), false, false, nullptr);
    const QString treemap = SpacePanel::helpText(&hebrew, 3'100'000, true);
    EXPECT_TRUE(readsBefore(treemap, QStringLiteral("2"), QStringLiteral("3.1 MB"))) << shown(treemap);
    EXPECT_TRUE(readsBefore(treemap, QStringLiteral("שלום"), QStringLiteral("·"))) << shown(treemap);

    const QString path = ControlStyle::singleLine(QStringLiteral("/home/שלום/עולם/x.txt"));
    EXPECT_TRUE(readsBefore(path, QStringLiteral("שלום"), QStringLiteral("עולם"))) << shown(path);

    const QString moved = QStringLiteral("Moved “") + ControlStyle::singleLine(QStringLiteral("photo\u202Egpj.exe"))
        + QStringLiteral("” to Trash");
    EXPECT_TRUE(readsBefore(moved, QStringLiteral("gpj"), QStringLiteral("exe"))) << shown(moved);
    EXPECT_TRUE(readsBefore(moved, QStringLiteral("exe"), QStringLiteral("to Trash"))) << shown(moved);
    const QString isolated = QStringLiteral("“") + ControlStyle::singleLine(QStringLiteral("a\u20671 2\u2069")) + QStringLiteral("” 3 items");
    EXPECT_TRUE(readsBefore(isolated, QStringLiteral("1"), QStringLiteral("2"))) << shown(isolated);

    // A name alone draws as it always did: its own letters keep their order.
    const QString alone = ControlStyle::singleLine(QStringLiteral("שלום.txt"));
    EXPECT_EQ(alone, QStringLiteral("שלום.txt"));
    EXPECT_TRUE(readsBefore(alone, QStringLiteral("ם"), QStringLiteral("ש")));
}

TEST(NameLabels, FileListCellsShowTheBreaksTheNameHolds)
{
    for (const QString& name : oddNames()) {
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
    for (const QString& name : oddNames()) {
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
    for (const QString& name : oddNames()) {
        QFile file(tree.path(QStringLiteral("F")) + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    WindowState window(tree.path(QStringLiteral("F")));
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    PreviewPanel panel(window);
    panel.resize(460, 600);
    panel.show();
    for (const QString& name : oddNames()) {
        const QString url = tree.path(QStringLiteral("F")) + u'/' + name;
        pane->setSelection({url});
        pane->setCursor(url);
        ASSERT_TRUE(waitUntil([&] { return panel.titleLabel()->toolTip() == ControlStyle::singleLine(name); }))
            << name.toStdString();
        EXPECT_EQ(panel.titleLabel()->text(), ControlStyle::singleLine(name));
        EXPECT_EQ(drawnWhole(*panel.titleLabel()), QStringList{ControlStyle::singleLine(name)}) << name.toStdString();
    }
}

// Texts built around a name, for dialogs, tooltips and fields, hold the name
// with its breaks as symbols and no raw break: the window title's, the
// treemap tile's help, the Move to… field's hint, a sync's question, the
// New Tag question, and failures of opening, moving, trashing, rewriting,
// reading a folder and converting.
TEST(NameLabels, TextsAroundANameShowItsBreaks)
{
    PaletteState palette;
    const struct {
        const char* place;
        std::function<QString(const QString& path)> text;
    } places[] = {
        {"treemap help", [](const QString& path) {
             const SpaceNode node(Paths::fileName(path), false, false, nullptr);
             return SpacePanel::helpText(&node, 3'100'000, true);
         }},
        {"move to hint", [&](const QString& path) {
             palette.setDestination(PaletteState::Destination{{path}, TransferMode::move});
             return palette.placeholder();
         }},
        {"copy to hint", [&](const QString& path) {
             palette.setDestination(PaletteState::Destination{{path}, TransferMode::copy});
             return palette.placeholder();
         }},
        {"sync question", [](const QString& path) {
             return ComparePanel::syncTitle({FolderDiff::SyncMode::Kind::mirror, true}, path, path);
         }},
        {"new tag", [](const QString& path) { return FinderTags::newTagMessage({path}); }},
        {"open failure", [](const QString& path) { return XdgOpenLauncher::messageForExitCode(2, path); }},
        {"opener's status", [](const QString& path) { return XdgOpenLauncher::messageForExitCode(9, path); }},
        {"folder failure", [](const QString& path) { return DirectoryLoader::messageForError(ENOENT, path); }},
        {"move failure", [](const QString& path) { return FileSystem::moveError(EEXIST, path, path + QStringLiteral("/x")).message; }},
        {"trash failure", [](const QString& path) { return Trash::info(path).error().message; }},
        {"rewrite failure", [](const QString& path) {
             return FileRewriter::replaceContents(path, "x").error().message;
         }},
        {"conversion failure", [](const QString& path) { return ImageConverter::Failure{Paths::fileName(path)}.message(); }},
    };
    TempTree tree;
    for (const QString& name : oddNames()) {
        const QString path = tree.path(name);
        for (const auto& place : places) {
            const QString text = place.text(path);
            EXPECT_FALSE(holdsRawControl(text)) << place.place << ": " << shown(text);
            EXPECT_TRUE(text.contains(ControlStyle::singleLine(name))) << place.place << ": " << shown(text);
        }
    }
}

// The Move to… field's hint is one line of the field, whole.
TEST(NameLabels, TheMoveToHintIsOneLineOfTheField)
{
    PaletteState palette;
    QLineEdit field;
    field.setFrame(false);
    field.resize(600, 24);
    field.show();
    for (const QString& name : oddNames()) {
        palette.setDestination(PaletteState::Destination{{QStringLiteral("/odd/") + name}, TransferMode::move});
        field.setPlaceholderText(palette.placeholder());
        EXPECT_EQ(drawnWhole(field, field.rect()),
                  QStringList{QStringLiteral("Move “") + ControlStyle::singleLine(name) + QStringLiteral("” to…")})
            << shown(name);
    }
}

// Dialogs built by the actions around a name show it with its breaks as
// symbols, inside their card: the name conflict of Move to… or Copy to…, a
// name taken by a rename, Discard Changes and a broken link's question.
TEST(NameLabels, DialogsShowTheNamesTheyHoldWhole)
{
    TempTree tree{QStringLiteral("src/other.txt\nlinks/\n")};
    const QString destination = tree.path(QStringLiteral("two\nlines"));
    ASSERT_TRUE(QDir().mkpath(destination));
    WindowState window(tree.root());
    Windows::registerWindow(&window);
    const TabState::Pane pane = window.activeTab()->activePane();
    ItemOpener opener;
    // The title and message of the request shown, drawn whole as the window
    // draws them, then answered with Cancel.
    const auto shownDialog = [&](const char* place) {
        SCOPED_TRACE(place);
        if (!waitUntil([&] { return window.dialog() != nullptr; })) {
            ADD_FAILURE() << "no dialog";
            return QString();
        }
        const std::shared_ptr<DialogRequest> request = window.dialog();
        EXPECT_FALSE(holdsRawControl(request->title)) << shown(request->title);
        EXPECT_FALSE(holdsRawControl(request->message.value_or(QString()))) << shown(request->message.value_or(QString()));
        DialogView view(request);
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
        // Wrapped between words, or inside a path too long for a line: every letter is drawn.
        const QString text = request->title + u' ' + request->message.value_or(QString());
        const QString drawn = drawnWhole(view, view.cardRect()).join(QString()).remove(u' ');
        EXPECT_TRUE(drawn.contains(QString(text).remove(u' '))) << shown(drawn);
        request->answer(0, {});
        EXPECT_TRUE(waitUntil([&] { return window.dialog() == nullptr; }));
        return text;
    };
    for (const QString& name : oddNames()) {
        SCOPED_TRACE(shown(name));
        const QString line = ControlStyle::singleLine(name);
        for (const QString& folder : {tree.path(QStringLiteral("src")), destination})
            writeFile(folder + u'/' + name, "x");

        QCoro::Task<QList<FileOperations::Move>> moving =
            FileOperations::shared().transfer({tree.path(QStringLiteral("src/")) + name}, destination, TransferMode::move, nullptr);
        EXPECT_TRUE(shownDialog("conflict").contains(QStringLiteral("“") + line + QStringLiteral("” is already in “two␤lines”")));
        EXPECT_TRUE(waitUntil([&] { return moving.isReady(); }));

        // A rename trims the name it is given: only a name without blanks at its ends is taken as it is.
        if (name.trimmed() == name) {
            QCoro::Task<std::optional<QString>> renaming =
                FileOperations::shared().rename(tree.path(QStringLiteral("src/other.txt")), name, nullptr);
            EXPECT_TRUE(shownDialog("taken name").contains(QStringLiteral("“") + line + QStringLiteral("” already exists in this folder.")));
            EXPECT_FALSE(QCoro::waitFor(std::move(renaming)));
        }

        GitActions::discard({{name, RepoStatus::Change::modified, false, true}}, tree.root(), nullptr);
        EXPECT_TRUE(shownDialog("discard").contains(QStringLiteral("Discard changes to “") + line + QStringLiteral("”?")));

        const QString link = tree.path(QStringLiteral("links/")) + name;
        ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("gone/")) + name, link));
        opener.open(*pane, {FileItem(link)});
        const QString broken = shownDialog("broken link");
        EXPECT_TRUE(broken.contains(QStringLiteral("“") + line + QStringLiteral("” is a broken link"))) << shown(broken);
        EXPECT_TRUE(broken.contains(QStringLiteral("/gone/") + line + QStringLiteral(", which"))) << shown(broken);
    }
    Windows::unregisterWindow(&window);
}

// "Mentioned in" and "Not linked" chips show each note's whole name on one
// line, at their own width in their sideways-scrolling strip however narrow
// the footer; their tooltip, the note's path, holds the name on one line too,
// and so does the note's name beside an open task.
TEST(NameLabels, NoteChipsShowTheWholeNameOnOneLine)
{
    ManualDelays delays;
    TempTree tree{QStringLiteral("F/\nF/file.txt\n")};
    WindowState window(tree.path(QStringLiteral("F")));
    QStringList notes;
    QList<NoteTask> tasks;
    for (const QString& name : oddNames()) {
        notes << tree.path(QStringLiteral("notes/")) + name + QStringLiteral(".md");
        if (tasks.size() < MentionedIn::shownTasks)
            tasks.append({notes.last(), 1, QStringLiteral("Call"), false, {}});
    }
    MentionedIn footer(window, iconEntry(tree.path(QStringLiteral("F/file.txt")), FileCategory::other));
    footer.resize(320, 400);
    footer.show();
    footer.setReferences({notes, tasks, notes});
    QApplication::processEvents();
    ASSERT_EQ(footer.taskRows().size(), tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QString name = oddNames().at(i);
        EXPECT_TRUE(drawnWhole(*footer.taskRows().at(i)).contains(ControlStyle::singleLine(name))) << shown(name);
    }
    const QList<NoteChip*> chips = footer.mentionedChips() + footer.unlinkedChips();
    ASSERT_EQ(chips.size(), 2 * notes.size());
    for (NoteChip* chip : chips) {
        const QString name = Paths::fileName(chip->note()).chopped(3);
        SCOPED_TRACE(shown(name));
        HoverButton* button = chip->chipButton();
        EXPECT_EQ(button->width(), button->sizeHint().width());
        EXPECT_EQ(drawnWhole(*button, button->rect()), QStringList{ControlStyle::singleLine(name)});
        EXPECT_FALSE(holdsRawControl(button->toolTip())) << shown(button->toolTip());
        EXPECT_TRUE(button->toolTip().endsWith(ControlStyle::singleLine(name) + QStringLiteral(".md")));
    }
}

// A tooltip that shows a name keeps it on the bubble's one line (the bubble
// of `tollinTooltip`: gallery cards, calendar chips, folder chevrons), and the
// platform's tooltips of grid tiles and sidebar rows hold it on one line too.
TEST(NameLabels, TooltipsShowANameOnOneLine)
{
    QWidget view;
    view.resize(120, 30);
    view.show();
    for (const QString& name : oddNames()) {
        SCOPED_TRACE(shown(name));
        const QString line = ControlStyle::singleLine(name);
        TooltipModifier* tooltip = tollinTooltip(&view, name);
        tooltip->show(name, &view);
        TooltipBubble* bubble = tooltip->bubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->text(), line);
        EXPECT_EQ(bubble->height(), 24);
        EXPECT_EQ(drawnWhole(*bubble, QRectF(bubble->rect()).adjusted(9, 0, -9, 0)), QStringList{line});
        tooltip->hide();

        const FileItem item = iconEntry(QStringLiteral("/odd/") + name, FileCategory::other);
        GridTile tile({.item = item, .iconSize = 72, .width = 108});
        EXPECT_EQ(tile.toolTip(), line);
        SidebarRow row(Place(name, QStringLiteral("/odd/") + name, QStringLiteral("folder")), [] { return false; }, {}, {});
        EXPECT_EQ(row.toolTip(), QStringLiteral("/odd/") + line);
    }
}
