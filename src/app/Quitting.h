#pragma once

// How the program ends, by Ctrl+Q or with its last window: every window
// leaves the screen at once; running jobs (copies, archives, image jobs) are
// cancelled as their Cancel does; the program's own git reads stop (a git the
// user started runs to its end); measurements stop (folder sizes, and the
// tree-size scans of the windows' panels as the panels go: their CancelFlags
// raised); file work already started (a save, a rename, a tag written) runs to
// its end. Then the process ends without waiting for the pool threads that a
// share which stopped answering holds: the kernel lets each go when its call
// returns. Main thread.
namespace Quitting {

// Everything but the process's end, once the event loop has ended: returns
// when the started file work has ended.
void finish();

// Ends the process with `status`, once the application object is gone. The
// objects the program keeps for its life are not destroyed (none of them
// writes anything as it goes), so that none waits for a pool thread a share
// holds.
[[noreturn]] void endProcess(int status);

} // namespace Quitting
