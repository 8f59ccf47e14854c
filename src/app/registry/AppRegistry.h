#pragma once

// Where the program's declarations come together: each feature keeps its
// commands, its panel rows and its settings in its own folder, and the lists
// here add them to the command catalog, the panel catalog and the settings
// list. The program, every test program and the benchmarks call it before the
// first look-up. The panels' views are installed apart (`AppPanelViews`), by
// the programs that have views.
namespace AppRegistry {

// Adds every feature's commands, panel rows and settings, in their order;
// calling it again adds nothing.
void registerAll();

} // namespace AppRegistry
