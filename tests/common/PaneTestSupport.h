#pragma once

#include "model/pane/PaneState.h"

#include "EventLoop.h"
#include "ItemNames.h"

// Waits until the pane has published its current load.
inline bool loaded(const PaneState& pane)
{
    return waitUntil([&] { return !pane.isLoading(); });
}
