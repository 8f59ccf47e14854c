#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class Delay;
class QEvent;
class QDropEvent;
class QMimeData;

// Whether files are being dragged over this program's windows right now.
// Linux gives no view of drags outside an application's own windows, so the
// watcher follows the drag events the window system hands to our windows (an
// application-wide event filter, installed while any window watches): a drag
// carrying at least one local file turns the flag on as it enters one of our
// windows (a drag started in a pane enters at once); it turns off when the
// drag is dropped, when it leaves our windows and does not enter another
// within `leaveGrace`, or when the left button is released.
// One shared instance (`shared()`); main thread.
class FileDragWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds leaveGrace{120};

    FileDragWatcher();
    ~FileDragWatcher() override;

    static FileDragWatcher& shared();

    bool isDraggingFiles() const { return m_isDraggingFiles; }
    int watchers() const { return m_watchers; }
    bool isMonitoring() const { return m_monitoring; }

    // A window appeared: adds a watcher, installing the filter for the first.
    void start();
    // A window disappeared: removes a watcher (never below 0); the last one
    // removes the filter and reports no drag.
    void stop();

    // One event as the window system hands it to a window of this program.
    void observe(const QEvent& event);

    // Whether dragged data carries at least one local file.
    static bool hasLocalFiles(const QMimeData* data);
    // The local files of dragged data, in order (other URLs left out).
    static QList<QString> localFiles(const QMimeData* data);
    // Whether a drop can be taken: it carries a local file and its source
    // lets it be copied (our file operations decide on any move themselves).
    static bool takesAsCopy(const QDropEvent& event);
    // Accepts a drag or drop that `takesAsCopy`, reporting it to the source as
    // a copy (so the source never deletes anything because of it), else
    // ignores it. Returns whether it was accepted.
    static bool acceptAsCopy(QDropEvent& event);
    // For a drop: its local files, the drop accepted as a copy; none, the
    // drop ignored, when it cannot be taken.
    static QList<QString> takeAsCopy(QDropEvent& event);

signals:
    void isDraggingFilesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setIsDraggingFiles(bool dragging);
    void endAfter(std::chrono::milliseconds delay);
    void cancelEnd();

    bool m_isDraggingFiles = false;
    int m_watchers = 0;
    bool m_monitoring = false;
    std::unique_ptr<Delay> m_end;
};
