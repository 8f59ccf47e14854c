#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <expected>

// Reads printed text in pictures with Tesseract (English), the "ocr" engine
// module opened on first use. Thread-safe: each call borrows an engine of
// its own from a small shelf of ready engines.
namespace TextRecognizer {

// The lines of text found in the picture, in reading order, each trimmed,
// empty ones left out. `dotsPerInch` gives the picture's scale (text of
// 12 points is about 1/6 of that in pixels). A cancel stops the reading as
// soon as the engine looks at the flag; the lines found are then incomplete.
// The error is a sentence for the user when the engine cannot start.
std::expected<QStringList, QString> lines(const QImage& image, int dotsPerInch, const CancelFlag& cancel);

} // namespace TextRecognizer
