#pragma once

// The process-wide state that one test may leave behind for the next: file
// work still running (waited for, up to five seconds), the user defaults,
// the registered windows (with the key and main window and the action that
// opens a new one), the toasts shown and what was found of the user folders
// (`StandardFolders`). The shared test
// main resets it before and after every test, so a test starts from none of
// it and no test resets it by hand.
namespace SharedState {

// Waits for running file work, then empties the user defaults, the window
// registry, the toasts and the user folders found.
void reset();
// Closes every toast shown now (also for a test that looks for the next one).
void dismissToasts();
// Has GoogleTest call reset() around every test.
void resetAroundEachTest();

} // namespace SharedState
