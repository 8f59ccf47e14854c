#include "model/commands/CommandCatalog.h"
#include "model/commands/CommandObservation.h"
#include "model/git/GitActions.h"
#include "model/git/GitCommands.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/review/ReviewPanels.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "model/window/Workspaces.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/UserDefaults.h"
#include "services/apps/ExternalApps.h"
#include "services/fileops/Shelf.h"
#include "services/help/Guide.h"
#include "services/images/ImageConverter.h"
#include "services/tags/FinderTags.h"
#include "services/themes/ThemeStore.h"
#include "services/toasts/Toasts.h"
#include "support/Symbols.h"
#include "support/concurrency/ThreadPools.h"

#include "GitTestRepo.h"
#include "HeldPool.h"
#include "QtPrinters.h"
#include "PaneTestSupport.h"
#include "SharedState.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// Every command the catalog holds, in the order of `CommandCatalog::all()`.
const char* const catalogIDs[] = {
    "newWindow", "newTab", "newFolder", "newFile", "newNote", "todaysNote", "toggleEditing", "reopenTab", "closeTab", "getInfo", "quickLook", "compare", "rename", "duplicate", "trash",
    "putBack", "compress", "extract", "moveTo", "copyTo", "addToShelf", "copyShelfHere", "moveShelfHere", "clearShelf", "copyToOther", "moveToOther",
    "copyPath", "copyRelativePath", "copyContents", "copyDataURI", "pin", "newSidebarGroup", "showInFinder",
    "openInEditor", "openInTerminal", "tidyUp", "cleanUp", "findDuplicates", "showSpace", "cut", "copy", "copyImage", "paste", "moveHere", "selectAll", "selectNone", "invertSelection", "back", "forward", "up", "open",
    "openInNewTab", "goToPath", "projects", "findInFiles", "thisMac", "recents", "screenshots", "trashFolder", "connectToServer", "view.grid",
    "view.list", "view.columns", "view.table", "biggerIcons", "smallerIcons", "palette", "filter", "dualPane",
    "splitRight", "splitDown", "closePane", "nextPane", "toggleSidebar", "togglePreview", "expandPreview",
    "toggleTerminal", "newTerminal", "reviewChanges", "nextTab", "previousTab", "hiddenFiles", "hideIgnored", "groupByDate",
    "folderSizes", "reload", "customize", "checkForUpdates", "about", "contactSupport", "reportProblem", "guide", "welcome",
    "sort.name", "sort.modified", "sort.size", "sort.kind", "removeBackground", "removeLocation", "removeMetadata", "exportPDF",
    "exportHTML", "imageSets", "copyText", "combinePDF",
};

// The git commands, between the tag commands and the saved searches.
const char* const gitIDs[] = {
    "gitPull", "gitPush", "gitFetch", "gitSwitchBranch", "gitNewBranch", "gitStash", "gitPopStash", "gitHistory",
};

// Installs a stand-in view of the review panel while it lives, as the
// panel's own view does once it exists.
struct ReviewPanelInstalled {
    ReviewPanelInstalled()
    {
        PanelCatalog::setFactory(PanelCatalog::review, [](WindowState&, WindowFocus&, const PanelRequest&, QWidget*) {
            return static_cast<QWidget*>(nullptr);
        });
    }
    ~ReviewPanelInstalled() { PanelCatalog::setFactory(PanelCatalog::review, nullptr); }
};

// The generated picture commands that close the catalog: one conversion per
// format (WebP only with the encoder), one resize per choice.
QStringList generatedImageIDs()
{
    QStringList ids{QStringLiteral("convert.png"), QStringLiteral("convert.jpeg")};
    if (ImageConverter::cwebp())
        ids << QStringLiteral("convert.webp");
    ids << QStringLiteral("convert.avif") << QStringLiteral("convert.heic");
    for (const char* size : {"50%", "25%", "Fit in 2560 px", "Fit in 1920 px", "Fit in 1280 px", "Fit in 800 px"})
        ids << QStringLiteral("resize.") + QString::fromUtf8(size);
    return ids;
}

QStringList idsOf(const QList<AppCommand>& commands)
{
    QStringList ids;
    for (const AppCommand& command : commands)
        ids.append(command.id);
    return ids;
}

// Every command the catalog holds, in the order of `CommandCatalog::all()`:
// the stored runs, then the groups computed from the user's things.
QStringList catalogOrder()
{
    QStringList ids;
    for (const char* id : catalogIDs)
        ids << QString::fromUtf8(id);
    ids += generatedImageIDs();
    ids += idsOf(CommandCatalog::tagCommands());
    for (const char* id : gitIDs)
        ids << QString::fromUtf8(id);
    QStringList learn;
    for (const GuideArticle& article : Guide::articles())
        learn << QStringLiteral("learn.") + article.id;
    return ids + idsOf(CommandCatalog::searchCommands()) + idsOf(CommandCatalog::workspaceCommands())
           + idsOf(CommandCatalog::themeCommands()) + idsOf(CommandCatalog::favorites()) + learn;
}

// The single commands built anew on each read.
const QStringList computedIDs = {QStringLiteral("openInEditor"), QStringLiteral("openInTerminal")};

// The menu bar's shortcuts as docs/keys.md lists them: each title of the
// "Menu bar" table with its key ("View as Grid, List" names "View as List").
QHash<QString, QString> documentedShortcuts()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../docs/keys.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> keys;
    bool inMenuBar = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            inMenuBar = line == QLatin1String("## Menu bar");
        if (!inMenuBar || !line.startsWith(QLatin1String("| ")) || line.startsWith(QLatin1String("|---")))
            continue;
        QStringList cells = line.split(QLatin1String(" | "));
        if (cells.size() != 3)
            continue;
        QString items = cells[1];
        items.remove(QRegularExpression(QStringLiteral(" \\(.*\\)")));
        const QStringList titles = items.split(QLatin1String(", "));
        QString shortcuts = cells[2];
        shortcuts.chop(2); // " |"
        const QStringList shown = shortcuts.split(QLatin1String(", "));
        if (shown.size() != titles.size())
            continue;
        const QString lead = titles.first().left(std::max<qsizetype>(0, titles.first().lastIndexOf(QLatin1Char(' '))));
        for (qsizetype n = 0; n < titles.size(); ++n) {
            const bool whole = n == 0 || lead.isEmpty() || titles[n].contains(QLatin1Char(' '));
            keys.insert(whole ? titles[n] : lead + QLatin1Char(' ') + titles[n], shown[n]);
        }
    }
    return keys;
}

