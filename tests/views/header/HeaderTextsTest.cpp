// The pane header's and the selection bar's texts, lists and menu contents,
// computed without drawing anything.
#include "records/FileItem.h"
#include "views/header/BranchChip.h"
#include "views/header/Breadcrumbs.h"
#include "views/header/ChipMenu.h"
#include "views/header/ListingTitle.h"
#include "views/header/NewMenu.h"
#include "views/header/OpenWithItems.h"
#include "views/header/PaneHeaderControls.h"
#include "views/header/PaneSummary.h"
#include "views/header/PathField.h"
#include "views/header/SearchBar.h"
#include "views/header/SelectionBar.h"
#include "views/header/SelectionMoreMenu.h"

#include "TreeBuilder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Case = Listing::Kind::Case;

// Each row pairs a summary with its exact text, so the order of the parts and the separators
// between them are checked too.
TEST(PaneSummaryText, FollowsListingFilterSelectionAndRemarks)
{
    struct Row {
        PaneSummary summary;
        const char* text;
    };
    // The other fields keep their defaults, which stand for a plain folder listing without
    // selection or remarks.
    const auto folder = [](qsizetype shown, qsizetype loaded) {
        PaneSummary summary;
        summary.shown = shown;
        summary.loaded = loaded;
        return summary;
    };
    PaneSummary filtered = folder(3, 42);
    // Being filtered turns the count into "shown of loaded", here "3 of 42".
    filtered.isFiltered = true;
    PaneSummary selected = folder(42, 42);
    selected.selected = 2;
    // Comes out as 1.2 MB whether a megabyte is counted as 1,000,000 bytes (1.23) or 1,048,576
    // bytes (1.18).
    selected.selectedBytes = 1'234'567;
    PaneSummary folders = folder(5, 5);
    folders.selected = 2; // folders: no size
    PaneSummary searching;
    searching.listing = Case::search;
    // Nothing has been found yet, but a running search says "Searching…" rather than "0 results".
    searching.isLoading = true;
    PaneSummary nothingFound;
    nothingFound.listing = Case::search;
    PaneSummary oneTagged;
    // Tag listings count results, as searches do; folders count items.
    oneTagged.listing = Case::tag;
    oneTagged.shown = 1;
    PaneSummary hidden = folder(42, 42);
    hidden.showHidden = true;
    PaneSummary thisMac = folder(3, 3);
    // This listing has a fixed text: the count, selection and hidden remark set here must all be
    // left out.
    thisMac.listing = Case::thisMac;
    thisMac.selected = 1;
    thisMac.showHidden = true;
    PaneSummary ignored = folder(1, 1);
    // With both remarks set, the one about hidden files comes before the one about git-ignored
    // files.
    ignored.gitIgnoredHidden = true;
    ignored.showHidden = true;
    const QList<Row> rows{
        {folder(42, 42), "42 items"},
        {folder(0, 0), "0 items"},
        {folder(1, 1), "1 items"},
        {filtered, "3 of 42"},
        {selected, "2 selected (1.2 MB) · 42 items"},
        {folders, "2 selected · 5 items"},
        {searching, "Searching…"},
        {nothingFound, "0 results"},
        {oneTagged, "1 result"},
        {hidden, "42 items · hidden shown"},
        {thisMac, "Drives and storage"},
        {ignored, "1 items · hidden shown · git-ignored hidden"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.summary.text(), QString::fromUtf8(row.text));
}

// The chain starts at the home folder for paths in it and at the root for all others. Both static
// functions take the home path as an argument, so the real one plays no part.
TEST(BreadcrumbChain, RunsFromHomeOrRoot)
{
    const QString home = QStringLiteral("/home/ann");
    // Home and the root are each a chain of one; home does not list the folders above it.
    EXPECT_EQ(Breadcrumbs::ancestors(home, home), QStringList{home});
    EXPECT_EQ(Breadcrumbs::ancestors(QStringLiteral("/"), home), QStringList{QStringLiteral("/")});
    EXPECT_EQ(Breadcrumbs::ancestors(QStringLiteral("/home/ann/Documents/Projects"), home),
              (QStringList{home, QStringLiteral("/home/ann/Documents"), QStringLiteral("/home/ann/Documents/Projects")}));
    // The trailing slash must not add an empty last crumb.
    EXPECT_EQ(Breadcrumbs::ancestors(QStringLiteral("/usr/share/doc/"), home),
              (QStringList{QStringLiteral("/"), QStringLiteral("/usr"), QStringLiteral("/usr/share"),
                           QStringLiteral("/usr/share/doc")}));
    // The four are "/", "/media", "/media/Backup" and "/media/Backup/Photos".
    EXPECT_EQ(Breadcrumbs::ancestors(QStringLiteral("/media/Backup/Photos"), home).size(), 4);
    // A sibling of the home folder whose name only begins like it is outside it.
    EXPECT_EQ(Breadcrumbs::ancestors(QStringLiteral("/home/anna"), home).first(), QStringLiteral("/"));

    EXPECT_EQ(Breadcrumbs::displayName(home, home), QStringLiteral("~"));
    // The root has no last path part to use as a name, so only the presence of some name is
    // checked.
    EXPECT_FALSE(Breadcrumbs::displayName(QStringLiteral("/"), home).isEmpty());
    // ".d" is part of a folder's name and must not be cut off like a file extension.
    EXPECT_EQ(Breadcrumbs::displayName(QStringLiteral("/home/ann/My Files.d"), home), QStringLiteral("My Files.d"));
    // The tooltip uses the last path part, and the root, which has none, appears as "/".
    EXPECT_EQ(FolderChevron::tooltip(QStringLiteral("/")), QStringLiteral("Folders in /"));
    EXPECT_EQ(FolderChevron::tooltip(QStringLiteral("/usr/share")), QStringLiteral("Folders in share"));
}

// A small tree with its own home folder, so that "~" does not depend on the account running the
// tests.
class PathFieldRules : public ::testing::Test {
protected:
    // The names are chosen for the completion rules: "Documents" and "Downloads" share a
    // beginning, ".config" is hidden, notes.txt is a file and "a b" contains a space.
    TempTree tree{QStringLiteral("home/Documents/\nhome/Downloads/\nhome/.config/\nhome/notes.txt\n"
                                 "home/Documents/Projects/\nhome/Documents/Projects/plan.md\n"
                                 "home/Documents/Zeta/\n\"work/a b/\"\nwork/x.txt")};
    // Has to follow the tree, since its initializer asks the tree for the path.
    QString home = tree.path(QStringLiteral("home"));
};

// absolute() works on the text alone: it trims, expands the tilde and puts relative input behind
// the pane's folder, without asking whether the result exists.
TEST_F(PathFieldRules, AbsoluteExpandsTildeTrimsAndResolvesAgainstThePane)
{
    const QString pane = tree.path(QStringLiteral("work"));
    EXPECT_EQ(PathField::absolute(QStringLiteral(" ~ "), pane, home), home);
    EXPECT_EQ(PathField::absolute(QStringLiteral("~/Documents"), pane, home), home + QStringLiteral("/Documents"));
    EXPECT_EQ(PathField::absolute(QStringLiteral("\t/usr "), pane, home), QStringLiteral("/usr"));
    // Only the ends are trimmed; the space inside the name stays.
    EXPECT_EQ(PathField::absolute(QStringLiteral("a b"), pane, home), pane + QStringLiteral("/a b"));
    // ".." is kept as typed here, while target() below returns a path with it resolved.
    EXPECT_EQ(PathField::absolute(QStringLiteral("../home"), pane, home), pane + QStringLiteral("/../home"));
    // Empty input means the pane's own folder.
    EXPECT_EQ(PathField::absolute(QString(), pane, home), pane);
    // The tilde stands for home only when alone or followed by a slash; "~user" is an ordinary
    // relative name.
    EXPECT_EQ(PathField::absolute(QStringLiteral("~user/x"), pane, home), pane + QStringLiteral("/~user/x"));
}

// Completion ignores case, takes the first match in name order and ends it with a slash, so that
// the next Tab goes one level deeper.
TEST_F(PathFieldRules, TabCompletesToTheFirstMatchingSubfolder)
{
    const QString pane = tree.path(QStringLiteral("work"));
    struct Row {
        QString typed;
        // nullopt means there is nothing to complete.
        std::optional<QString> completed;
    };
    // A typed "~/" stays in the result, whereas relative input such as "a" comes back as a full
    // path. "~/" alone gives Documents: ".config" is hidden and skipped, and Documents comes
    // before Downloads.
    const QList<Row> rows{
        {QStringLiteral("~"), QStringLiteral("~/")},
        {QStringLiteral("~/doc"), QStringLiteral("~/Documents/")},
        {QStringLiteral("~/DO"), QStringLiteral("~/Documents/")},
        {QStringLiteral("~/dow"), QStringLiteral("~/Downloads/")},
        {QStringLiteral("~/"), QStringLiteral("~/Documents/")},
        {QStringLiteral("~/Documents/"), QStringLiteral("~/Documents/Projects/")},
        {QStringLiteral("~/Documents/Projects/"), std::nullopt}, // no subfolders
        {QStringLiteral("~/.co"), QStringLiteral("~/.config/")},
        {QStringLiteral("~/c"), std::nullopt},       // hidden only with a leading dot
        {QStringLiteral("~/notes"), std::nullopt},   // files are not offered
        {QStringLiteral("a"), pane + QStringLiteral("/a b/")},
        {QStringLiteral("/nowhere/x"), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PathField::completion(row.typed, pane, home), row.completed) << row.typed.toStdString();
    // This reads the machine's real root, whose folders are not known in advance, so only the
    // shape is checked: a slash, a name and a slash. The size check rules out "//".
    const std::optional<QString> root = PathField::completion(QStringLiteral("/"), pane, home);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->startsWith(u'/') && root->endsWith(u'/') && root->size() > 2);
}

// target() does look at the disk: it tells a folder, a file in the pane's folder, a file elsewhere
// and a missing path apart.
TEST_F(PathFieldRules, ReturnTargetsFoldersFilesAndNothing)
{
    const QString work = tree.path(QStringLiteral("work"));
    using Kind = PathField::Target::Kind;
    EXPECT_EQ(PathField::target(QStringLiteral("~/nothing"), work, home).kind, Kind::missing);
    // Covers trimming, the tilde and ".." in one go: Projects/../Zeta has to come out as
    // Documents/Zeta.
    const PathField::Target folder = PathField::target(QStringLiteral("  ~/Documents/Projects/../Zeta  "), work, home);
    EXPECT_EQ(folder.kind, Kind::folder);
    EXPECT_EQ(folder.url, home + QStringLiteral("/Documents/Zeta"));
    const PathField::Target here = PathField::target(QStringLiteral("x.txt"), work, home);
    // x.txt lies directly in the pane's folder, so no other folder has to be opened to show it.
    EXPECT_EQ(here.kind, Kind::fileHere);
    EXPECT_EQ(here.url, work + QStringLiteral("/x.txt"));
    const PathField::Target elsewhere = PathField::target(QStringLiteral("~/notes.txt"), work, home);
    EXPECT_EQ(elsewhere.kind, Kind::fileElsewhere);
    // For a file elsewhere, the target also names the folder that holds it.
    EXPECT_EQ(elsewhere.folder, home);
    // Empty input resolves to the pane's folder, so it is a folder and not a missing path.
    EXPECT_EQ(PathField::target(QString(), work, home).kind, Kind::folder);
}

TEST(HeaderLabels, ListingTitlesScopesViewModesAndNewRows)
{
    SearchQuery query;
    // The spaces and the star belong to the query, but the title shows just “report”.
    query.text = QStringLiteral(" report* ");
    const QList<std::tuple<Listing, const char*, const char*>> listings{
        {Listing{Listing::Kind::search(query)}, "magnifyingglass", "“report”"},
        {Listing{Listing::Kind::tag(QStringLiteral("Red"))}, "tag", "Red"},
        {Listing{Listing::Kind::recents()}, "clock.arrow.circlepath", "Recents"},
        {Listing{Listing::Kind::trash()}, "trash", "Trash"},
        {Listing{Listing::Kind::screenshots()}, "camera.viewfinder", "Screenshots"},
        {Listing{Listing::Kind::thisMac()}, "desktopcomputer", "This Computer"},
    };
    for (const auto& [listing, symbol, title] : listings) {
        // The expected texts are UTF-8 literals, and some hold curly quotes, so they are converted
        // explicitly.
        EXPECT_EQ(ListingTitle::symbol(listing), QString::fromUtf8(symbol));
        EXPECT_EQ(ListingTitle::title(listing), QString::fromUtf8(title));
    }

    // At the root there is no folder name to show, so the label falls back to the slash.
    EXPECT_EQ(SearchBar::scopeLabel(SearchQuery::Scope::below, QStringLiteral("/")), QStringLiteral("In /"));
    EXPECT_EQ(SearchBar::scopeLabel(SearchQuery::Scope::below, QStringLiteral("/home/ann/Music")), QStringLiteral("In Music"));
    // The whole-computer scope ignores the folder passed in.
    EXPECT_EQ(SearchBar::scopeLabel(SearchQuery::Scope::mac, QStringLiteral("/")), QStringLiteral("This Computer"));
    EXPECT_EQ(SearchBar::scopeHelp(SearchQuery::Scope::mac), QStringLiteral("Search the whole computer"));
    // The "here" scope narrows the listing already shown, so its wording and symbol speak of
    // filtering, not searching.
    EXPECT_EQ(SearchBar::placeholder(SearchQuery::Scope::here), QStringLiteral("Filter this folder"));
    EXPECT_EQ(SearchBar::placeholder(SearchQuery::Scope::mac), QStringLiteral("Search names and contents"));
    EXPECT_EQ(SearchBar::fieldSymbol(SearchQuery::Scope::here), QStringLiteral("line.3.horizontal.decrease"));
    EXPECT_EQ(SearchBar::fieldSymbol(SearchQuery::Scope::below), QStringLiteral("magnifyingglass"));

    EXPECT_EQ(ViewModePicker::choices[0].help(), QStringLiteral("Grid (Ctrl+1)"));
    // The shortcut number is the position plus one, so reordering the choices would also move the
    // shortcuts.
    EXPECT_EQ(ViewModePicker::choices[3].help(), QStringLiteral("Table (Ctrl+4)"));

    // The flag affects only the last row, which is disabled without it but still listed, so the
    // menu keeps its layout.
    const QList<NewMenu::Row> withFiles = NewMenu::rows(true);
    ASSERT_EQ(withFiles.size(), 4);
    EXPECT_EQ(withFiles[0].title, QStringLiteral("New Folder"));
    EXPECT_EQ(withFiles[0].shortcut, QStringLiteral("Ctrl+Shift+N"));
    EXPECT_EQ(withFiles[2].title, QStringLiteral("New Note"));
    EXPECT_TRUE(withFiles[3].isEnabled);
    const QList<NewMenu::Row> without = NewMenu::rows(false);
    EXPECT_FALSE(without[3].isEnabled);
    EXPECT_TRUE(without[0].isEnabled && without[1].isEnabled && without[2].isEnabled);
}

// A current index decides the check mark when there is one; otherwise the label equal to the
// button's title gets it.
TEST(ChipMenuChecks, FollowTheCurrentValueElseTheTitle)
{
    const QStringList labels{QStringLiteral("Any kind"), QStringLiteral("Images"), QStringLiteral("PDFs")};
    EXPECT_EQ(ChipMenuButton::checks(QStringLiteral("Images"), labels, std::nullopt), (QList<bool>{false, true, false}));
    // A title that matches no label leaves every entry unchecked.
    EXPECT_EQ(ChipMenuButton::checks(QStringLiteral("Nothing"), labels, std::nullopt), (QList<bool>{false, false, false}));
    // The index 2 wins although the title "Images" would match entry 1.
    EXPECT_EQ(ChipMenuButton::checks(QStringLiteral("Images"), labels, qsizetype(2)), (QList<bool>{false, false, true}));
}

TEST(BranchChipParts, ShowOnlyWhatTheStatusHolds)
{
    using Kind = BranchChip::Part::Kind;
    // Nothing but a branch is set: counts of zero and a missing operation give no part at all.
    RepoStatus clean;
    clean.branch = QStringLiteral("main");
    EXPECT_EQ(BranchChip::parts(clean), (QList<BranchChip::Part>{{Kind::branch, QStringLiteral("main")}}));
    // No branch name is set, which reads as "detached" instead of an empty chip.
    RepoStatus detached;
    EXPECT_EQ(BranchChip::parts(detached).first().text, QStringLiteral("detached"));
    RepoStatus busy = clean;
    busy.operation = QStringLiteral("Rebasing");
    busy.ahead = 2;
    busy.behind = 1;
    // An untracked file counts as changed, just like an edited one.
    busy.files = {RepoStatus::File{QStringLiteral("a"), RepoStatus::Change::untracked}};
    // Also fixes the order of the parts: branch, operation, ahead, behind, changed.
    EXPECT_EQ(BranchChip::parts(busy), (QList<BranchChip::Part>{{Kind::branch, QStringLiteral("main")},
                                                               {Kind::operation, QStringLiteral("Rebasing")},
                                                               {Kind::ahead, QStringLiteral("↑2")},
                                                               {Kind::behind, QStringLiteral("↓1")},
                                                               {Kind::changed, QStringLiteral("· 1 changed")}}));
    RepoStatus behindOnly = clean;
    behindOnly.behind = 3;
    // Without changed files, the behind count is the last part; the ahead count of zero leaves no
    // "↑0".
    EXPECT_EQ(BranchChip::parts(behindOnly).last(), (BranchChip::Part{Kind::behind, QStringLiteral("↓3")}));
    // A busy text replaces the whole help text; nullopt brings back the hint with the shortcut.
    EXPECT_EQ(BranchChip::help(QStringLiteral("Pulling…")), QStringLiteral("Pulling…"));
    EXPECT_EQ(BranchChip::help(std::nullopt),
              QStringLiteral("Review Changes (Ctrl+Shift+U); right-click to pull, push or switch branch"));
}

// The category is set by hand and not worked out from the name, so a test can pair any extension
// with any category. The path is made up; no such file has to exist.
FileItem moreItem(const QString& name, FileCategory category, bool isFolder = false)
{
    FileItem item;
    item.url = QStringLiteral("/s/") + name;
    item.name = name;
    item.category = category;
    item.isFolder = isFolder;
    return item;
}

// One item is named, while any other number, zero included, is counted.
TEST(SelectionBarTexts, NameOrCountAndRename)
{
    const FileItem a = moreItem(QStringLiteral("a.txt"), FileCategory::text);
    EXPECT_EQ(SelectionBar::countText({a}), QStringLiteral("a.txt"));
    EXPECT_EQ(SelectionBar::countText({a, a, a}), QStringLiteral("3 selected"));
    EXPECT_EQ(SelectionBar::countText({}), QStringLiteral("0 selected"));
    EXPECT_EQ(SelectionBar::renameTitle({a}), QStringLiteral("Rename"));
    EXPECT_EQ(SelectionBar::renameHelp({a}), QStringLiteral("Rename (F2)"));
    // The ellipsis marks every case but a single item; only that one is renamed under the plain
    // title.
    EXPECT_EQ(SelectionBar::renameTitle({}), QStringLiteral("Rename…"));
    EXPECT_EQ(SelectionBar::renameHelp({a, a, a}), QStringLiteral("Rename all 3 (F2)"));
}

TEST(SelectionMoreMenuEntries, LeaveOutWhatDoesNotApply)
{
    using E = SelectionMoreMenu::Entry;
    const FileItem file = moreItem(QStringLiteral("a.txt"), FileCategory::text);
    const FileItem folder = moreItem(QStringLiteral("d"), FileCategory::folder, true);
    // Upper-case extensions are used here and for the PDF, so that matching which depends on case
    // would fail.
    const FileItem png = moreItem(QStringLiteral("p.PNG"), FileCategory::image);
    const FileItem jpg = moreItem(QStringLiteral("q.jpg"), FileCategory::image);
    const FileItem pdf = moreItem(QStringLiteral("d.PDF"), FileCategory::pdf);
    const FileItem svg = moreItem(QStringLiteral("s.svg"), FileCategory::image);
    const auto has = [](const QList<FileItem>& items, E entry) {
        return SelectionMoreMenu::entries(items).contains(entry);
    };
    // Compare needs exactly two items of the same sort, both folders or both files.
    EXPECT_TRUE(has({folder, folder}, E::compare));
    EXPECT_TRUE(has({file, file}, E::compare));
    EXPECT_FALSE(has({folder, file}, E::compare));
    EXPECT_FALSE(has({file, file, file}, E::compare));
    // "Copy as" is for one file: a folder or a second file removes it.
    EXPECT_TRUE(has({file}, E::copyAs));
    EXPECT_FALSE(has({folder}, E::copyAs));
    EXPECT_FALSE(has({file, file}, E::copyAs));

    using S = SelectionMoreMenu::ImageSection;
    // Plain images get the image menu; PDFs, alone or with such images, get the mixed section; an
    // item that fits neither removes both.
    EXPECT_EQ(SelectionMoreMenu::imageSection({png, jpg}), S::imageMenu);
    // An empty selection counts as images only, which is why imageMenu turns up in the empty list
    // compared further down.
    EXPECT_EQ(SelectionMoreMenu::imageSection({}), S::imageMenu);
    EXPECT_EQ(SelectionMoreMenu::imageSection({pdf}), S::mixed);
    EXPECT_EQ(SelectionMoreMenu::imageSection({pdf, png}), S::mixed);
    // The SVG has the image category, yet next to a PDF it leaves no section: the category alone
    // does not decide.
    EXPECT_EQ(SelectionMoreMenu::imageSection({pdf, svg}), S::none);
    EXPECT_EQ(SelectionMoreMenu::imageSection({pdf, file}), S::none);
    EXPECT_EQ(SelectionMoreMenu::imageSection({pdf, folder}), S::none);
    EXPECT_EQ(SelectionMoreMenu::imageSection({png, file}), S::none);
    // A lone PDF has nothing to be combined with, but its other PDF entries stay.
    EXPECT_FALSE(has({pdf}, E::combineIntoPDF));
    EXPECT_TRUE(has({pdf}, E::makeImageSets) && has({pdf}, E::copyText));
    EXPECT_TRUE(has({pdf, png}, E::combineIntoPDF));
    // The mixed section takes the place of the image menu; the two do not appear together.
    EXPECT_FALSE(has({pdf, png}, E::imageMenu));

    FileItem cloudy = file;
    // One cloud item among ordinary ones is enough to bring in the download entries.
    cloudy.cloud = FileItem::CloudState::downloaded;
    const QList<E> withCloud = SelectionMoreMenu::entries({file, cloudy});
    // The last three entries are the divider and the two cloud commands, in that order.
    EXPECT_EQ(withCloud.mid(withCloud.size() - 3), (QList<E>{E::divider, E::downloadNow, E::removeDownload}));
    // Without a cloud item the divider goes as well, so the menu does not end in a stray line.
    EXPECT_EQ(SelectionMoreMenu::entries({file}).last(), E::copyAs);
    // With nothing selected, the entries that need a certain selection, such as compare and
    // copyAs, are missing.
    EXPECT_EQ(SelectionMoreMenu::entries({}),
              (QList<E>{E::openWith, E::quickLook, E::getInfo, E::tags, E::divider, E::duplicate, E::cut, E::copy,
                        E::imageMenu, E::compress, E::airDrop, E::copyPath}));
    EXPECT_EQ(SelectionMoreMenu::title(E::airDrop), QStringLiteral("AirDrop\u2026"));
    EXPECT_EQ(SelectionMoreMenu::keys(E::copyPath), QStringLiteral("Ctrl+Alt+C"));
}

TEST(SelectionMoreMenuEntries, EachShowsATitleAndASymbol)
{
    // An entry whose command the catalog does not hold would have neither, and would be left out.
    using E = SelectionMoreMenu::Entry;
    // Walks the enum by number and so relies on openWith and removeDownload being its first and
    // last values. A new entry placed outside that range would not be checked.
    for (int raw = int(E::openWith); raw <= int(E::removeDownload); ++raw) {
        // The divider is the one entry not expected to have a title or a symbol.
        if (E(raw) == E::divider)
            continue;
        // The number is printed on failure, because the empty title could not say which entry it
        // was.
        EXPECT_FALSE(SelectionMoreMenu::title(E(raw)).isEmpty()) << raw;
        EXPECT_FALSE(SelectionMoreMenu::symbol(E(raw)).isEmpty()) << raw;
    }
}

// Only the id and the name matter to these tests; the third field stays empty.
DesktopApp openWithApp(const char* id, const char* name)
{
    return {QString::fromUtf8(id), QString::fromUtf8(name), QString()};
}

// The registry is a pair of functions, so the rules can be checked with invented apps instead of
// the installed ones.
TEST(OpenWithApps, DefaultFirstThenCommonAppsByName)
{
    const DesktopApp editor = openWithApp("editor", "Editor");
    const DesktopApp zed = openWithApp("zed", "Zed");
    // Lower case on purpose: the expected order puts "apple" after "Zed", since capitals sort
    // before small letters.
    const DesktopApp apple = openWithApp("apple", "apple");
    const DesktopApp viewer = openWithApp("viewer", "Viewer");
    // Shares its name with the first editor but has another id, so merging apps by name would lose
    // one of them.
    const DesktopApp editorCopy = openWithApp("editor2", "Editor");
    QHash<QString, QList<DesktopApp>> apps{
        {QStringLiteral("/t.txt"), {apple, editor, zed, editorCopy}},
        {QStringLiteral("/p.png"), {viewer, zed, apple}},
        {QStringLiteral("/x.odd"), {}},
        {QStringLiteral("/only.txt"), {editor}},
    };
    QHash<QString, DesktopApp> defaults{{QStringLiteral("/t.txt"), editorCopy}, {QStringLiteral("/only.txt"), editor}};
    OpenWithItems::Registry registry;
    // Both functions capture the tables above by reference, so those must outlive the registry.
    registry.appsFor = [&](const QString& path) { return apps.value(path); };
    // A path without an entry gives nullopt, which means no default, rather than an empty app.
    registry.defaultFor = [&](const QString& path) -> std::optional<DesktopApp> {
        if (defaults.contains(path))
            return defaults.value(path);
        return std::nullopt;
    };
    using App = OpenWithItems::App;
    // The default copy comes first; the first-listed copy of the same name stays among the others.
    EXPECT_EQ(OpenWithItems::apps({QStringLiteral("/t.txt")}, registry),
              (QList<App>{{editorCopy, true}, {editor, false}, {zed, false}, {apple, false}}));
    // Only apps that open both, plus the first file's default even though it cannot open pictures.
    EXPECT_EQ(OpenWithItems::apps({QStringLiteral("/t.txt"), QStringLiteral("/p.png")}, registry),
              (QList<App>{{editorCopy, true}, {zed, false}, {apple, false}}));
    // No apps and no default: the result is an empty list.
    EXPECT_EQ(OpenWithItems::apps({QStringLiteral("/x.odd")}, registry), QList<App>{});
    // The default is also among the apps that open the file, but it is listed only once.
    EXPECT_EQ(OpenWithItems::apps({QStringLiteral("/only.txt")}, registry), (QList<App>{{editor, true}}));
    // No app opens both files, yet the first file's default is still offered.
    EXPECT_EQ(OpenWithItems::apps({QStringLiteral("/only.txt"), QStringLiteral("/x.odd")}, registry),
              (QList<App>{{editor, true}}));
    // Without paths there is no first file to take a default from, so nothing is listed.
    EXPECT_EQ(OpenWithItems::apps({}, registry), QList<App>{});
    // The flag that marks the default shows up in the title as "(default)".
    EXPECT_EQ(OpenWithItems::title({editor, true}), QStringLiteral("Editor (default)"));
}

} // namespace
