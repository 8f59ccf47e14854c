#pragma once

#include "platform/mounts/Volumes.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

// Volumes that a test lists by hand, installed as the shared source while it lives.
class FakeVolumes : public Volumes {
public:
    FakeVolumes() { Volumes::setShared(this); }
    ~FakeVolumes() override { Volumes::setShared(nullptr); }

    QList<MountedVolume> mounted() const override { return list; }

    // The capacities `list` gives now, read on whichever thread asks; counts
    // the reads made on the main thread.
    CapacityReader capacityReader() const override
    {
        return [volumes = list, shares = shareSpace, onMain = readsOnMainThread](const QString& path) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*onMain;
            if (shares.contains(path))
                return std::pair<std::optional<qint64>, std::optional<qint64>>(shares.value(path));
            for (const MountedVolume& volume : volumes) {
                if (volume.path == path)
                    return std::pair(volume.availableCapacity, volume.totalCapacity);
            }
            return std::pair<std::optional<qint64>, std::optional<qint64>>();
        };
    }

    // Replaces the list and reports a change, as a mount or unmount does.
    void set(const QList<MountedVolume>& volumes)
    {
        list = volumes;
        Q_EMIT changed();
    }

    // Records the request and answers with `ejectFailure` (nothing: success),
    // on a later turn of the event loop as GIO does.
    void eject(const QString& path, EjectDone done) override
    {
        ejected.append(path);
        QMetaObject::invokeMethod(this, [done = std::move(done), failure = ejectFailure] { done(failure); },
                                  Qt::QueuedConnection);
    }

    QList<MountedVolume> list;
    // What a read gives for a volume listed without its space, as network
    // shares are (free and total bytes), by path.
    QHash<QString, std::pair<qint64, qint64>> shareSpace;
    QStringList ejected;
    std::optional<QString> ejectFailure;
    std::shared_ptr<std::atomic<int>> readsOnMainThread = std::make_shared<std::atomic<int>>(0);
};
