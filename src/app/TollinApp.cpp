#include "app/TollinApp.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "app/Quitting.h"
#include "app/registry/AppLayouts.h"
#include "app/registry/AppPanelViews.h"
#include "app/registry/AppRegistry.h"
#include "model/window/Dialogs.h"
#include "model/window/NewTagDialog.h"
#include "platform/appearance/SystemFonts.h"
#include "platform/desktop/InstanceBus.h"
#include "platform/desktop/LaunchArguments.h"
#include "platform/files/FileURI.h"
#include "platform/settings/AppPaths.h"
#include "services/apps/ExternalApps.h"
#include "services/properties/FileProperties.h"
#include "services/tags/FinderTags.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"
#include "views/content/quicklook/QuickLookPanel.h"
#include "views/controls/style/ApplicationStyle.h"
#include "views/controls/style/ThemePalette.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>

namespace TollinApp {

int run(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Tollin"));
    QApplication::setOrganizationName(QStringLiteral("Tollin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tollin"));
    AppRegistry::registerAll();
    AppPanelViews::registerAll();
    AppLayouts::registerAll();

    QList<QByteArray> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QByteArray(argv[index]));
    const LaunchArguments launch = LaunchArguments::parse(arguments, Paths::normalized(QDir::currentPath()));
    LaunchArguments::setCurrent(launch);

    auto* bus = new InstanceBus(QDBusConnection::sessionBus(),
                                {.open = AppDelegate::open,
                                 .show = [](const QStringList& paths, bool reveal) {
                                     reveal ? AppDelegate::reveal(paths) : AppDelegate::showFolders(paths);
                                 },
                                 .showProperties = AppDelegate::showProperties},
                                qApp);
    if (QDBusConnection::sessionBus().isConnected() && !bus->claim()) {
        // Tollin runs already: it takes this launch's requests ("open" too).
        QList<LaunchArguments::Request> requests = launch.requests;
        if (launch.open)
            requests.append({.request = FileURI::fromPath(Paths::normalized(AppPaths::expandingTilde(*launch.open))), .item = {}});
        if (InstanceBus::handOver(QDBusConnection::sessionBus(), requests)) {
            SystemFonts::waitUntilRead(); // no thread is left reading as the program ends
            return 0;
        }
        // The running one did not answer: this one runs on its own.
    }
    // The toolkit's accessibility bridge starts at the first widget's change
    // and asks the session bus, in a call the main thread waits for, whether
    // the accessibility bus runs. Started here, it asks before the first
    // window's volume monitor starts its services, which keep the bus busy
    // for milliseconds and would hold the answer back.
    (void)QAccessible::isActive();

    // The menus name the editor and terminal found among the desktop's apps.
    ExternalApps::prepare();
    // Themes load and the chosen one applies before the first window is built;
    // what Qt's style draws (scroll bars, menus) takes the theme's palette.
    ThemeStore::shared();
    QApplication::setStyle(new ApplicationStyle);
    new ThemePalette(qApp);
    // Failed property edits show in the front window's message dialog.
    FileProperties::setFailureDialog([](const QString& title, const QString& message, const QString& symbol) {
        Dialogs::tell(title, message, symbol);
    });
    // "New Tag…" asks for the name in the front window.
    FinderTags::setNameAsker(&NewTagDialog::ask);
    // The one Quick Look panel shows what `QuickLook` holds.
    QuickLookPanel::install();
    AppDelegate::applicationDidFinishLaunching();
    // Requests of the command line wait for the first window.
    if (!launch.requests.isEmpty())
        AppDelegate::open(launch.requests);
    // The window's first text measures with the fonts read at start.
    SystemFonts::waitUntilRead();
    MainWindow::openBrowserWindow();
    const int status = QApplication::exec();
    // The windows leave, jobs and measurements stop, and started writes end.
    Quitting::finish();
    return status;
}

} // namespace TollinApp
