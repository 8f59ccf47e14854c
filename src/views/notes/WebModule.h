#pragma once

#include "views/notes/MarkdownDisplay.h"

// The functions of the "web" engine module (Qt WebEngine: the note views),
// as its entry point "tollin_engine_web" gives them. The program opens the
// module on first use (src/app/modules); tests and benchmarks link the engine itself.
struct WebModule {
    decltype(&MarkdownDisplay::create) createMarkdownDisplay;
    decltype(&MarkdownDisplay::startEngine) startEngine; // starts at once, on the main thread
};
