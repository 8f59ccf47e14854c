/*
 * Opens files through QDesktopServices, behind a shared service that can be swapped.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

Workspace*& installed()
{
    static Workspace* workspace = nullptr;
    return workspace;
}

} // namespace

Workspace& Workspace::shared()
{
    static DesktopWorkspace desktop;
    return installed() ? *installed() : desktop;
}

void Workspace::setShared(Workspace* workspace)
{
    // Only the pointer is kept: the object must outlive its time as the shared service.
    installed() = workspace;
}

void DesktopWorkspace::open(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
