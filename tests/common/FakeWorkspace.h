#pragma once

#include "platform/Workspace.h"

#include <QStringList>

// Records the files it is asked to open instead of starting applications.
// Installed as the shared workspace while it lives.
class FakeWorkspace final : public Workspace {
public:
    FakeWorkspace() { Workspace::setShared(this); }
    ~FakeWorkspace() override { Workspace::setShared(nullptr); }

    void open(const QString& path) override { opened.append(path); }

    QStringList opened;
};