const AppCommand& named(const char* id)
{
    const AppCommand* command = CommandCatalog::command(QString::fromLatin1(id));
    if (!command)
        throw std::runtime_error(std::string("no command ") + id);
    return *command;
}

bool enabled(const char* id, const WindowState& window)
{
    return named(id).isAvailable(window);
}

void run(const char* id, WindowState& window)
{
    named(id).run(window);
}

class CommandCatalogTest : public ::testing::Test {
protected:
    PaneState& pane() { return *window->activeTab()->activePane(); }
    void select(const QString& name) { pane().setSelection({tree.path(name)}); }

    TempTree tree{QStringLiteral("F/\nF/a.txt\nF/b.txt\nF/Sub/\nG/")};
    std::unique_ptr<WindowState> window = std::make_unique<WindowState>(tree.path(QStringLiteral("F")));
};

} // namespace

TEST(CommandCatalogTable, HoldsEveryCommandWithTheShortcutTheKeysPageGives)
{
    const ReviewPanelInstalled review;
    const QList<AppCommand> all = CommandCatalog::all();
    const QHash<QString, QString> documented = documentedShortcuts();
    ASSERT_FALSE(documented.isEmpty());
    const QStringList order = catalogOrder();
    ASSERT_EQ(all.size(), order.size());
    for (qsizetype index = 0; index < all.size(); ++index) {
        const AppCommand& command = all[index];
        SCOPED_TRACE(order[index].toStdString());
        EXPECT_EQ(command.id, order[index]);
        EXPECT_FALSE(command.title.isEmpty());
        // The palette and the menus draw it: a name without an image shows nothing.
        EXPECT_FALSE(Symbols::resourcePath(command.symbol).isEmpty()) << command.symbol.toStdString();
        // A key the menus show is the key the keys page gives, and a command the page gives a key has it.
        EXPECT_EQ(command.shortcut ? command.shortcut->displayString() : QString(), documented.value(command.title))
            << command.title.toStdString();
        EXPECT_TRUE(command.run);
        // The two computed commands are built on each read; every other one is stored once.
        if (computedIDs.contains(command.id) || command.id.startsWith(u"learn.")) {
            EXPECT_EQ(CommandCatalog::command(command.id), nullptr);
        }
    }
    // Every row of every table reaches the catalog once, under an id of its own.
    QStringList stored;
    for (const QList<AppCommand>& table : CommandCatalog::tables())
        stored += idsOf(table);
    for (const QString& id : stored)
        EXPECT_EQ(order.count(id), 1) << id.toStdString();
    QStringList ids = idsOf(all);
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), all.size());
}

TEST(CommandCatalogTable, GroupsKeepTheirMenuOrder)
{
    EXPECT_EQ(idsOf(CommandCatalog::goItems()),
              QStringList({"back", "forward", "up", "open", "openInNewTab", "goToPath", "projects", "findInFiles", "thisMac", "recents", "screenshots",
                           "trashFolder", "connectToServer"}));
    EXPECT_EQ(idsOf(CommandCatalog::viewItems()),
              QStringList({"palette", "filter", "dualPane", "splitRight", "splitDown", "closePane", "nextPane", "toggleSidebar",
                           "togglePreview", "expandPreview", "toggleTerminal", "newTerminal", "reviewChanges", "nextTab",
                           "previousTab", "hiddenFiles", "hideIgnored", "groupByDate", "folderSizes", "reload"}));
    EXPECT_EQ(idsOf(CommandCatalog::viewModeCommands()),
              QStringList({"view.grid", "view.list", "view.columns", "view.table"}));
    EXPECT_EQ(idsOf(CommandCatalog::sortCommands()),
              QStringList({"sort.name", "sort.modified", "sort.size", "sort.kind"}));
    EXPECT_EQ(CommandCatalog::command(u"noSuchCommand"), nullptr);
    const QStringList files = idsOf(CommandCatalog::fileItems());
    EXPECT_EQ(files.mid(files.indexOf(QStringLiteral("moveToOther")) + 1, 4),
              QStringList({"copyPath", "copyRelativePath", "copyContents", "copyDataURI"}));
    EXPECT_EQ(files.mid(files.indexOf(QStringLiteral("newSidebarGroup")) + 1, 3),
              QStringList({"showInFinder", "openInEditor", "openInTerminal"}));
    // Linux has no AirDrop and no cloud stores with per-item downloads.
    for (const char* absent : {"airDrop", "downloadNow", "removeDownload"})
        EXPECT_FALSE(files.contains(QString::fromLatin1(absent))) << absent;

    // The two git commands that open the review panel wait for its view.
    EXPECT_EQ(idsOf(CommandCatalog::gitCommands()),
              QStringList({"gitPull", "gitPush", "gitFetch", "gitNewBranch", "gitStash", "gitPopStash"}));
    EXPECT_FALSE(idsOf(CommandCatalog::all()).contains(QStringLiteral("gitHistory")));
    const ReviewPanelInstalled review;
    EXPECT_EQ(idsOf(CommandCatalog::gitCommands()),
              QStringList({"gitPull", "gitPush", "gitFetch", "gitSwitchBranch", "gitNewBranch", "gitStash",
                           "gitPopStash", "gitHistory"}));
}

