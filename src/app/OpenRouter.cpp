#include "app/OpenRouter.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QWidget>

#include <sys/stat.h>

namespace {

struct OpenEntry {
    QString path;
    bool revealFolders = false;
};

QList<OpenEntry>& pendingEntries()
{
    static QList<OpenEntry> entries;
    return entries;
}

// Whether something exists at `path` (links followed), and whether it is a folder.
std::optional<bool> routedIsFolder(const QString& path)
{
    struct stat status {};
    if (::stat(Paths::encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return S_ISDIR(status.st_mode);
}


void deliver(const QList<OpenEntry>& entries, WindowState& window, bool reusingFirstTab)
{
    bool reuse = reusingFirstTab && window.tabs().size() == 1;
    for (const OpenEntry& entry : entries) {
        const QString target = Paths::normalized(entry.path);
        const std::optional<bool> isFolder = routedIsFolder(target);
        if (!target.startsWith(u'/') || !isFolder)
            continue;
        // Linux has no packages: a folder is entered unless it is to be revealed.
        const QString folder = *isFolder && !entry.revealFolders ? target : Paths::parent(target);

        if (reuse) {
            window.activeTab()->activePane()->navigate(folder, {});
        } else {
            const QList<WindowState::Tab>& tabs = window.tabs();
            const auto showing = std::find_if(tabs.cbegin(), tabs.cend(), [&](const WindowState::Tab& tab) {
                return tab->activePane()->url() == folder;
            });
            if (showing != tabs.cend())
                window.setSelectedTabID((*showing)->id());
            else
                window.newTab(folder);
        }
        if (folder != target)
            window.activeTab()->activePane()->reveal({target}, false);
        reuse = false;
    }
    OpenRouter::bringForward(window);
}

} // namespace

namespace OpenRouter {

void bringForward(WindowState& window)
{
    auto* widget = qobject_cast<QWidget*>(window.nsWindow.data());
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

void open(const QList<QString>& paths, bool revealFolders)
{
    if (paths.isEmpty())
        return;
    QList<OpenEntry> entries;
    for (const QString& path : paths)
        entries.append({path, revealFolders});
    if (WindowState* front = Windows::front()) {
        deliver(entries, *front, false);
        return;
    }
    pendingEntries().append(entries);
    if (const std::function<void()>& openNew = Windows::openNew())
        openNew();
}

void openLink(const QString& link)
{
    // Only the exact lower-case scheme is ours.
    static const QString scheme = QStringLiteral("tollin:");
    if (!link.startsWith(scheme))
        return;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery())
        return;

    // The query's items as written: "name" or "name=value", percent-decoded
    // to bytes ("+" is no space), so a path need not be valid UTF-8.
    std::optional<QString> path;
    bool reveal = false;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& item : query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = QByteArray::fromPercentEncoding(equals < 0 ? item : item.left(equals));
        const std::optional<QByteArray> value
            = equals < 0 ? std::nullopt : std::optional(QByteArray::fromPercentEncoding(item.mid(equals + 1)));
        if (name == "path" && !path) {
            // The first "path" item decides, even without a value.
            path = value ? Paths::decoded(*value) : QString();
        } else if (name == "reveal" && value == QByteArray("1")) {
            reveal = true;
        }
    }
    // An empty path names nothing (it would be the running program's folder).
    if (!path || path->isEmpty())
        return;
    open({Paths::normalized(AppPaths::expandingTilde(*path))}, reveal);
}

void deliverPending(WindowState& window)
{
    if (pendingEntries().isEmpty())
        return;
    const QList<OpenEntry> entries = std::exchange(pendingEntries(), {});
    deliver(entries, window, true);
}

qsizetype pendingCount()
{
    return pendingEntries().size();
}

void clearPending()
{
    pendingEntries().clear();
}

} // namespace OpenRouter
