#pragma once

#include <QString>
#include <optional>

// What this build of the program carries: its version texts, whether it is a
// release build, and where its read-only resource folders ("Guide",
// "Acknowledgements") lie. The values are set by the build (CMake); nothing
// here is read from the user's files.
namespace BuildInfo {

// The short version ("0.1.0"); none when the build set none.
std::optional<QString> shortVersion();
// The build number; none when the build set none.
std::optional<QString> buildNumber();

// True only in a release build: packaging turns on the CMake option
// TOLLIN_OFFICIAL_BUILD; development builds never carry it. The same on every read.
bool isOfficialBuild();

// The program's resource folder `name`: beside an installed program
// (<prefix>/share/tollin/<name>), else in the source tree of this build; none
// when neither exists.
std::optional<QString> resourceFolder(const QString& name);

} // namespace BuildInfo
