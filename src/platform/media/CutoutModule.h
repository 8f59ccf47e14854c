#pragma once

#include "platform/media/SubjectCutout.h"

// The functions of the "cutout" engine module (OpenCV), as its entry point
// "tollin_engine_cutout" gives them. The program opens the module on first
// use (src/app/modules); tests and benchmarks link the engine itself.
struct CutoutModule {
    decltype(&SubjectCutout::cutOut) cutOut;
};