namespace {

// Every command id the command reference names, in its order. An id ending in
// "." stands for a family built from the user's things (tags, saved searches,
// workspaces, themes, favourites, guide articles).
const char* const namedIDs[] = {
    "newTab", "newFolder", "newFile", "newNote", "todaysNote", "toggleEditing", "reopenTab", "closeTab", "rename",
    "duplicate", "trash", "copyToOther", "moveToOther", "copyPath", "copyRelativePath", "copyContents", "copyDataURI",
    "showInFinder", "openInEditor", "openInTerminal", "getInfo", "quickLook", "downloadNow", "removeDownload", "moveTo",
    "copyTo", "addToShelf", "copyShelfHere", "moveShelfHere", "clearShelf", "airDrop", "putBack", "compress", "extract",
    "cut", "copy", "paste", "moveHere", "selectAll", "selectNone", "invertSelection", "back", "forward", "up", "open",
    "openInNewTab", "goToPath", "palette", "filter", "projects", "recents", "thisMac", "screenshots", "trashFolder",
    "connectToServer", "dualPane", "splitRight", "splitDown", "closePane", "nextPane", "toggleSidebar", "togglePreview",
    "expandPreview", "toggleTerminal", "newTerminal", "nextTab", "previousTab", "hiddenFiles", "hideIgnored",
    "groupByDate", "folderSizes", "reload", "biggerIcons", "smallerIcons", "view.grid", "view.list", "view.columns",
    "view.table", "sort.name", "sort.modified", "sort.size", "sort.kind", "reviewChanges", "findInFiles", "compare",
    "tidyUp", "cleanUp", "findDuplicates", "showSpace", "pin", "newSidebarGroup", "copyImage", "removeBackground",
    "removeLocation", "removeMetadata", "exportPDF", "exportHTML", "imageSets", "copyText", "combinePDF", "convert.png",
    "convert.jpeg", "convert.avif", "convert.heic", "resize.50%", "resize.25%", "resize.Fit in 2560 px",
    "resize.Fit in 1920 px", "resize.Fit in 1280 px", "resize.Fit in 800 px", "gitPull", "gitPush", "gitFetch",
    "gitSwitchBranch", "gitNewBranch", "gitStash", "gitPopStash", "gitHistory", "tag.", "tag.new", "savedSearch.",
    "saveSearch", "workspace.", "saveWorkspace", "theme.", "appearance.system", "appearance.light", "appearance.dark",
    "accent.theme", "accent.blue", "accent.indigo", "accent.purple", "accent.pink", "accent.red", "accent.orange",
    "accent.amber", "accent.green", "accent.teal", "accent.graphite", "chooseTheme", "openThemesFolder", "go.Home",
    "go.Desktop", "go.Documents", "go.Downloads", "go.Applications", "go.Repos", "learn.", "customize",
    "checkForUpdates", "about", "contactSupport", "reportProblem", "guide", "welcome",
};

// The ids docs/platform.md lists as commands this platform has no counterpart for.
QStringList documentedLacking()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../docs/platform.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("| commands Linux lacks |")))
            continue;
        const QString ids = line.section(QLatin1String(" | "), 1, 1);
        QStringList found;
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (const QRegularExpressionMatch& match : quoted.globalMatch(ids))
            found << match.captured(1);
        return found;
    }
    return {};
}

} // namespace

TEST(CommandCatalogTable, EveryNamedCommandIsInTheCatalogOrListedAsLackingHere)
{
    const ReviewPanelInstalled review;
    // The favourites' folders, so that each built-in favourite is listed.
    const QString home = AppPaths::home();
    const QStringList folders{QStringLiteral("Desktop"), QStringLiteral("Documents"), QStringLiteral("Downloads"),
                              QStringLiteral("Repos")};
    QStringList made;
    for (const QString& folder : folders) {
        if (!QFileInfo::exists(home + QLatin1Char('/') + folder) && QDir(home).mkpath(folder))
            made << folder;
    }
    // One of each of the user's things that commands are built from.
    ASSERT_TRUE(Workspaces::shared().save({QStringLiteral("Desk"), {}}));
    SearchQuery query;
    query.text = QStringLiteral("report");
    const SavedSearch search = SidebarStore::shared().save(query);
    // Repos is listed once its presence, asked off the main thread, is known.
    ASSERT_TRUE(waitUntil([] { return idsOf(CommandCatalog::all()).contains(QStringLiteral("go.Repos")); }));
    const QStringList catalog = idsOf(CommandCatalog::all());
    const QStringList lacking = documentedLacking();
    ASSERT_FALSE(lacking.isEmpty());
    for (const char* named : namedIDs) {
        const QString id = QString::fromUtf8(named);
        SCOPED_TRACE(id.toStdString());
        const bool built = id.endsWith(QLatin1Char('.'))
                               ? std::any_of(catalog.cbegin(), catalog.cend(), [&](const QString& c) { return c.startsWith(id) && c != id + QStringLiteral("new"); })
                               : catalog.contains(id);
        // Exactly one of the two: a command listed as lacking is never built.
        EXPECT_NE(built, lacking.contains(id));
    }
    // The list names nothing the reference does not.
    for (const QString& id : lacking)
        EXPECT_TRUE(std::find(std::begin(namedIDs), std::end(namedIDs), id.toStdString()) != std::end(namedIDs)) << id.toStdString();
    for (const QString& folder : made)
        QDir(home + QLatin1Char('/') + folder).removeRecursively();
    Workspaces::shared().deleteWorkspace(QStringLiteral("Desk"));
    SidebarStore::shared().removeSearch(search.id);
}

