#pragma once

#include "model/PaneState.h"

#include "EventLoop.h"

#include <QStringList>

// Waits until the pane has published its current load.
inline bool loaded(const PaneState& pane)
{
    return waitUntil([&] { return !pane.isLoading(); });
}

// The names of entries, in their order.
inline QStringList names(const QList<FileItem>& items)
{
    QStringList result;
    for (const FileItem& item : items)
        result.append(item.name);
    return result;
}
