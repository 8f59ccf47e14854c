#pragma once

#include "support/Error.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

class QMimeData;

// Pictures pasted or dropped into a note: picture files are linked where
// they lie when that is in the note's folder or below, else copied into the
// "attachments" folder beside the note; image data is saved there as a new
// PNG. Every new file is created exclusively, so nothing is ever replaced.
// What the data holds is taken on the main thread (`pictures`); the files
// are placed on any thread (`links`), a pool's for a note on a share.
namespace NoteAttachments {

const QSet<QString>& imageExtensions();

// The pictures the data holds: picture files, or else image data as PNG.
struct Pictures {
    QStringList files;
    QByteArray png;
};
// None when the data holds no pictures for this (text, or files that are
// not all pictures). No file is touched. Main thread.
std::optional<Pictures> pictures(const QMimeData& pasteboard);
// One image link per picture, joined by line feeds, the files placed for `note`. Any thread.
std::expected<QString, Error> links(const Pictures& pictures, const QString& note);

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
