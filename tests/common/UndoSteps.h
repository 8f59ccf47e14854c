#pragma once

#include "support/UndoManager.h"

#include "EventLoop.h"

// Undo and redo whose work answers later (the file operations run theirs on
// the pool): each waits until the steps on their way have landed.
inline bool undoSettled(UndoManager& undo, int timeoutMs = 10'000)
{
    return waitUntil([&undo] { return !undo.isWaiting(); }, timeoutMs);
}
inline bool undoAndWait(UndoManager& undo)
{
    undo.undo();
    return undoSettled(undo);
}
inline bool redoAndWait(UndoManager& undo)
{
    undo.redo();
    return undoSettled(undo);
}
