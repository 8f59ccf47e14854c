#pragma once

#include <QString>
#include <QStringList>

// The fresh home that the shared test main creates before anything else runs:
// HOME and XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME all point inside it.
//
// The machine's applications are hidden too, so that a test sees the same
// desktop on every machine: no desktop entries and no default-application
// lists of the system (XDG_DATA_DIRS and XDG_CONFIG_DIRS stand in as folders
// that link everything of the system's folders but those), and none of the
// programs that are looked up on PATH to reach an outside application (PATH
// stands in as a folder that links every other program of the machine's
// PATH). The system's MIME database, icon themes and GSettings schemas stay
// visible. A test that needs an application installs it in the test home.
namespace TestEnvironment {

void setUp();
QString home();

// The programs that are looked up on PATH to reach an outside application
// (our terminals of last resort, the desktop's openers, the toolkit's and
// GIO's fallbacks), none of which a test finds.
const QStringList& hiddenPrograms();

// The user folders of a desktop home (Desktop, Documents, Downloads,
// Pictures, Music, Videos), made in the test home for a test's life and
// removed again (when still empty) at its end.
class UserFolders {
public:
    UserFolders();
    ~UserFolders();
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    static const QStringList& names();
};

} // namespace TestEnvironment
