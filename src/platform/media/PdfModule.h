#pragma once

#include "platform/media/PdfFile.h"
#include "platform/media/ThumbnailGenerator.h"

// The functions of the "pdf" engine module (Qt PDF), as its entry point
// "tollin_engine_pdf" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct PdfModule {
    decltype(&PdfFile::pageCount) pageCount;
    decltype(&PdfFile::firstPageSize) firstPageSize;
    decltype(&PdfFile::renderFirstPage) renderFirstPage;
    decltype(&ThumbnailGenerator::pdf) thumbnail;
    decltype(&PdfFile::renderPages) renderPages;
};
