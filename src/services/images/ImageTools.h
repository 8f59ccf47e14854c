#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QList>
#include <QString>
#include <expected>
#include <optional>

// The picture and PDF tools that work on whole files and leave the job
// around them to their callers. Their failures carry a full sentence for the
// user that names the file concerned. Stateless; any thread.
namespace ImageTools {

struct Failure {
    QString message;

    bool operator==(const Failure&) const = default;
};

// PDFs give the text of at most so many pages, drawn at so many pixels per point.
inline constexpr int recognitionPageLimit = 20;
inline constexpr double recognitionPageScale = 2;

// Cuts the main subject out of the picture and writes it, full size and
// transparent around the subject, as a PNG beside it: the free name of
// "<name> (cut out).png". Fails when no subject stands out.
std::expected<QString, Failure> removeBackground(const QString& picture);

// Joins PDFs (every page) and pictures (one page each, of the picture's own
// size) in the given order into one new PDF beside the first file: the free
// name of "<first name> (combined).pdf". Nothing is written when any input
// fails.
std::expected<QString, Failure> combineIntoPDF(const QList<QString>& files);

// A copy of the picture without its location (`everything` false), or
// without all its metadata but the orientation (`everything` true), as a
// hidden file beside it ("." + UUID + "-" + its name) in its own format; the
// image data is copied as it stands. The caller moves or removes the copy.
std::expected<QString, Failure> strippingMetadata(const QString& picture, bool everything);

// The text read in the pictures and in the first pages of the PDFs, in
// order: the lines of each picture or page joined by line feeds, and those
// blocks by blank lines. Files that cannot be read add nothing. None when
// `cancel` was set: the flag is read between files and pages, and the
// engine stops at it within a page.
using Recognized = std::expected<std::optional<QString>, Failure>;
Recognized recognizeText(const QList<QString>& files, const CancelFlag& cancel = {});

} // namespace ImageTools
