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

void open(const QList<LaunchArguments::Request>& requests)
{
    if (requests.isEmpty()) {
        if (WindowState* front = Windows::front()) {
            OpenRouter::bringForward(*front);
        } else if (const std::function<void()>& openNew = Windows::openNew()) {
            openNew();
        }
        return;
    }
    QList<OpenRouter::Request> files;
    for (const LaunchArguments::Request& request : requests) {
        const bool link = request.request.startsWith(QLatin1String("tollin:"));
        std::optional<OpenRouter::Request> routed = link ? OpenRouter::linkRequest(request.request) : std::nullopt;
        if (!link) {
            if (const std::optional<QString> path = FileURI::toPath(request.request))
                routed = OpenRouter::Request{.path = *path};
        }
        if (!routed) {
            if (!request.item.isEmpty())
                files.append({.path = request.item});
            continue;
        }
        routed->unlessItemAt = request.item;
        if (link)
            OpenRouter::open({*routed});
        else
            files.append(*routed);
    }
    OpenRouter::open(files);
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
