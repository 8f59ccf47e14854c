#pragma once

#include "records/FileItem.h"

#include <QFont>
#include <QStringList>

// Item names as the file list layouts show them.
namespace ItemText {

// The item's name, without a final ".app" (any case) for an item of the
// application category; the rename field always starts from the full name.
QString displayName(const FileItem& item);

// `text` (as `ControlStyle::brokenLines` shows it) wrapped into lines of at most `width` at
// `font`, at most `maxLines` of them; a text that needs more loses characters
// from its middle ("…") so that its start and its end stay.
QStringList wrappedMiddle(const QString& text, const QFont& font, qreal width, int maxLines);

} // namespace ItemText

namespace ItemText {

// `text` (as `ControlStyle::brokenLines` shows it) wrapped into lines of at most `width`,
// at most `maxLines` of them; a text that needs more ends its last line with "…".
QStringList wrappedTail(const QString& text, const QFont& font, qreal width, int maxLines);

} // namespace ItemText
