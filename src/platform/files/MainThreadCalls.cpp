#include "platform/files/MainThreadCalls.h"

#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace MainThreadCalls {

namespace {

std::atomic<bool> recording{false};
std::mutex recordedLock;
QStringList& kept()
{
    static QStringList calls;
    return calls;
}

bool isInside(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
}

bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

bool isOwnPath(const QString& path)
{
    const QString normalized = Paths::normalized(path);
    for (const QString& folder : {QStringLiteral("/proc"), QStringLiteral("/sys")})
        if (isInside(normalized, folder))
            return true;
    for (const QString& folder : {AppPaths::dataDirectory(), AppPaths::configDirectory(), AppPaths::cacheDirectory()})
        if (isInside(normalized, Paths::normalized(folder)))
            return true;
    return false;
}

void note(const char* call, const QString& path)
{
    if (!recording.load(std::memory_order_relaxed) || !onMainThread() || isOwnPath(path))
        return;
    const std::lock_guard lock(recordedLock);
    kept().append(QString::fromLatin1(call) + u' ' + path);
}

void note(const char* call, const QByteArray& encodedPath)
{
    if (recording.load(std::memory_order_relaxed))
        note(call, Paths::decoded(encodedPath));
}

void startRecording()
{
    const std::lock_guard lock(recordedLock);
    kept().clear();
    recording = true;
}

void stopRecording()
{
    recording = false;
}

QStringList recorded()
{
    const std::lock_guard lock(recordedLock);
    return kept();
}

} // namespace MainThreadCalls
