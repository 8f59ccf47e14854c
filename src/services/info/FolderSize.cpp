/*
 * Adds up the disk space and the number of entries below the given paths, reporting running totals
 * on the way. `measure` starts `measureNow` on a shared pool and returns a stream at once;
 * `measureNow` goes through the paths and hands each folder to the recursive `SizeWalk`. One walk
 * serves all paths, so its totals, its timer and its record of linked files span the whole
 * measurement. A cancel seen inside a folder ends the work without a finished result.
 */
#include "services/info/FolderSize.h"

#include "platform/files/FileIdentities.h"
#include "platform/files/FolderEntries.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderSize {

namespace {

struct SizeWalk {
    const CancelFlag& cancel;
    const std::function<void(const Result&)>& send;
    std::chrono::milliseconds interval;
    Result result;
    QElapsedTimer sinceSent;
    FileIdentities linked; // a file with several names counts its blocks once

    // Adds every entry below the open folder `folder` (closed here); false once cancelled.
    bool walk(int folder)
    {
        FolderEntries listing(FolderEntries::Descriptor{folder}, FolderEntries::Types::asListed);
        bool going = true;
        while (const FolderEntries::Entry* entry = listing.next()) {
            const char* name = entry->name.data();
            if (cancel.isCancelled()) {
                going = false;
                break;
            }
            struct stat status{};
            const bool known = ::fstatat(listing.fd(), name, &status, AT_SYMLINK_NOFOLLOW) == 0;
            // `st_blocks` counts units of 512 bytes whatever the file system's block size, so 8
            // blocks are 4096 bytes on disk. The entry counts as an item even when its status is
            // unknown or its blocks were already added under another name.
            if (known && linked.counts(status))
                result.bytes += qint64(status.st_blocks) * 512;
            result.items += 1;
            if (sinceSent.elapsed() > interval.count()) {
                send(result);
                sinceSent.restart();
            }
            if (known && S_ISDIR(status.st_mode)) {
                // Opened relative to the listed folder and without following links, so a folder
                // swapped for a link after the status call is not entered. One that cannot be
                // opened is skipped, having been counted itself.
                const int inner = ::openat(listing.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0 && !walk(inner)) {
                    going = false;
                    break;
                }
            }
        }
        return going;
    }
};

} // namespace

void measureNow(const QStringList& urls, const CancelFlag& cancel, const std::function<void(const Result&)>& send,
                std::chrono::milliseconds interval)
{
    SizeWalk walk{cancel, send, interval, {}, {}, {}};
    walk.sinceSent.start();
    for (const QString& url : urls) {
        const QByteArray path = Paths::encoded(url);
        struct stat status{};
        const bool known = ::lstat(path.constData(), &status) == 0;
        // A chosen folder adds its own blocks but, once opened, is not an item: a folder with
        // three files gives 3 items. One that cannot be opened counts as 1.
        if (known && walk.linked.counts(status))
            walk.result.bytes += qint64(status.st_blocks) * 512;
        if (!known || !S_ISDIR(status.st_mode)) {
            walk.result.items += 1;
            continue;
        }
        const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            walk.result.items += 1;
            continue;
        }
        if (!walk.walk(folder))
            return;
    }
    // Only this last result is marked finished here, so a receiver can tell it from the running
    // totals.
    walk.result.isFinished = true;
    send(walk.result);
}

std::unique_ptr<Stream> measure(const QStringList& urls, std::chrono::milliseconds interval)
{
    CancelFlag cancel;
    auto stream = std::make_unique<Stream>(cancel);
    // The worker only carries this guarded pointer along; it is tested and used on the main
    // thread, where it turns null once the stream is destroyed.
    QPointer<Stream> target(stream.get());
    ThreadPools::pool(ThreadPools::Pool::shared).start([urls, cancel, target, interval] {
        measureNow(urls, cancel, [&](const Result& result) {
            // Delivered on the main thread, where the stream lives and dies.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, cancel, result] {
                    // Results may still be queued when the stream goes or the flag is set, so both
                    // are tested at delivery. The result is captured by value, as the worker goes
                    // on changing its own.
                    if (target && !cancel.isCancelled())
                        emit target->received(result);
                },
                Qt::QueuedConnection);
        }, interval);
    });
    // Delivery is queued, so a caller on the main thread can connect to the stream before the
    // first result arrives.
    return stream;
}

} // namespace FolderSize
