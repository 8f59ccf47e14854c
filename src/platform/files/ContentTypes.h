#pragma once

#include <QString>

// Uniform type identifiers ("public.image", "com.adobe.pdf", ...) answered
// from the shared MIME database by filename extension: which of them an item
// conforms to, its own type included. Thread-safe; decisions are cached per
// extension.
namespace ContentTypes {

// Whether an item with this lower-cased extension conforms to `type`.
// Folders conform to "public.folder" and "public.item" only.
bool conforms(const QString& extension, bool isFolder, const QString& type);

// Whether a lower-cased extension names a plain-text type (one that inherits
// text/plain), whose content a search may read.
bool isPlainText(const QString& extension);

} // namespace ContentTypes
