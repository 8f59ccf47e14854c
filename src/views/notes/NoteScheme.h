#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;

// The URL scheme through which note pages reach local files:
// "tollin-local://files" followed by an absolute path. It serves only the page
// files of live note views, the files below the folders those views granted
// (a note's vault, else its folder) and the program's own web resources;
// every other path is refused, so a note cannot read the rest of the disk.
namespace NoteScheme {

inline constexpr char name[] = "tollin-local";
inline constexpr char host[] = "files";

QUrl url(const QString& path);
// The file path of a URL of this scheme; empty for any other URL.
QString path(const QUrl& url);

// The profile of note pages: off the record, with this scheme's handler.
// Created on first use (main thread) and kept for the life of the application.
QWebEngineProfile* profile();

// What a note view lets its page read, until it takes the grant back. Grants
// are counted: two views may grant the same folder.
void grantPage(const QString& pageFile);
void revokePage(const QString& pageFile);
// A folder is granted with its links followed (`canonicalFolder`, which
// waits on the folder's file system: never on the main thread).
void grantFolder(const QString& canonical);
void revokeFolder(const QString& canonical);
QString canonicalFolder(const QString& folder);

// Whether a request for `path` would be served. Asks the path's file system.
bool isServed(const QString& path);

} // namespace NoteScheme
