#pragma once

#include "platform/desktop/FileLauncher.h"

#include <QStringList>

// Records the files it is asked to open instead of starting applications.
// Installed as the shared launcher while it lives.
class FakeLauncher final : public FileLauncher {
public:
    FakeLauncher() { FileLauncher::setShared(this); }
    ~FakeLauncher() override { FileLauncher::setShared(nullptr); }

    void open(const QString& path) override { opened.append(path); }

    QStringList opened;
};
