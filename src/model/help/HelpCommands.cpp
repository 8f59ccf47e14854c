// The catalog's rows for help and the application: updates, About, the
// support mails, the guide and the welcome sheet.
#include "model/help/HelpCommands.h"

#include "model/commands/CommandCatalog.h"
#include "model/help/HelpPanels.h"
#include "model/help/Support.h"
#include "model/window/WindowState.h"
#include "services/help/Guide.h"
#include "services/help/Updater.h"
#include "support/concurrency/TaskOwner.h"

namespace HelpCommands {

QList<AppCommand> table()
{
    // Help opens its sheets over any panel, or goes outside the window.
    QList<AppCommand> commands{
        {.id = QStringLiteral("checkForUpdates"), .title = QStringLiteral("Check for Updates…"),
         .symbol = QStringLiteral("arrow.down.circle"),
         .keywords = QStringLiteral("update upgrade new version package download latest"),
         .isEnabled = [](const WindowState&) { return Updater::shared().canCheckNow(); },
         .run = [](WindowState&) { Updater::shared().checkNow(); }},
        {.id = QStringLiteral("about"), .title = QStringLiteral("About Tollin"), .symbol = QStringLiteral("info.circle"),
         .keywords = QStringLiteral("version credits acknowledgements open source licenses"),
         .run = [](WindowState& window) { window.setPanel(PanelRequest{PanelCatalog::about, {}, {}}); }},
        {.id = QStringLiteral("contactSupport"), .title = QStringLiteral("Contact Support…"),
         .symbol = QStringLiteral("envelope"), .keywords = QStringLiteral("help email question support feedback"),
         .run = [](WindowState&) {
             Support::compose(Support::supportSubject, Support::supportMailBody(Support::summary()), std::nullopt);
         }},
        {.id = QStringLiteral("reportProblem"), .title = QStringLiteral("Report a Problem…"),
         .symbol = QStringLiteral("ladybug"), .keywords = QStringLiteral("bug crash broken issue report feedback"),
         .run = [](WindowState& window) { window.tasks().keep(Support::reportProblem()); }},
        {.id = QStringLiteral("guide"), .title = QStringLiteral("Tollin Guide"), .symbol = QStringLiteral("graduationcap"),
         .shortcut = KeyboardShortcut(U'/', EventModifier::shift | EventModifier::command),
         .keywords = QStringLiteral("help learn how to tutorial features docs manual"),
         .run = [](WindowState& window) {
             window.setLearnArticle(std::nullopt);
             window.setCustomizing(CustomizeTab::learn);
         }},
        {.id = QStringLiteral("welcome"), .title = QStringLiteral("Welcome to Tollin"), .symbol = QStringLiteral("hand.wave"),
         .keywords = QStringLiteral("help shortcuts keys start onboarding"),
         .run = [](WindowState& window) { window.setIsWelcoming(true); }},
    };
    for (AppCommand& help : commands)
        help.overPanels = true;
    return commands;
}

} // namespace HelpCommands
