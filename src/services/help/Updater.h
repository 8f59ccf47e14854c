#pragma once

// The program's one owner of updating. On Linux the system's package manager
// updates the program, so no process ever gets an update controller: the
// controller operations answer as they do without one (no check can start,
// automatic checks read false and a write is ignored). Release builds are
// told from development builds by `BuildInfo::isOfficialBuild`. Main thread.
class Updater {
public:
    // The single instance, made on first use.
    static Updater& shared();

    // True in a release build; the same on every read.
    static bool isOfficialBuild();

    // Whether a check started by the user would be accepted now: never here.
    bool canCheckNow() const;
    // Starts a check on the user's behalf: nothing without a controller.
    void checkNow();
    // The automatic-check setting: false, and a write is ignored.
    bool automaticChecks() const;
    void setAutomaticChecks(bool on);

    // Whether this process has an update controller (never on Linux).
    bool hasController() const { return false; }

private:
    Updater() = default;
};
