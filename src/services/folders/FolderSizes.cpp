#include "services/folders/FolderSizes.h"

#include "platform/settings/UserDefaults.h"
#include "services/space/SpaceScan.h"
#include "support/CacheTrimming.h"
#include "support/Clock.h"

// The pool runs as many measurements as the folder sizes let run at once.
static_assert(ThreadPools::declaration(ThreadPools::Pool::folderSizes).threads == FolderSizes::maxRunning);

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

FolderSizes::FolderSizes(UserDefaults& defaults, Measure measure, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_measure(measure ? std::move(measure) : Measure([](const QString& url) { return SpaceScan::measureIfReadable(url); }))
    , m_isEnabled(stored().enabled.value(defaults))
{
    stored().enabled.onChanged(this, defaults, [this](bool enabled) { adoptEnabled(enabled); });
}

FolderSizes::~FolderSizes()
{
    // The running tasks end with their current folder instead of going on
    // with the waiting ones.
    {
        const std::lock_guard lock(m_waitingMutex);
        m_waiting.clear();
        m_requestedDates.clear();
    }
    m_measurements.waitForDone();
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
    if (!m_isEnabled)
        return;
    const auto measured = m_measuredAt.constFind(url);
    if (measured != m_measuredAt.cend() && *measured >= modified)
        return;
    const auto failed = m_failures.constFind(url);
    if (failed != m_failures.cend() && *failed == modified)
        return;
    {
        const std::lock_guard lock(m_waitingMutex);
        if (m_waiting.contains(url))
            return;
        m_waiting.append(url);
        m_requestedDates.insert(url, modified);
    }
    startNext();
}

void FolderSizes::forget(const QString& url)
{
    const std::lock_guard lock(m_waitingMutex);
    m_waiting.removeAll(url);
    m_requestedDates.remove(url);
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
        std::optional<std::pair<QString, QDateTime>> next;
        {
            const std::lock_guard lock(m_waitingMutex);
            if (m_measuring == maxRunning)
                return;
            next = takeWaitingLocked();
            if (!next)
                return;
            ++m_measuring;
        }
        ++m_running;
        startMeasuring(next->first, next->second);
    }
}

std::optional<std::pair<QString, QDateTime>> FolderSizes::takeWaitingLocked()
{
    if (m_waiting.isEmpty())
        return std::nullopt;
    const QString url = m_waiting.takeFirst();
    return std::pair(url, m_requestedDates.take(url));
}

void FolderSizes::startMeasuring(const QString& url, const QDateTime& modified)
{
    // The object outlives its tasks: its destructor waits for them, and a
    // queued call to an object that is gone is dropped.
    m_measurements.start([this, measure = m_measure, url, modified] {
        std::pair<QString, QDateTime> folder(url, modified);
        for (;;) {
            const std::optional<qint64> bytes = measure(folder.first);
            QMetaObject::invokeMethod(
                this, [this, folder, bytes] { store(folder.first, bytes, folder.second); }, Qt::QueuedConnection);
            // With nothing waiting, the task gives up its place at once, under
            // the lock a request takes too: a folder asked for from now on
            // starts a task of its own, without a turn of the main thread
            // (which may be busy making or painting the window).
            const std::lock_guard lock(m_waitingMutex);
            std::optional<std::pair<QString, QDateTime>> next = takeWaitingLocked();
            if (!next) {
                --m_measuring;
                break;
            }
            folder = std::move(*next);
        }
        // Queued after the sizes it handed over.
        QMetaObject::invokeMethod(this, [this] { --m_running; }, Qt::QueuedConnection);
    });
}

void FolderSizes::store(const QString& url, std::optional<qint64> bytes, const QDateTime& modified)
{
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
