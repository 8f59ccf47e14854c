#pragma once

#include "platform/media/HeifFile.h"

// The functions of the "heif" engine module (libheif), as its entry point
// "tollin_engine_heif" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct HeifModule {
    decltype(&HeifFile::size) size;
    decltype(&HeifFile::decode) decode;
    decltype(&HeifFile::encode) encode;
    decltype(&HeifFile::exif) exif;
};
