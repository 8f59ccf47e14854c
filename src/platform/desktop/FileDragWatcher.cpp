#include "platform/desktop/FileDragWatcher.h"

#include "support/concurrency/Delay.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

FileDragWatcher::FileDragWatcher() = default;

FileDragWatcher::~FileDragWatcher()
{
    if (m_monitoring && qApp)
        qApp->removeEventFilter(this);
}

FileDragWatcher& FileDragWatcher::shared()
{
    static auto* watcher = new FileDragWatcher;
    return *watcher;
}

void FileDragWatcher::start()
{
    ++m_watchers;
    if (!m_monitoring && qApp) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

void FileDragWatcher::stop()
{
    m_watchers = std::max(0, m_watchers - 1);
    if (m_watchers > 0)
        return;
    if (m_monitoring && qApp)
        qApp->removeEventFilter(this);
    m_monitoring = false;
    cancelEnd();
    setIsDraggingFiles(false);
}

bool FileDragWatcher::hasLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

QList<QString> FileDragWatcher::localFiles(const QMimeData* data)
{
    QList<QString> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool FileDragWatcher::takesAsCopy(const QDropEvent& event)
{
    return (event.possibleActions() & Qt::CopyAction) && hasLocalFiles(event.mimeData());
}

bool FileDragWatcher::acceptAsCopy(QDropEvent& event)
{
    if (!takesAsCopy(event)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

QList<QString> FileDragWatcher::takeAsCopy(QDropEvent& event)
{
    if (!acceptAsCopy(event))
        return {};
    return localFiles(event.mimeData());
}

void FileDragWatcher::observe(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        cancelEnd();
        setIsDraggingFiles(hasLocalFiles(static_cast<const QDropEvent&>(event).mimeData()));
        break;
    case QEvent::DragLeave:
        // Moving into another of our windows enters it well within the grace.
        endAfter(leaveGrace);
        break;
    case QEvent::Drop:
        // After the drop has reached its target.
        endAfter(std::chrono::milliseconds(0));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton) {
            cancelEnd();
            setIsDraggingFiles(false);
        }
        break;
    default:
        break;
    }
}

// The vptr check is off here: the filter sees every object of the process,
// among them the web engine's windows, whose type information the library
// keeps hidden, so the sanitizer cannot match it (a false alarm, not a fault).
__attribute__((no_sanitize("vptr"))) bool FileDragWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Each event once, as the window system hands it to a window.
    if (watched->isWindowType())
        observe(*event);
    return QObject::eventFilter(watched, event);
}

void FileDragWatcher::endAfter(std::chrono::milliseconds delay)
{
    // A delay made now, so that tests may stand in their own.
    m_end = Delay::make();
    m_end->start(delay, [this] { setIsDraggingFiles(false); });
}

void FileDragWatcher::cancelEnd()
{
    if (m_end)
        m_end->cancel();
}

void FileDragWatcher::setIsDraggingFiles(bool dragging)
{
    if (dragging == m_isDraggingFiles)
        return;
    m_isDraggingFiles = dragging;
    emit isDraggingFilesChanged();
}