TEST(KeyboardShortcutTest, DisplayStringUsesTheLinuxKeys)
{
    const EventModifiers command = EventModifier::command;
    const EventModifiers shift = EventModifier::shift;
    const EventModifiers option = EventModifier::option;
    const EventModifiers control = EventModifier::control;
    const struct {
        KeyboardShortcut shortcut;
        const char* text;
    } cases[] = {
        {{U'n', command | shift}, "Ctrl+Shift+N"},
        {{U'd', command | option | shift}, "Ctrl+Alt+Shift+D"},
        {{KeyEquivalent::tab, control}, "Ctrl+Tab"},
        {{KeyEquivalent::tab, control | shift}, "Ctrl+Shift+Tab"},
        {{KeyEquivalent::f2}, "F2"},
        {{KeyEquivalent::f5}, "F5"},
        {{KeyEquivalent::f6}, "F6"},
        {{KeyEquivalent::upArrow, command}, "Ctrl+Up"},
        {{KeyEquivalent::downArrow, command}, "Ctrl+Down"},
        {{KeyEquivalent::deleteKey, command}, "Ctrl+Backspace"},
        {{KeyEquivalent::returnKey, command | option}, "Ctrl+Alt+Return"},
        {{U'[', command}, "Ctrl+["},
        {{U',', command}, "Ctrl+,"},
        {{U't', command}, "Ctrl+T"},
        {{U'/', command | shift}, "Ctrl+Shift+/"},
        {{U's', control | command}, "Meta+Ctrl+S"},
        {{U'k', control}, "Meta+K"},
    };
    for (const auto& [shortcut, text] : cases)
        EXPECT_EQ(shortcut.displayString(), QString::fromUtf8(text)) << text;
    // The function keys keep the code points the platform reserves for them.
    EXPECT_EQ(KeyEquivalent::f2.character, char32_t(0xF705));
    EXPECT_EQ(KeyEquivalent::f5.character, char32_t(0xF708));
    EXPECT_EQ(KeyEquivalent::f6.character, char32_t(0xF709));
}

TEST_F(CommandCatalogTest, IsRenamingDuringAnInlineRenameOrTypingOutsideThePalette)
{
    EXPECT_FALSE(CommandCatalog::isRenaming(*window));

    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    window->focusedTarget = FocusTarget::palette();
    EXPECT_TRUE(CommandCatalog::isRenaming(*window));
    pane().setRenaming(std::nullopt);

    window->setIsTyping(true);
    EXPECT_FALSE(CommandCatalog::isRenaming(*window)) << "typing in the palette's field";
    window->focusedTarget = FocusTarget::pane(pane().id());
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "typing in a pane's field";
    window->focusedTarget = std::nullopt;
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "no focus target is not the palette";

    // An open palette gives false whatever the focus target, unless a rename
    // is in progress; menus hear of it opening and closing.
    CommandObservation observation(*window);
    QSignalSpy changes(&observation, &CommandObservation::changed);
    window->palette().open(*window, false);
    EXPECT_EQ(changes.count(), 1);
    for (const std::optional<FocusTarget>& target :
         {std::optional<FocusTarget>{}, std::optional(FocusTarget::pane(pane().id())),
          std::optional(FocusTarget::palette())}) {
        window->focusedTarget = target;
        EXPECT_FALSE(CommandCatalog::isRenaming(*window)) << "typing with the palette open";
    }
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "an inline rename with the palette open";
    pane().setRenaming(std::nullopt);
    window->focusedTarget = FocusTarget::pane(pane().id());
    window->palette().close();
    EXPECT_TRUE(CommandCatalog::isRenaming(*window)) << "typing in a pane's field once the palette closed";
}

TEST_F(CommandCatalogTest, SharedTestsReadTheActivePane)
{
    ASSERT_TRUE(loaded(pane()));
    using namespace CommandCatalog::Tests;
    EXPECT_TRUE(inFolder(*window));
    pane().show(Listing{Listing::Kind::thisMac()});
    EXPECT_FALSE(inFolder(*window));
    pane().goBack();
    EXPECT_TRUE(inFolder(*window));

    int flagReads = 0;
    const auto flag = [&flagReads](const WindowState&) {
        ++flagReads;
        return true;
    };
    EXPECT_FALSE(somethingSelected(*window));
    EXPECT_FALSE(somethingSelectedAnd(*window, flag));
    EXPECT_EQ(flagReads, 0);
    select(QStringLiteral("F/a.txt"));
    EXPECT_TRUE(somethingSelected(*window));
    EXPECT_TRUE(somethingSelectedAnd(*window, flag));
    EXPECT_EQ(flagReads, 1);
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(somethingSelected(*window));
    EXPECT_FALSE(noTextEdited(*window));
}

TEST_F(CommandCatalogTest, InAGitRepositoryOnceTheRootIsInHoldsInSubfoldersAndUnderAListing)
{
    if (!Git::executable())
        GTEST_SKIP() << "git is not installed";
    GitTestRepo repo;
    QDir().mkpath(repo.path(QStringLiteral("src/deep")));
    HeldPool held(ThreadPools::Pool::fileSystemWaits);
    // The pane's read waits on the same pool as the root's lookup.
    WindowState inRepo(repo.path(QStringLiteral("src/deep")));
    CommandObservation observation(inRepo);
    QSignalSpy changes(&observation, &CommandObservation::changed);
    // The root is being looked up (the pane asked for it as it loaded): the
    // test answers false without waiting for it, however often it is asked.
    for (int ask = 0; ask < 3; ++ask)
        EXPECT_FALSE(CommandCatalog::Tests::inGitRepository(inRepo));
    EXPECT_EQ(changes.count(), 0);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return Git::shared().knowsRoot(inRepo.activeTab()->activePane()->url()); }));
    EXPECT_GT(changes.count(), 0);
    EXPECT_TRUE(CommandCatalog::Tests::inGitRepository(inRepo));
    inRepo.activeTab()->activePane()->show(Listing{Listing::Kind::recents()});
    EXPECT_TRUE(CommandCatalog::Tests::inGitRepository(inRepo));
    ASSERT_TRUE(waitUntil([&] { return Git::shared().knowsRoot(pane().url()); }));
    EXPECT_FALSE(CommandCatalog::Tests::inGitRepository(*window));
}

