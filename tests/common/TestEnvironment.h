#pragma once

#include <QString>
#include <QStringList>

// The fresh home that the shared test main creates before anything else runs:
// HOME and XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME all point inside it.
namespace TestEnvironment {

void setUp();
QString home();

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
