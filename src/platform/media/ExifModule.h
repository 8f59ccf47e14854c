#pragma once

#include "platform/media/ImageSource.h"

// The functions of the "exif" engine module (libexiv2 and the image readers
// around it), as its entry point "tollin_engine_exif" gives them. The program
// opens the module on first use (src/app/modules); tests and benchmarks link
// the engine itself.
struct ExifModule {
    decltype(&ImageSource::properties) properties;
    decltype(&ImageSource::iccProfileName) iccProfileName;
    decltype(&ImageSource::copyMetadata) copyMetadata;
    decltype(&ImageSource::carriedMetadata) carriedMetadata;
    decltype(&ImageSource::removeMetadata) removeMetadata;
};
