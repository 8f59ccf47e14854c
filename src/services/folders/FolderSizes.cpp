#include "services/folders/FolderSizes.h"

#include "platform/mounts/MountTable.h"
#include "platform/settings/UserDefaults.h"
#include "services/space/SpaceScan.h"
#include "support/CacheTrimming.h"
#include "support/Clock.h"

// The pool runs two measurements on each of several volumes at once.
static_assert(ThreadPools::declaration(ThreadPools::Pool::folderSizes).threads >= 4 * FolderSizes::maxRunning);

FolderSizes::Stored& FolderSizes::stored()
{
    static Stored* const declared = new Stored{
        .enabled{enabledKey, true},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> FolderSizes::settings()
{
    return {&stored().enabled};
}

FolderSizes& FolderSizes::shared()
{
    static FolderSizes* instance = new FolderSizes(UserDefaults::shared());
    return *instance;
}

FolderSizes::FolderSizes(UserDefaults& defaults, Measure measure, VolumeOf volumeOf, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_measure(measure ? std::move(measure) : Measure([](const QString& url, const CancelFlag& stop) {
        return SpaceScan::measureIfReadable(url, [stop] { return !stop.isCancelled(); });
    }))
    , m_volumeOf(volumeOf ? std::move(volumeOf) : VolumeOf([](const QString& url) {
        return MountTable::volumeOf(*MountTable::current(), url);
    }))
    , m_isEnabled(stored().enabled.value(defaults))
{
    stored().enabled.onChanged(this, defaults, [this](bool enabled) { adoptEnabled(enabled); });
}

FolderSizes::~FolderSizes()
{
    // The running tasks stop, and end with their current folder instead of
    // going on with the waiting ones.
    stop();
    m_measurements.waitForDone();
}

void FolderSizes::stop()
{
    // The queue goes first: a measurement the cancel ends must find nothing
    // left to go on with.
    {
        const std::lock_guard lock(m_waitingMutex);
        m_waiting.clear();
        m_requests.clear();
    }
    m_stop.cancel();
}

void FolderSizes::setEnabled(bool enabled)
{
    stored().enabled.set(enabled, m_defaults);
    adoptEnabled(enabled);
}

void FolderSizes::adoptEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged(enabled);
}

void FolderSizes::setSizes(const QHash<QString, qint64>& sizes)
{
    if (sizes == m_sizes)
        return;
    m_sizes = sizes;
    emit sizesChanged();
}

void FolderSizes::request(const QString& url, const QDateTime& modified)
{
    if (!m_isEnabled || m_stop.isCancelled())
        return;
    const auto measured = m_measuredAt.constFind(url);
    if (measured != m_measuredAt.cend() && *measured >= modified)
        return;
    const auto failed = m_failures.constFind(url);
    if (failed != m_failures.cend() && *failed == modified)
        return;
    const QString volume = m_volumeOf(url);
    {
        const std::lock_guard lock(m_waitingMutex);
        if (m_waiting.contains(url))
            return;
        m_waiting.append(url);
        m_requests.insert(url, {modified, volume});
    }
    startNext();
}

void FolderSizes::forget(const QString& url)
{
    const std::lock_guard lock(m_waitingMutex);
    m_waiting.removeAll(url);
    m_requests.remove(url);
}

QStringList FolderSizes::waiting() const
{
    const std::lock_guard lock(m_waitingMutex);
    return m_waiting;
}

qint64 FolderSizes::measure(const QString& url, const std::function<bool()>& whileTrue)
{
    return SpaceScan::measure(url, whileTrue);
}

void FolderSizes::startNext()
{
    for (;;) {
        std::optional<Folder> next;
        {
            const std::lock_guard lock(m_waitingMutex);
            next = takeWaitingLocked();
            if (!next)
                return;
        }
        ++m_running;
        startMeasuring(*next);
    }
}

std::optional<FolderSizes::Folder> FolderSizes::takeWaitingLocked()
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const auto request = m_requests.constFind(m_waiting.at(i));
        if (m_measuring.value(request->volume) >= maxRunning)
            continue;
        Folder folder{m_waiting.takeAt(i), request->modified, request->volume};
        m_requests.erase(request);
        ++m_measuring[folder.volume];
        return folder;
    }
    return std::nullopt;
}

void FolderSizes::leaveLocked(const Folder& folder)
{
    const auto places = m_measuring.find(folder.volume);
    if (places != m_measuring.end() && --*places <= 0)
        m_measuring.erase(places);
}

void FolderSizes::startMeasuring(const Folder& first)
{
    // The object outlives its tasks: its destructor waits for them, and a
    // queued call to an object that is gone is dropped.
    m_measurements.start([this, measure = m_measure, stop = m_stop, first] {
        Folder folder = first;
        for (;;) {
            const std::optional<qint64> bytes = measure(folder.url, stop);
            QMetaObject::invokeMethod(
                this, [this, url = folder.url, modified = folder.modified, bytes] { store(url, bytes, modified); },
                Qt::QueuedConnection);
            // The task leaves its volume's place and goes on with the next
            // folder that has one. With nothing waiting it gives up at once,
            // under the lock a request takes too: a folder asked for from now
            // on starts a task of its own, without a turn of the main thread
            // (which may be busy making or painting the window).
            const std::lock_guard lock(m_waitingMutex);
            leaveLocked(folder);
            if (stop.isCancelled())
                break;
            std::optional<Folder> next = takeWaitingLocked();
            if (!next)
                break;
            folder = std::move(*next);
        }
        // Queued after the sizes it handed over.
        QMetaObject::invokeMethod(this, [this] { --m_running; }, Qt::QueuedConnection);
    });
}

void FolderSizes::store(const QString& url, std::optional<qint64> bytes, const QDateTime& modified)
{
    if (m_stop.isCancelled())
        return; // a measurement told to stop, or one that ended as the program quits
    // A folder that could not be opened is left unmeasured rather than shown
    // as empty, and is not tried again until its modification date changes.
    if (!bytes) {
        m_failures.insert(url, modified);
        m_failedAt.insert(url, Clock::now());
        trimOldest(m_failures, m_failedAt, limit);
        return;
    }
    m_failures.remove(url);
    m_failedAt.remove(url);
    m_sizes.insert(url, *bytes);
    m_measuredAt.insert(url, Clock::now());
    trimOldest(m_sizes, m_measuredAt, limit);
    emit sizesChanged();
}
