// The catalog's git rows: each acts on the repository of the active pane's
// folder, found afresh when it runs.
#include "model/git/GitCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/git/GitActions.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "support/Paths.h"

namespace GitCommands {
namespace {

// The repository root of the window's active pane; none without git.
std::optional<QString> gitRootOf(const WindowState& window)
{
    // Tested first, so no repository is looked up when there is no git to run.
    if (!Git::executable())
        return std::nullopt;
    return Git::shared().root(window.activeTab()->activePane()->url());
}

// Builds one row whose `run` gets the repository root handed to it. The root is looked up at each
// run and not stored, so the row follows the active pane from folder to folder.
AppCommand gitCommand(const QString& id, const QString& title, const QString& symbol, const QString& keywords,
                      std::function<void(const QString& root, WindowState& window)> run)
{
    return {.id = id, .title = title, .symbol = symbol, .keywords = keywords,
            .isEnabled = CommandCatalog::Tests::inGitRepository,
            .run = [run = std::move(run)](WindowState& window) {
                // The folder may have changed since the row was enabled. Without a root the
                // command does nothing.
                if (const std::optional<QString> root = gitRootOf(window))
                    run(*root, window);
            }};
}

} // namespace

// Works on path text alone and reads nothing from the disk. Both paths are normalized first, so
// that they can be compared as prefixes.
std::optional<QString> gitHistoryPath(const WindowState& window, const QString& root)
{
    const QList<FileItem> selected = window.activeTab()->activePane()->selectedItems();
    if (selected.size() != 1 || selected.constFirst().isFolder)
        return std::nullopt;
    const QString file = Paths::normalized(selected.constFirst().url);
    const QString folder = Paths::normalized(root);
    // The closing "/" keeps a sibling with a longer name out: for the root "/work/app",
    // "/work/apple/x" does not match, while "/work/app/src/a.cpp" gives "src/a.cpp". The root "/"
    // already ends in one, and a second would match nothing.
    const QString prefix = folder == QLatin1String("/") ? folder : folder + u'/';
    // Equal lengths mean the path is the prefix itself, which would leave an empty relative path.
    if (!file.startsWith(prefix) || file.size() == prefix.size())
        return std::nullopt;
    return file.mid(prefix.size());
}

QList<AppCommand> table()
{
    // Turns an action that takes only a root into the two-argument form `gitCommand` expects,
    // dropping the window.
    const auto withRoot = [](void (*action)(const QString&)) {
        return [action](const QString& root, WindowState&) { action(root); };
    };
    // Kept in a variable because it is the one row with a shortcut, which is set after the row is
    // built.
    AppCommand review = gitCommand(u"reviewChanges"_qs, u"Review Changes"_qs, u"arrow.triangle.branch"_qs,
                                   u"git diff commit stage status changes"_qs,
                                   [](const QString& root, WindowState& window) { window.setReviewing(root); });
    review.shortcut = KeyboardShortcut(U'u', EventModifier::shift | EventModifier::command);
    return {
        review,
        gitCommand(u"gitPull"_qs, u"Git: Pull"_qs, u"arrow.down.circle"_qs, u"git update remote origin download sync"_qs,
                   withRoot(&GitActions::pull)),
        gitCommand(u"gitPush"_qs, u"Git: Push"_qs, u"arrow.up.circle"_qs, u"git upload remote origin publish sync"_qs,
                   withRoot(&GitActions::push)),
        gitCommand(u"gitFetch"_qs, u"Git: Fetch"_qs, u"arrow.triangle.2.circlepath"_qs, u"git remote check update"_qs,
                   withRoot(&GitActions::fetch)),
        gitCommand(u"gitSwitchBranch"_qs, u"Git: Switch Branch…"_qs, u"arrow.triangle.branch"_qs,
                   u"git branch checkout change"_qs,
                   [](const QString& root, WindowState& window) {
                       // The starting page is set before the root, so it is already in place when
                       // the review is pointed at the repository.
                       window.setReviewStart(ReviewStart::branches());
                       window.setReviewing(root);
                   }),
        gitCommand(u"gitNewBranch"_qs, u"Git: New Branch…"_qs, u"plus"_qs, u"git branch create checkout feature"_qs,
                   withRoot(&GitActions::newBranch)),
        gitCommand(u"gitStash"_qs, u"Git: Stash Changes"_qs, u"tray.and.arrow.down"_qs,
                   u"git stash save shelve put aside"_qs, withRoot(&GitActions::stash)),
        gitCommand(u"gitPopStash"_qs, u"Git: Apply Latest Stash"_qs, u"tray.and.arrow.up"_qs,
                   u"git stash pop restore unshelve"_qs, withRoot(&GitActions::popLatestStash)),
        gitCommand(u"gitHistory"_qs, u"Git: History"_qs, u"clock.arrow.circlepath"_qs,
                   u"git log commits history timeline"_qs,
                   [](const QString& root, WindowState& window) {
                       // Same order as for switching branches. The path is worked out when the
                       // command runs, from the selection at that moment, and is none unless one
                       // file inside the root is selected.
                       window.setReviewStart(ReviewStart::history(gitHistoryPath(window, root)));
                       window.setReviewing(root);
                   }),
    };
}

} // namespace GitCommands
