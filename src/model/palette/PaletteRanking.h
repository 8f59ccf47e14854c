#pragma once

#include "records/FileItem.h"
#include "services/folders/Frecency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The command palette's row builders as pure functions over a snapshot of
// what they rank (the query, the frecency table, the folder candidates, the
// command texts, the active pane's items), so that they run on any thread.
// They answer with row references; `PaletteState` turns them into rows on
// the main thread. Only `path` reads the disk.
namespace PaletteRanking {

inline const QString recentFoldersTitle = QStringLiteral("Recent folders");
inline const QString foldersTitle = QStringLiteral("Folders");
inline const QString commandsTitle = QStringLiteral("Commands");
inline const QString inThisFolderTitle = QStringLiteral("In this folder");
inline const QString pathTitle = QStringLiteral("Go to path · Tab completes");
inline const QString lookingForProjectsTitle = QStringLiteral("Looking for git repositories…");

// Limits.
inline constexpr qsizetype frecentScored = 500;
inline constexpr qsizetype folderRows = 6;
inline constexpr qsizetype destinationFolderRows = 12;
inline constexpr qsizetype commandRows = 6;
inline constexpr qsizetype itemsConsidered = 5000;
inline constexpr qsizetype itemRows = 5;
inline constexpr qsizetype recentRows = 5;
inline constexpr qsizetype pathRows = 50;
inline constexpr qsizetype projectRows = 60;

// What one row refers to.
struct Row {
    enum class Kind { folder, command, file, goTo };
    Kind kind = Kind::folder;
    QString folder;       // folder and goTo
    qsizetype index = -1; // command: into `commands`; file: into `items`
    bool operator==(const Row&) const = default;
};

struct Section {
    QString title;
    QList<Row> rows;
    bool operator==(const Section&) const = default;
};

struct SearchInput {
    QString query;
    bool destination = false;
    QList<Frecency::Ranked> frecent;  // highest first
    QStringList nearby;
    QStringList projects;             // project folders, in the project list's order
    QStringList commands;             // each command's title, a space and its keywords, in catalog order
    QList<FileItem> items;            // the active pane's items, in its order
    QString currentFolder;
    QString home;
};

// Search mode: "Recent folders" and "Commands" for an empty query; else
// "Folders", "Commands" and "In this folder" ranked by their best rows.
QList<Section> search(const SearchInput& input);

// Path mode for a query beginning with "/" or "~": the subfolders of the
// typed parent matching the typed name, after the go-to row when the query
// ends with "/" and names a folder. Reads one folder.
QList<Section> path(const QString& query, const QString& home);

// Projects mode: `projects` (folders, most recently touched first) filtered
// and ranked by the query against their names, under `title`.
QList<Section> projects(const QString& query, const QStringList& projects, const QString& title);

// The whole part of 150 × log2(score + 1).
qint64 frecencyBonus(double score);

// The display form of a path: normalised, with the home folder written "~".
QString abbreviate(const QString& url, const QString& home);


// The normalised folder that `text` names once a leading "~" is expanded,
// when a directory (or a link to one) exists there; else none.
std::optional<QString> typedFolder(const QString& text, const QString& home);

// Whether `url` is one of `places` or lies inside one.
bool isWithinAny(const QString& url, const QStringList& places);

// The subfolders of each of `folders`, in that order, each folder's in name order.
QStringList childFolders(const QStringList& folders, bool includeHidden);

// The first `limit` subfolders of `parent` matching `needle`, best score
// first and then in name order; hidden ones only when `needle` begins with
// ".". Without a needle, the first in name order. Links to folders count.
QStringList matchingSubfolders(const QString& parent, const QString& needle, qsizetype limit);

} // namespace PaletteRanking
