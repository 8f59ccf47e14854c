#pragma once

#include <QString>

// Members taken out of archives, one at a time, into the peek folder, which
// is emptied each time the program starts. Taking members out comes with the
// archive tools; for now only the folder and its clearing exist.
namespace ArchiveMember {

// "Tollin Archive Files" in the user's temporary folder; reading it creates nothing.
QString peekFolder();

// Removes the peek folder with everything in it; errors (a missing folder
// included) are ignored. A peek folder that is a symbolic link, not a folder,
// or another user's is left alone: the temporary folder may be shared.
void clearPeekFolder();

} // namespace ArchiveMember
