#pragma once

#include "records/FileItem.h"
#include "services/fileops/FileOperations.h"

#include <QList>
#include <QSet>
#include <QString>

// Plans the sorting of a folder's loose files into category folders inside it
// ("Images", "Documents", ...). Plans only: besides asking which names are
// free, it never touches the disk. Stateless.
namespace TidyUp {

// Extensions of unfinished downloads, left where they are.
const QSet<QString>& inProgress();

// One move for each loose file among the items (folders, packages, hidden
// items and unfinished downloads stay), in the items' order, into the
// category folder of `folder` that `group` names. Each destination is free
// on the disk and against the other moves of the plan.
QList<FileOperations::Move> plan(const QList<FileItem>& items, const QString& folder);

// The category folder of a file: "Apps", "Archives", "Audio", "Code",
// "Documents", "Fonts", "Images", "Installers", "Videos" or "Other".
QString group(const QString& url);

// Each destination folder with its number of moves, largest first:
// "Images (12), Documents (3)".
QString summary(const QList<FileOperations::Move>& moves);

} // namespace TidyUp
