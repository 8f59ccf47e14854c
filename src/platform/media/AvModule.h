#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/ThumbnailGenerator.h"

// The functions of the "av" engine module (FFmpeg), as its entry point
// "tollin_engine_av" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct AvModule {
    decltype(&MediaAsset::load) load;
    decltype(&ThumbnailGenerator::video) thumbnail;
};
