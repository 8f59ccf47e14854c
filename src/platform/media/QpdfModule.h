#pragma once

#include "platform/media/PdfJoin.h"

// The functions of the "qpdf" engine module (qpdf), as its entry point
// "tollin_engine_qpdf" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct QpdfModule {
    decltype(&PdfJoin::check) check;
    decltype(&PdfJoin::join) join;
};
