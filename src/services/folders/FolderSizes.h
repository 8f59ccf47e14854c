#pragma once

#include "platform/settings/Setting.h"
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
// most two measurements run at a time, on the pool "FolderSizes" so that they
// never hold up folder reads. A measuring task that ends one folder goes on
// with the next waiting one itself, without a turn of the main thread in
// between; one that finds none gives up its place at once, so that a folder
// asked for later starts at once too. Each size goes to the main thread as a
// queued call on this object (so a window can take the sizes that are ready
// before it paints: `sendPostedEvents(&FolderSizes::shared(),
// QEvent::MetaCall)`). A folder is measured again only when it was modified
// after its last measurement; one that could not be measured is tried again
// only when its modification date changes. The pool's threads run at background priority. Main thread only.
class FolderSizes final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)

public:
    // Measures a folder off the main thread: its bytes on disk, or nothing
    // when the folder cannot be opened.
    using Measure = std::function<std::optional<qint64>(const QString& url)>;

    static constexpr qsizetype limit = 5000;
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

    explicit FolderSizes(UserDefaults& defaults, Measure measure = {}, QObject* parent = nullptr);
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
    // Takes a new value of the switch, notifying when it differs.
    void adoptEnabled(bool enabled);
    void startNext();
    // The next waiting folder and the date it was asked for with. Any
    // thread, with the lock on the waiting folders held.
    std::optional<std::pair<QString, QDateTime>> takeWaitingLocked();
    // Starts a task measuring `url`, then every folder still waiting.
    void startMeasuring(const QString& url, const QDateTime& modified);
    void store(const QString& url, std::optional<qint64> bytes, const QDateTime& modified);

    UserDefaults& m_defaults;
    Measure m_measure;
    bool m_isEnabled = true;
    QHash<QString, qint64> m_sizes;
    QHash<QString, QDateTime> m_measuredAt;
    QHash<QString, QDateTime> m_failures; // folder → modification date it could not be measured at
    QHash<QString, QDateTime> m_failedAt;
    // The waiting folders, taken by the measuring tasks too.
    mutable std::mutex m_waitingMutex;
    QStringList m_waiting;
    QHash<QString, QDateTime> m_requestedDates; // waiting folder → the date it was requested with
    int m_measuring = 0; // tasks holding one of the places to measure in; under m_waitingMutex
    int m_running = 0;   // tasks whose end has not reached the main thread yet; main thread
    ThreadPools::TaskGroup m_measurements{ThreadPools::Pool::folderSizes};
};
