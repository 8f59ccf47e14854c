#pragma once

#include "views/content/media/MediaPlayerView.h"

// The functions of the "mediaview" engine module (Qt Multimedia), as its
// entry point "tollin_engine_mediaview" gives them. The program opens the
// module on first use (src/app/modules); tests and benchmarks link the engine
// itself.
struct MediaViewModule {
    decltype(&MediaPlayerView::open) openPlayer;
};
