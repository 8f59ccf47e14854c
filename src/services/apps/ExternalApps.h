#pragma once

#include "platform/settings/Setting.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The code editors and terminal applications that items can be handed to:
// which of the known ones are installed (desktop entries found through GIO),
// the one the user chose ("editorApp", "terminalApp": desktop ids), and
// opening items in it. A terminal opens in each folder given, told the folder
// in the form it takes (its own option, or the working folder of its
// process); an editor opens a file at a line in the form it takes. Always an
// argument list, never a shell string. Main thread only.
namespace ExternalApps {

enum class Role { editor, terminal };

// "editor", "terminal".
QString rawValue(Role role);

struct App {
    QString id;   // the application's desktop-entry id
    QString name; // its display name
    QString url;  // the location of its desktop entry
    bool operator==(const App&) const = default;
};

// How an application is told where to start.
struct Form {
    // Arguments that name a terminal's working folder; "{}" stands for the
    // folder. Empty: the folder is the working folder of its process.
    QStringList folder;
    // Arguments that open an editor's file at a line; "{file}" and "{line}"
    // stand for them. Empty: the editor opens the file at no particular line.
    QStringList line;
};

// One application of a role's known list.
struct Known {
    QString id;   // desktop-entry id, or the program's name for a program
    QString name; // for reference; the shown name is the installed entry's (a program's own)
    Form form;
    // A program found on PATH that stands in for a desktop entry (the
    // desktop's terminal of last resort); empty for a desktop entry.
    QString program = {};
};

// The known applications of a role, in the order of preference.
const QList<Known>& known(Role role);

// How `id` takes a folder or a line: its known form, or none for an
// application outside the known lists.
Form form(const QString& id);

struct Stored {
    Setting<std::optional<QString>> editorApp;   // "editorApp" (none)
    Setting<std::optional<QString>> terminalApp; // "terminalApp" (none)
};
Stored& stored();
QList<SettingBase*> settings();

// The installed known applications of `role`, in the known list's order.
QList<App> installed(Role role);

// Starts looking up the installed known applications of every role on the
// pool (reading the desktop entries takes a while), for the first `chosen`.
// Main thread, at start-up.
void prepare();

// The application to use for `role`: the stored choice when it is installed,
// else the first installed known one; none without any. Remembered for the
// process until `choose` replaces it.
std::optional<App> chosen(Role role);

// Whether `chosen` answers at once: false only while the look-up that
// `prepare` started is still running (a menu built meanwhile shows the
// general title, and is built afresh when it opens).
bool isKnown(Role role);

// Records the user's choice for `role`.
void choose(const App& app, Role role);

// Tells when `chosen` may answer otherwise: the look-up `prepare` started has
// ended, or the user chose.
class Events : public QObject {
    Q_OBJECT
signals:
    void chosenChanged();
};
Events& events();

// Opens every item of `urls` in the application of `role`: files in the
// editor as one request; each folder in a terminal of its own. Nothing
// without an application or with an empty list. Returns at once: the
// application starts from a pool thread, as a terminal's start waits on its
// folder.
void open(const QList<QString>& urls, Role role);

// Opens the file at `url` in the editor at `line`, in the editor's own form,
// else without a line.
void open(const QString& url, int line);

// The arguments that start `form`'s terminal in `folder`, or open `file` at
// `line` in its editor (pure).
QStringList folderArguments(const Form& form, const QString& folder);
QStringList lineArguments(const Form& form, const QString& file, int line);

// Forgets what `chosen` remembered (tests).
void forget();

} // namespace ExternalApps
