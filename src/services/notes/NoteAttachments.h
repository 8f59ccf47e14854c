#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <expected>
#include <optional>

class QMimeData;

// Pictures pasted or dropped into a note: picture files are linked where
// they lie when that is in the note's folder or below, else copied into the
// "attachments" folder beside the note; image data is saved there as a new
// PNG. Every new file is created exclusively, so nothing is ever replaced.
// Main thread.
namespace NoteAttachments {

const QSet<QString>& imageExtensions();

// One image link per picture, joined by line feeds; none when the data holds
// no pictures for this (text, or files that are not all pictures).
std::expected<std::optional<QString>, Error> markdown(const QMimeData& pasteboard, const QString& note);

// The picture to link to: the picture itself when it lies in the note's
// folder or below, else a new copy in the attachments folder.
std::expected<QString, Error> place(const QString& picture, const QString& note);

// The note's "attachments" folder, made when missing.
std::expected<QString, Error> attachments(const QString& note);

// "![name without extension, no brackets](percent-encoded relative path)".
QString link(const QString& picture, const QString& note);

// The image data as PNG: PNG data as it is, else other image data converted.
std::optional<QByteArray> pngData(const QMimeData& pasteboard);

} // namespace NoteAttachments
