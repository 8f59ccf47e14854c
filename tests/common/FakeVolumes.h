#pragma once

#include "platform/Volumes.h"

#include <QStringList>

// Volumes that a test lists by hand, installed as the shared source while it lives.
class FakeVolumes : public Volumes {
public:
    FakeVolumes() { Volumes::setShared(this); }
    ~FakeVolumes() override { Volumes::setShared(nullptr); }

    QList<MountedVolume> mounted() const override { return list; }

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
};
