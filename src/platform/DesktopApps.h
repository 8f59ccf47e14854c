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
// information over the desktop entries and mimeapps.list. Main thread only.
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

} // namespace DesktopApps
