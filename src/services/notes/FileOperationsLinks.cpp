// The file operations' word to the link updater, kept with the notes it
// rewrites so that the file operations name nothing of the notes.

#include "services/fileops/FileOperations.h"

#include "services/notes/LinkUpdater.h"

void FileOperations::updateLinks(const QList<Move>& moves, UndoManager* undo)
{
    LinkUpdater::shared().filesMoved(
        moves.size(), [moves](qsizetype i) { return LinkUpdater::Moved{moves[i].from, moves[i].to}; }, undo);
}
