#pragma once

#include "platform/settings/Setting.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ThreadPools.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// The measured sizes of folders shown in the lists. Rows ask for their folder
// when they come into view and withdraw the request when they leave it; at
// most two measurements run at a time on each volume (the volume found from
// the kernel's mount table alone, never by a call on the folder), so that a
// share that stops answering holds only its own folders' measurements, on the
// pool "FolderSizes" so that they never hold up folder reads. A measuring
// task that ends one folder goes on with the next waiting one that has a
// place itself, without a turn of the main thread in between; one that finds
// none gives up its place at once, so that a folder asked for later starts at
// once too. Each size goes to the main thread as a queued call on this object
// (so a window can take the sizes that are ready before it paints:
// `sendPostedEvents(&FolderSizes::shared(), QEvent::MetaCall)`). A folder is
// measured again only when it was modified after its last measurement; one
// that could not be measured is tried again only when its modification date
// changes. `stop` (the program quitting) stops every measurement. The pool's
// threads run at background priority. Main thread only.
class FolderSizes final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)

public:
    // Measures a folder off the main thread: its bytes on disk, or nothing
    // when the folder cannot be opened or `stop` was raised.
    using Measure = std::function<std::optional<qint64>(const QString& url, const CancelFlag& stop)>;
    // The volume a folder lies on (any text that names it), without a call on
    // the folder: by default the mount table's (MountTable::volumeOf).
    using VolumeOf = std::function<QString(const QString& url)>;

    static constexpr qsizetype limit = 5000;
    // Measurements running at once on one volume.
    static constexpr int maxRunning = 2;
    static inline const QString enabledKey = QStringLiteral("folderSizes");

    // The declared settings; each instance follows changes made through them
    // to its own defaults.
    struct Stored {
        Setting<bool> enabled; // enabledKey (on)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static FolderSizes& shared();

    explicit FolderSizes(UserDefaults& defaults, Measure measure = {}, VolumeOf volumeOf = {}, QObject* parent = nullptr);
    ~FolderSizes() override;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);

    const QHash<QString, qint64>& sizes() const { return m_sizes; }
    void setSizes(const QHash<QString, qint64>& sizes);

    // Asks for `url` to be measured unless its stored size is at least as new
    // as `modified`.
    void request(const QString& url, const QDateTime& modified);

    // Withdraws a waiting request; a running measurement still completes.
    void forget(const QString& url);

    // Stops for good (the program quits): the waiting folders are dropped, the
    // running measurements are told to stop (their CancelFlag), what they
    // still hand over is dropped, and requests are ignored from now on.
    void stop();
    bool isStopped() const { return m_stop.isCancelled(); }

    // The bytes on disk of `url`'s tree; 0 when it cannot be read or was stopped.
    static qint64 measure(const QString& url, const std::function<bool()>& whileTrue = {});

    const QHash<QString, QDateTime>& measuredAt() const { return m_measuredAt; }
    QStringList waiting() const;
    // The measuring tasks whose end the main thread has not yet taken: once
    // none, every size measured has been stored.
    int running() const { return m_running; }

signals:
    void isEnabledChanged(bool isEnabled);
    void sizesChanged();

private:
    // A folder waiting or being measured.
    struct Folder {
        QString url;
        QDateTime modified; // the date it was asked for with
        QString volume;
    };
    // What a waiting folder was asked for with.
    struct Request {
        QDateTime modified;
        QString volume;
    };

    // Takes a new value of the switch, notifying when it differs.
    void adoptEnabled(bool enabled);
    void startNext();
    // The first waiting folder whose volume has a free place, which it then
    // takes. Any thread, with the lock on the waiting folders held.
    std::optional<Folder> takeWaitingLocked();
    // Gives up the place `folder` took on its volume. With that lock held.
    void leaveLocked(const Folder& folder);
    // Starts a task measuring `folder`, then every folder still waiting that has a place.
    void startMeasuring(const Folder& folder);
    void store(const QString& url, std::optional<qint64> bytes, const QDateTime& modified);

    UserDefaults& m_defaults;
    CancelFlag m_stop;
    Measure m_measure;
    VolumeOf m_volumeOf;
    bool m_isEnabled = true;
    QHash<QString, qint64> m_sizes;
    QHash<QString, QDateTime> m_measuredAt;
    QHash<QString, QDateTime> m_failures; // folder → modification date it could not be measured at
    QHash<QString, QDateTime> m_failedAt;
    // The waiting folders, taken by the measuring tasks too.
    mutable std::mutex m_waitingMutex;
    QStringList m_waiting;
    QHash<QString, Request> m_requests; // waiting folder → what it was asked for with
    // Volume → the tasks holding one of its places to measure in; under m_waitingMutex.
    QHash<QString, int> m_measuring;
    int m_running = 0; // tasks whose end has not reached the main thread yet; main thread
    ThreadPools::TaskGroup m_measurements{ThreadPools::Pool::folderSizes};
};
