#pragma once

#include "support/Error.h"

#include <QString>
#include <expected>
#include <optional>

// Turns a note's live page into a file beside the note: where it goes (the
// note's name with ".html" or ".pdf", at the first free name) and the page
// text made standalone (no base element; the program's own local URLs made
// plain file URLs, its style sheets inlined). The web view supplies the page
// text and prints the PDF. Any thread.
namespace NoteExport {

enum class Format { pdf, html };

// "Plan.md" → "Plan.html" (or "Plan 2.html" when taken) in the note's folder.
QString destination(const QString& note, Format format);

// The serialised page as it opens anywhere: the first base element
// removed, style sheets served through the note scheme inlined (their
// relative resources pointed at their folder), every other URL of that scheme
// made a file URL.
QString standalone(const QString& page);

// Writes `contents` as a new file at `wanted`, or at the next free name when
// that was taken meanwhile; never replaces a file. The path written.
std::expected<QString, Error> writeNew(const QString& wanted, const QByteArray& contents);

// Moves the finished file `temporary` to `wanted`, or to the next free name
// when that was taken meanwhile; never replaces a file. The path it went to.
std::expected<QString, Error> placeNew(const QString& temporary, const QString& wanted);

// A name beside `wanted` for a file being written ("." first, so hidden).
QString temporaryBeside(const QString& wanted);

} // namespace NoteExport
