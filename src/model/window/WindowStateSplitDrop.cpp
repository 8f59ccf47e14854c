// Files dropped on the window.
#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "support/Paths.h"

#include <sys/stat.h>

namespace {

// Whether the item at `path` is a folder itself (a link to one is not); an
// item that cannot be read counts as a file.
bool droppedItemIsFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(Paths::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

void WindowState::openDropped(const QList<QString>& urls, const PaneState& beside, PaneEdge edge)
{
    if (urls.isEmpty())
        return;
    const QString first = Paths::normalized(urls.first());
    const bool isFolder = droppedItemIsFolder(first);
    const QString folder = isFolder ? first : Paths::parent(first);
    const TabState::Pane added = activeTab()->split(beside, edge, folder);
    if (!added || isFolder)
        return;
    QList<QString> selecting;
    for (const QString& url : urls) {
        const QString normal = Paths::normalized(url);
        if (Paths::parent(normal) == folder && !selecting.contains(normal))
            selecting.append(normal);
    }
    added->reveal(selecting, false);
}
