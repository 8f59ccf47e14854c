#pragma once

#include <QString>

// The desktop's workspace service: opens a file with the application the
// desktop chose for its type. Reports nothing back.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Opens the file at `path` (absolute) with its default application.
    virtual void open(const QString& path) = 0;

    // The desktop's service, or the one installed with setShared().
    static Workspace& shared();

    // Installs `workspace` as the shared service (tests); nullptr restores the desktop's.
    static void setShared(Workspace* workspace);
};

// Opens files through QDesktopServices (xdg-open or the desktop portal, started
// with an argument list; no shell).
class DesktopWorkspace final : public Workspace {
public:
    void open(const QString& path) override;
};
