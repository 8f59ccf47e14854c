#include "app/AppDelegate.h"

#include "app/OpenRouter.h"
#include "model/GlobalHotKey.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/files/FileURI.h"
#include "services/fileops/ArchiveMember.h"
#include "services/fileops/RenameRecords.h"
#include "support/concurrency/ThreadPools.h"

#include <QApplication>
#include <QWidget>

namespace AppDelegate {

void applicationDidFinishLaunching()
{
    ArchiveMember::clearPeekFolder();
    // Names that a batch rename of a process killed midway left hidden.
    ThreadPools::pool(ThreadPools::Pool::shared).start([] { RenameRecords::settleAbandoned(); });
    GlobalHotKey::shared().setWindowActions({
        .hide =
            [] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isWindow() && widget->isVisible() && widget->windowType() == Qt::Window)
                        widget->showMinimized();
                }
            },
        .show =
            [](WindowState& front) {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isWindow() && widget->isMinimized() && widget->windowType() == Qt::Window)
                        widget->showNormal();
                }
                OpenRouter::bringForward(front);
            },
    });
    GlobalHotKey::shared().registerKey();
}

void open(const QStringList& requests)
{
    if (requests.isEmpty()) {
        if (WindowState* front = Windows::front()) {
            OpenRouter::bringForward(*front);
        } else if (const std::function<void()>& openNew = Windows::openNew()) {
            openNew();
        }
        return;
    }
    QStringList files;
    for (const QString& request : requests) {
        if (request.startsWith(QLatin1String("tollin:")))
            OpenRouter::openLink(request);
        else if (const std::optional<QString> path = FileURI::toPath(request))
            files.append(*path);
    }
    OpenRouter::open(files, false);
}

void showFolders(const QStringList& paths)
{
    OpenRouter::open(paths, false);
}

void reveal(const QStringList& paths)
{
    OpenRouter::open(paths, true);
}

void showProperties(const QStringList& paths)
{
    OpenRouter::open(paths, true);
    if (paths.isEmpty())
        return;
    if (WindowState* front = Windows::front())
        front->setInfoFor(WindowState::URLs(paths));
}

} // namespace AppDelegate
