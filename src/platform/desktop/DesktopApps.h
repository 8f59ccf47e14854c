#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One application of the desktop: a desktop entry known to GIO.
struct DesktopApp {
    QString id;       // the desktop file id ("org.gnome.TextEditor.desktop"); identifies the application
    QString name;     // the name the desktop shows
    QString iconName; // an icon theme name or an absolute image path; may be empty

    bool operator==(const DesktopApp&) const = default;
};

// The desktop's applications for files, through GIO's application
// information over the desktop entries and mimeapps.list. Any thread; a
// file's type is read from its name and, where that says nothing, its content,
// so `appsFor` and `defaultFor` never run on the main thread.
namespace DesktopApps {

// Every application that says it opens the type of the file at `path`
// (recommended ones first, then fallbacks), in GIO's order; empty when none.
QList<DesktopApp> appsFor(const QString& path);

// The default application for the type of the file at `path`, if any.
std::optional<DesktopApp> defaultFor(const QString& path);

// Opens `paths` in the application `id`, handed over as a list of file URIs
// (never joined into a command line of our own). False when the application
// is unknown or refused to start. Returns at once.
bool launch(const QString& id, const QStringList& paths);

// The application with the desktop file id `id`, when the desktop knows it.
std::optional<DesktopApp> app(const QString& id);

// The file of the desktop entry `id`; empty when the desktop knows none.
QString entryFile(const QString& id);

// The program and arguments the entry's Exec value `exec` runs with
// `arguments` standing in the place of its first file or URL field code (%f,
// %F, %u, %U; appended when it has none), the entry's `icon`, `name` and
// `file` for %i, %c and %k, "%%" read as "%", and every other field code
// dropped. Empty when `exec` does not parse. Never runs anything.
QStringList commandLine(const QString& exec, const QStringList& arguments, const QString& name = {},
                        const QString& icon = {}, const QString& file = {});

// Starts the application `id` with `arguments` (see `commandLine`), in the
// folder `workingDirectory` when one is given, as an argument list (never
// through a shell), detached from this process. False when the application
// is unknown or could not be started. Returns at once.
bool launchWith(const QString& id, const QStringList& arguments, const QString& workingDirectory = {});

// Starts the program at `program` with `arguments` as an argument list (never
// through a shell), in the folder `workingDirectory` when one is given,
// detached from this process. False when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory = {});

} // namespace DesktopApps
