#pragma once

// The program's start-up: one process per user session (a later launch hands
// its requests to the running one and ends), the theme store, the launch
// steps, the requests of the command line and the first browser window.
namespace TollinApp {

// Runs the program once the application object exists; `argc` and `argv` are
// what remains after Qt took its own options. Returns the exit code.
int run(int argc, char** argv);

} // namespace TollinApp
