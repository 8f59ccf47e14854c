#pragma once

#include <QString>
#include <optional>

// A version of an item kept before something replaces it (discarding changes
// in git, saving a note over another program's edit): a copy goes to the
// Trash, or into a folder of backups, and can later be put back in the
// item's place. Blocking; any thread.
namespace KeptCopies {

// Copies the item at `item` under the name `name` and moves the copy to the
// Trash, or with `backups` into that folder at a free name. The copy is made
// in a folder of its own that only the user can enter, beside the program's
// data and so on the volume of the user's Trash (not in the shared temporary
// folder); that folder is removed however this ends. Where the copy went, or
// none when it could not be copied, trashed or moved.
std::optional<QString> keep(const QString& item, const QString& name, const std::optional<QString>& backups = std::nullopt);

// Moves the copy back to `item`, making the folders it needs. What stands
// there now goes to the Trash first, never away; a copy taken from the Trash
// leaves its record there. False when the copy is gone or could not be moved.
bool putBack(const QString& copy, const QString& item);

} // namespace KeptCopies
