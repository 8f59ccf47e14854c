#pragma once

#include "platform/Volumes.h"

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

    QList<MountedVolume> list;
};