TEST_F(CommandCatalogTest, GitCommandsActOnTheActivePanesRepository)
{
    if (!Git::executable())
        GTEST_SKIP() << "git is not installed";
    GitTestRepo repo;
    repo.write(QStringLiteral("lib/my parse ü.c"), "int x;\n");
    repo.commitAll();
    QDir().mkpath(repo.path(QStringLiteral("lib/deep")));
    WindowState inRepo(repo.path(QStringLiteral("lib")));
    PaneState& repoPane = *inRepo.activeTab()->activePane();
    ASSERT_TRUE(loaded(repoPane));
    ASSERT_TRUE(waitUntil([&] { return Git::shared().knowsRoot(repoPane.url()) && Git::shared().knowsRoot(pane().url()); }));
    const char* const gitIDs[] = {"gitPull", "gitPush", "gitFetch", "gitSwitchBranch", "gitNewBranch", "gitStash",
                                  "gitPopStash", "gitHistory"};
    for (const char* id : gitIDs) {
        EXPECT_TRUE(enabled(id, inRepo)) << id;
        EXPECT_FALSE(enabled(id, *window)) << id;
        EXPECT_FALSE(named(id).shortcut.has_value()) << id;
    }

    // The actions get the repository's root, not the pane's folder: the
    // stash action finds no status read for the root yet.
    Windows::registerWindow(&inRepo);
    SharedState::dismissToasts();
    run("gitNewBranch", inRepo);
    ASSERT_TRUE(waitUntil([&] { return inRepo.dialog() != nullptr; }));
    EXPECT_EQ(inRepo.dialog()->title, QStringLiteral("New Branch"));
    inRepo.dialog()->answer(0, {});
    run("gitStash", inRepo);
    ASSERT_TRUE(waitUntil([] { return !Toasts::shared().items().isEmpty(); }));
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Nothing to stash"));
    Windows::unregisterWindow(&inRepo);
    run("gitStash", *window); // outside a repository: nothing at all

    // History: of the one selected file, with its path in plain characters;
    // else of the whole repository.
    repoPane.setSelection({repo.path(QStringLiteral("lib/my parse ü.c"))});
    run("gitHistory", inRepo);
    EXPECT_EQ(inRepo.reviewStart(), ReviewStart::history(QStringLiteral("lib/my parse ü.c")));
    EXPECT_EQ(inRepo.reviewing(), repo.root());
    for (const QStringList& selection : {QStringList{}, QStringList{repo.path(QStringLiteral("lib/deep"))},
                                         QStringList{repo.path(QStringLiteral("lib/deep")),
                                                     repo.path(QStringLiteral("lib/my parse ü.c"))}}) {
        inRepo.setReviewing(std::nullopt);
        repoPane.setSelection(QSet<QString>(selection.begin(), selection.end()));
        run("gitHistory", inRepo);
        EXPECT_EQ(inRepo.reviewStart(), ReviewStart::history()) << selection.join(u' ').toStdString();
        EXPECT_EQ(inRepo.reviewing(), repo.root());
    }
    run("gitSwitchBranch", inRepo);
    EXPECT_EQ(inRepo.reviewStart(), ReviewStart::branches());
    EXPECT_EQ(GitCommands::gitHistoryPath(inRepo, repo.path(QStringLiteral("elsewhere"))), std::nullopt);
}

TEST_F(CommandCatalogTest, TabCommandsFollowTheClosedTabList)
{
    EXPECT_FALSE(enabled("reopenTab", *window));
    run("newTab", *window);
    ASSERT_EQ(window->tabs().size(), 2);
    pane().navigate(tree.path(QStringLiteral("G")));
    run("closeTab", *window);
    EXPECT_EQ(window->tabs().size(), 1);
    EXPECT_TRUE(enabled("reopenTab", *window));
    run("reopenTab", *window);
    EXPECT_EQ(pane().url(), tree.path(QStringLiteral("G")));
    EXPECT_FALSE(enabled("reopenTab", *window));
}

TEST_F(CommandCatalogTest, HistoryAndSelectionCommands)
{
    ASSERT_TRUE(loaded(pane()));
    EXPECT_FALSE(enabled("back", *window));
    EXPECT_FALSE(enabled("forward", *window));
    EXPECT_TRUE(enabled("up", *window));
    EXPECT_TRUE(enabled("selectAll", *window));
    EXPECT_TRUE(enabled("invertSelection", *window));
    EXPECT_FALSE(enabled("selectNone", *window));
    EXPECT_FALSE(enabled("open", *window));

    // A listing with an empty history: Back closes it.
    run("recents", *window);
    ASSERT_TRUE(pane().listing());
    EXPECT_TRUE(enabled("back", *window));
    run("back", *window);
    EXPECT_FALSE(pane().listing());
    // The folder is read again; the listing may have shown its own (empty) items meanwhile.
    ASSERT_TRUE(loaded(pane()));

    run("selectAll", *window);
    EXPECT_EQ(pane().selection().size(), 3);
    EXPECT_TRUE(enabled("selectNone", *window));
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(enabled("selectNone", *window)) << "text is being edited";
    EXPECT_TRUE(enabled("selectAll", *window));
    pane().setRenaming(std::nullopt);
    run("selectNone", *window);
    EXPECT_TRUE(pane().selection().isEmpty());

    WindowState atRoot(QStringLiteral("/"));
    EXPECT_FALSE(enabled("up", atRoot));
}

