#include "services/notes/LinkUpdater.h"

LinkUpdater& LinkUpdater::shared()
{
    static LinkUpdater updater;
    return updater;
}

void LinkUpdater::filesMoved(const QList<Moved>& moves, UndoManager* undo)
{
    // NOT BUILT YET: rewriting note links comes with the notes work.
    (void)moves;
    (void)undo;
}
