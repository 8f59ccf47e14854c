#pragma once

#include "support/Sha256Engine.h"

// The functions of the "sha256" engine module (libcrypto), as its entry point
// "tollin_engine_sha256" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct Sha256Module {
    decltype(&Sha256Engine::start) start;
    decltype(&Sha256Engine::copy) copy;
    decltype(&Sha256Engine::add) add;
    decltype(&Sha256Engine::finish) finish;
    decltype(&Sha256Engine::end) end;
};