// The commands on the selected items act on the window's selection; Get
// Info falls back to the pane's folder; transfers to the other pane need a split.
TEST_F(CommandCatalogTest, FileCommandsActOnTheSelection)
{
    ASSERT_TRUE(loaded(pane()));
    EXPECT_TRUE(enabled("getInfo", *window));
    run("getInfo", *window);
    EXPECT_EQ(window->infoFor(), std::optional<WindowState::URLs>(WindowState::URLs{tree.path(QStringLiteral("F"))}));
    window->setInfoFor(std::nullopt);

    for (const char* id : {"rename", "duplicate", "trash", "cut", "copy", "copyToOther", "openInNewTab"})
        EXPECT_FALSE(enabled(id, *window)) << id;
    select(QStringLiteral("F/a.txt"));
    run("getInfo", *window);
    EXPECT_EQ(window->infoFor(), std::optional<WindowState::URLs>(WindowState::URLs{tree.path(QStringLiteral("F/a.txt"))}));
    window->setInfoFor(std::nullopt);
    for (const char* id : {"rename", "duplicate", "trash", "cut", "copy"})
        EXPECT_TRUE(enabled(id, *window)) << id;
    EXPECT_FALSE(enabled("copyToOther", *window)) << "one pane";
    EXPECT_FALSE(enabled("openInNewTab", *window)) << "no folder selected";
    select(QStringLiteral("F/Sub"));
    EXPECT_TRUE(enabled("openInNewTab", *window));

    // Copy puts the selection on the file clipboard, which enables Paste in a folder only.
    select(QStringLiteral("F/a.txt"));
    run("copy", *window);
    EXPECT_TRUE(enabled("paste", *window));
    EXPECT_TRUE(enabled("moveHere", *window));
    pane().show(Listing{Listing::Kind::thisMac()});
    EXPECT_FALSE(enabled("paste", *window));
    EXPECT_TRUE(enabled("moveHere", *window));

    // While a name is being edited Get Info waits.
    pane().setRenaming(tree.path(QStringLiteral("F/a.txt")));
    EXPECT_FALSE(enabled("getInfo", *window));
}

TEST_F(CommandCatalogTest, ToolCommandsOpenTheirPanelsOnTheFolderAndFollowListings)
{
    ASSERT_TRUE(loaded(pane()));
    const QString folder = tree.path(QStringLiteral("F"));
    run("findInFiles", *window);
    EXPECT_EQ(window->findingInFiles(), folder);
    run("cleanUp", *window);
    EXPECT_EQ(window->cleaningUp(), folder);
    run("findDuplicates", *window);
    EXPECT_EQ(window->findingDuplicates(), folder);
    EXPECT_FALSE(window->cleaningUp()) << "one panel at a time";
    window->setFindingDuplicates(std::nullopt);

    // Put Back and Extract need their flags; the archive test reads extensions in lower case.
    tree.add(QStringLiteral("F/a.zip\nF/B.TAR.GZ"));
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    pane().setSelection({tree.path(QStringLiteral("F/a.zip")), tree.path(QStringLiteral("F/B.TAR.GZ"))});
    EXPECT_TRUE(enabled("extract", *window));
    EXPECT_TRUE(enabled("compress", *window));
    EXPECT_FALSE(enabled("putBack", *window));
    pane().setSelection({tree.path(QStringLiteral("F/a.zip")), tree.path(QStringLiteral("F/Sub"))});
    EXPECT_FALSE(enabled("extract", *window));

    // New Sidebar Group takes the selected folders, else the pane's folder.
    SidebarStore& store = SidebarStore::shared();
    run("newSidebarGroup", *window);
    EXPECT_TRUE(store.contains(tree.path(QStringLiteral("F/Sub"))));
    EXPECT_FALSE(store.contains(tree.path(QStringLiteral("F/a.zip"))));
    pane().setSelection({});
    run("pin", *window);
    EXPECT_TRUE(store.contains(folder));
    run("pin", *window);
    EXPECT_FALSE(store.contains(folder));

    // In a listing the folder tools are off and Find in Files searches the home folder.
    pane().show(Listing{Listing::Kind::thisMac()});
    for (const char* id : {"tidyUp", "cleanUp", "findDuplicates"})
        EXPECT_FALSE(enabled(id, *window)) << id;
    run("findInFiles", *window);
    EXPECT_EQ(window->findingInFiles(), QDir::homePath());
}

// The Shelf gathers the selection; landing it selects the landed items in
// the pane that was active when the command ran.
TEST_F(CommandCatalogTest, ShelfCommandsGatherAndLandInThePaneThatRanThem)
{
    Shelf& shelf = Shelf::shared();
    shelf.setItems({});
    ASSERT_TRUE(loaded(pane()));
    for (const char* id : {"addToShelf", "copyShelfHere", "moveShelfHere", "clearShelf"})
        EXPECT_FALSE(enabled(id, *window)) << id;

    select(QStringLiteral("F/a.txt"));
    run("addToShelf", *window);
    ASSERT_TRUE(waitUntil([&] { return !shelf.isAdding(); }));
    EXPECT_EQ(shelf.items(), QList<QString>{tree.path(QStringLiteral("F/a.txt"))});
    for (const char* id : {"copyShelfHere", "moveShelfHere", "clearShelf"})
        EXPECT_TRUE(enabled(id, *window)) << id;

    // Over a listing only Clear Shelf stays.
    pane().show(Listing{Listing::Kind::recents()});
    EXPECT_FALSE(enabled("copyShelfHere", *window));
    EXPECT_FALSE(enabled("moveShelfHere", *window));
    EXPECT_TRUE(enabled("clearShelf", *window));
    run("clearShelf", *window);
    EXPECT_TRUE(shelf.items().isEmpty());

    // Move Shelf Here into G, with another pane made active before the move ends.
    shelf.add({tree.path(QStringLiteral("F/a.txt")), tree.path(QStringLiteral("F/b.txt"))});
    ASSERT_TRUE(waitUntil([&] { return !shelf.isAdding(); }));
    pane().navigate(tree.path(QStringLiteral("G")));
    ASSERT_TRUE(loaded(pane()));
    const std::shared_ptr<PaneState> landing = window->activeTab()->activePane();
    run("moveShelfHere", *window);
    run("splitRight", *window);
    ASSERT_NE(window->activeTab()->activePane(), landing);
    const QSet<QString> landed{tree.path(QStringLiteral("G/a.txt")), tree.path(QStringLiteral("G/b.txt"))};
    ASSERT_TRUE(waitUntil([&] { return landing->selection() == landed; }, 15000));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("F/a.txt"))));
    EXPECT_TRUE(shelf.items().isEmpty());
    EXPECT_TRUE(window->activeTab()->activePane()->selection().isEmpty());
}

