#pragma once

// Where the program's named commands come together: each feature keeps its
// command rows in its own folder, and this one list adds them to the command
// catalog. The program and every test program call it before the first
// command is looked up.
namespace AppCommands {

// Adds every feature's table of commands to the catalog, in the order the
// catalog lists them; calling it again adds nothing.
void registerAll();

} // namespace AppCommands
