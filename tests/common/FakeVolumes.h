#pragma once

#include "platform/mounts/Volumes.h"

#include <QCoreApplication>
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
        return [volumes = list, onMain = readsOnMainThread](const QString& path) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*onMain;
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
    QStringList ejected;
    std::optional<QString> ejectFailure;
    std::shared_ptr<std::atomic<int>> readsOnMainThread = std::make_shared<std::atomic<int>>(0);
};