TEST_F(CommandCatalogTest, PaneGridAndTabCommands)
{
    for (const char* id : {"closePane", "nextPane", "nextTab", "previousTab"})
        EXPECT_FALSE(enabled(id, *window)) << id;
    EXPECT_TRUE(enabled("splitRight", *window));

    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    ASSERT_EQ(tab->columns().size(), 2);
    EXPECT_EQ(tab->activePane(), tab->columns()[1].first());
    EXPECT_FALSE(enabled("splitRight", *window)) << "two columns already";
    EXPECT_TRUE(enabled("splitDown", *window));
    EXPECT_TRUE(enabled("closePane", *window));
    run("nextPane", *window);
    EXPECT_EQ(tab->activePane(), tab->columns()[0].first());
    run("dualPane", *window);
    EXPECT_EQ(tab->panes().size(), 1);

    window->newTab();
    window->newTab();
    const QList<WindowState::Tab> tabs = window->tabs();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(window->selectedTabID(), tabs[2]->id());
    run("nextTab", *window);
    EXPECT_EQ(window->selectedTabID(), tabs[0]->id());
    run("previousTab", *window);
    EXPECT_EQ(window->selectedTabID(), tabs[2]->id());
}

TEST_F(CommandCatalogTest, IconSizesStepWithinTheirBoundsOnlyInTheGrid)
{
    pane().chooseViewMode(ViewMode::list);
    EXPECT_FALSE(enabled("biggerIcons", *window));
    EXPECT_FALSE(enabled("smallerIcons", *window));
    run("view.grid", *window);
    EXPECT_EQ(pane().viewMode(), ViewMode::grid);
    EXPECT_TRUE(enabled("biggerIcons", *window));

    const struct {
        const char* id;
        double from;
        double to;
    } steps[] = {{"biggerIcons", 72, 88}, {"biggerIcons", 216, 224}, {"biggerIcons", 224, 224},
                 {"smallerIcons", 72, 56}, {"smallerIcons", 48, 40}, {"smallerIcons", 40, 40}};
    for (const auto& step : steps) {
        pane().setIconSize(step.from);
        UserDefaults::shared().remove(QStringLiteral("gridIconSize"));
        run(step.id, *window);
        EXPECT_EQ(pane().iconSize(), step.to) << step.id << " from " << step.from;
        EXPECT_EQ(UserDefaults::shared().number(QStringLiteral("gridIconSize")).value_or(-1), step.to) << "stored at every press";
    }
}

TEST_F(CommandCatalogTest, SortAndPreviewCommands)
{
    pane().sort(SortKey::name, false);
    pane().setGroupByDate(true);
    run("sort.name", *window);
    EXPECT_EQ(pane().sortKey(), SortKey::name);
    EXPECT_FALSE(pane().sortAscending());
    EXPECT_FALSE(pane().groupByDate());

    // (shown, expanded) before → after togglePreview, after expandPreview.
    const struct {
        bool shown, expanded;
        bool toggledShown, toggledExpanded;
        bool expandedShown, expandedExpanded;
    } states[] = {{false, false, true, false, true, true},
                  {true, false, false, false, true, true},
                  {true, true, false, false, true, false}};
    for (const auto& state : states) {
        for (const bool expand : {false, true}) {
            window->setShowPreview(state.shown);
            window->setPreviewExpanded(state.expanded);
            run(expand ? "expandPreview" : "togglePreview", *window);
            EXPECT_EQ(window->showPreview(), expand ? state.expandedShown : state.toggledShown);
            EXPECT_EQ(window->previewExpanded(), expand ? state.expandedExpanded : state.toggledExpanded);
        }
    }
}

TEST_F(CommandCatalogTest, HiddenFilesBelongToTheActivePaneAlone)
{
    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    run("hiddenFiles", *window);
    EXPECT_TRUE(tab->columns()[1].first()->showHidden());
    EXPECT_FALSE(tab->columns()[0].first()->showHidden());
    EXPECT_FALSE(UserDefaults::shared().contains(QStringLiteral("showHidden")));
}

TEST_F(CommandCatalogTest, ObservationFollowsTheActiveTabAndPane)
{
    CommandObservation observation(*window);
    QSignalSpy changes(&observation, &CommandObservation::changed);

    select(QStringLiteral("F/a.txt"));
    EXPECT_EQ(changes.size(), 1);

    run("splitRight", *window);
    const std::shared_ptr<TabState> tab = window->activeTab();
    const TabState::Pane left = tab->columns()[0].first();
    changes.clear();
    left->setSelection({});
    EXPECT_EQ(changes.size(), 0) << "the left pane is no longer active";
    pane().setRenaming(tree.path(QStringLiteral("F/b.txt")));
    EXPECT_EQ(changes.size(), 1);

    window->newTab();
    const TabState::Pane leftBehind = tab->activePane();
    changes.clear();
    leftBehind->setRenaming(std::nullopt);
    EXPECT_EQ(changes.size(), 0) << "a pane of a tab not selected";
    window->setIsTyping(true);
    pane().show(Listing{Listing::Kind::trash()});
    EXPECT_GE(changes.size(), 2);

    // The Shelf is shared by every window.
    changes.clear();
    Shelf::shared().setItems({tree.path(QStringLiteral("F/a.txt"))});
    EXPECT_EQ(changes.size(), 1);
    Shelf::shared().setItems({});
}

