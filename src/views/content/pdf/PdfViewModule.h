#pragma once

#include "views/content/pdf/PdfPagesView.h"

// The functions of the "pdfview" engine module (Qt PDF's widgets), as its
// entry point "tollin_engine_pdfview" gives them. The program opens the module
// on first use (src/app/modules); tests and benchmarks link the engine itself.
struct PdfViewModule {
    decltype(&PdfPagesView::open) openPages;
};
