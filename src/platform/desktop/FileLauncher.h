#pragma once

#include <QObject>
#include <QString>

// The desktop's launcher: opens a file with the application the
// desktop chose for its type. A file that cannot be opened (no application
// for its type, the opener missing) is reported through `openFailed`, with a
// message fit for the user. Main thread only.
class FileLauncher : public QObject {
    Q_OBJECT
public:
    ~FileLauncher() override = default;

    // Opens the file at `path` (absolute) with its default application.
    virtual void open(const QString& path) = 0;

    // The desktop's service, or the one installed with setShared().
    static FileLauncher& shared();

    // Installs `launcher` as the shared service (tests); nullptr restores the desktop's.
    static void setShared(FileLauncher* launcher);

signals:
    void openFailed(const QString& path, const QString& message);
};

// Opens files with `xdg-open` (xdg-utils), run as a process with the file's
// URL as its one argument (never through a shell). The URL is made from the
// path's own bytes, so names that are not valid UTF-8 reach the opener intact.
// xdg-open says a file does not exist whenever it cannot look at it: that
// status is put into words only once the file has been looked at, off the
// main thread.
class XdgOpenLauncher final : public FileLauncher {
    Q_OBJECT
public:
    // `program` stands in for xdg-open (tests); empty looks it up on PATH.
    explicit XdgOpenLauncher(QString program = {});

    void open(const QString& path) override;

    // The message for xdg-open's exit status `code` on `path`.
    static QString messageForExitCode(int code, const QString& path);
    // The message for xdg-open's status 2 (it found no file at `path`), from
    // a look at the file itself: "doesn't exist" only when nothing is there;
    // when the look or a read fails otherwise (a share that answers EIO),
    // the system's text for that failure. Waits on the file's file system:
    // the launcher calls it on the pool.
    static QString messageForMissingFile(const QString& path);

private:
    QString m_program;
};