TEST_F(CommandCatalogTest, OpenInEditorIsEnabledOnlyOnceAnEditorIsKnownToBeThere)
{
    // An installed editor, found while every pool thread is busy: the answer
    // waits, and so does the command; the window hears when the answer comes.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString installed = (data.isEmpty() ? AppPaths::home() + QStringLiteral("/.local/share") : data)
                            + QStringLiteral("/applications/code.desktop");
    QDir().mkpath(QFileInfo(installed).path());
    {
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Desktop Entry]\nType=Application\nName=Visual Studio Code\nExec=/bin/true %F\n");
    }
    ASSERT_TRUE(waitUntil([] {
        ExternalApps::forget();
        return !ExternalApps::installed(ExternalApps::Role::editor).isEmpty();
    }, 5000));
    ExternalApps::forget();
    CommandObservation observation(*window);
    QSignalSpy changes(&observation, &CommandObservation::changed);
    HeldPool held(ThreadPools::Pool::shared);
    ExternalApps::prepare();
    EXPECT_FALSE(CommandCatalog::openInEditor().isAvailable(*window));
    EXPECT_EQ(CommandCatalog::openInEditor().title, QStringLiteral("Open in Code Editor"));
    held.release();
    // The editors' and the terminals' answers each tell the window; either may come first.
    EXPECT_TRUE(waitUntil([&] { return !changes.isEmpty() && ExternalApps::isKnown(ExternalApps::Role::editor); }, 5000));
    EXPECT_TRUE(CommandCatalog::openInEditor().isAvailable(*window));
    EXPECT_EQ(CommandCatalog::openInEditor().title, QStringLiteral("Open in Visual Studio Code"));

    // Without any editor the command stays disabled; the terminal's stays enabled.
    QFile::remove(installed);
    ASSERT_TRUE(waitUntil([] {
        ExternalApps::forget();
        return ExternalApps::installed(ExternalApps::Role::editor).isEmpty();
    }, 5000));
    EXPECT_FALSE(CommandCatalog::openInEditor().isAvailable(*window));
    EXPECT_TRUE(CommandCatalog::openInTerminal().isAvailable(*window));
    held.pool().waitForDone();
    ExternalApps::forget();
}

TEST_F(CommandCatalogTest, ComputedGroupsFollowTheirSourcesAndMarkTheSettingInForce)
{
    ASSERT_TRUE(loaded(pane()));
    // Tags: one per standard label, then "tag.new"; all need a selection.
    const QList<AppCommand> tags = CommandCatalog::tagCommands();
    ASSERT_EQ(tags.size(), FinderTags::standard().size() + 1);
    EXPECT_EQ(tags.first().id, QStringLiteral("tag.") + FinderTags::standard().first().name);
    EXPECT_EQ(tags.last().id, QStringLiteral("tag.new"));
    EXPECT_FALSE(tags.first().isAvailable(*window));
    select(QStringLiteral("F/a.txt"));
    EXPECT_TRUE(tags.first().isAvailable(*window));

    // Saved searches: "saveSearch" waits for a search that is not saved yet.
    EXPECT_EQ(idsOf(CommandCatalog::searchCommands()).constLast(), QStringLiteral("saveSearch"));
    EXPECT_FALSE(enabled("saveSearch", *window));
    SearchQuery query;
    query.text = QStringLiteral("report");
    query.scope = SearchQuery::Scope::below;
    query.folder = tree.path(QStringLiteral("F"));
    pane().show(Listing{Listing::Kind::search(query)});
    ASSERT_TRUE(enabled("saveSearch", *window));
    run("saveSearch", *window);
    const std::optional<SavedSearch> saved = SidebarStore::shared().savedSearch(query);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Saved to the sidebar"));
    EXPECT_FALSE(enabled("saveSearch", *window));
    const QList<AppCommand> searches = CommandCatalog::searchCommands();
    EXPECT_TRUE(idsOf(searches).contains(QStringLiteral("savedSearch.") + saved->id.toString(QUuid::WithoutBraces).toUpper()));
    SidebarStore::shared().removeSearch(saved->id);

    // Appearance and accents: the setting in force is the disabled one.
    ThemeStore& themes = ThemeStore::shared();
    themes.setAppearanceMode(AppearanceMode::dark);
    themes.setAccent(std::nullopt);
    QHash<QString, bool> available;
    for (const AppCommand& command : CommandCatalog::themeCommands())
        available.insert(command.id, command.isAvailable(*window));
    EXPECT_FALSE(available.value(QStringLiteral("appearance.dark")));
    EXPECT_TRUE(available.value(QStringLiteral("appearance.light")));
    EXPECT_FALSE(available.value(QStringLiteral("accent.theme")));
    EXPECT_TRUE(available.value(QStringLiteral("accent.blue")));
    EXPECT_TRUE(available.value(QStringLiteral("theme.") + themes.selectedName())) << "themes are never disabled";
    for (const AppCommand& command : CommandCatalog::themeCommands()) {
        if (command.id == u"accent.blue")
            command.run(*window);
    }
    EXPECT_EQ(themes.accentOverride(), std::optional<QString>(QStringLiteral("#2F7CF6")));
    for (const AppCommand& command : CommandCatalog::themeCommands()) {
        if (command.id == u"accent.blue" || command.id == u"accent.theme") {
            EXPECT_EQ(command.isAvailable(*window), command.id == u"accent.theme") << command.id.toStdString();
        }
    }
    themes.setAccent(std::nullopt);
    themes.setAppearanceMode(AppearanceMode::system);
    EXPECT_EQ(idsOf(CommandCatalog::themeCommands()).mid(idsOf(CommandCatalog::themeCommands()).size() - 2),
              QStringList({"chooseTheme", "openThemesFolder"}));
    run("chooseTheme", *window);
    EXPECT_EQ(window->customizing(), std::optional<CustomizeTab>(CustomizeTab::appearance));

    // Favourites: the built-in ones keep their names in their ids and their keys.
    const QList<AppCommand> favorites = CommandCatalog::favorites();
    ASSERT_FALSE(favorites.isEmpty());
    EXPECT_EQ(favorites.first().id, QStringLiteral("go.Home"));
    EXPECT_EQ(favorites.first().title, QStringLiteral("Go to Home"));
    ASSERT_TRUE(favorites.first().shortcut);
    EXPECT_EQ(favorites.first().shortcut->displayString(), QStringLiteral("Ctrl+Shift+H"));
    favorites.first().run(*window);
    EXPECT_EQ(pane().url(), QDir::homePath());
}
