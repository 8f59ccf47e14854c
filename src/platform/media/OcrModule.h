#pragma once

#include "platform/media/TextRecognizer.h"

// The functions of the "ocr" engine module (Tesseract), as its entry point
// "tollin_engine_ocr" gives them. The program opens the module on first use
// (src/app/modules); tests and benchmarks link the engine itself.
struct OcrModule {
    decltype(&TextRecognizer::lines) lines;
};
