#pragma once

#include "records/FileItem.h"

#include <QString>

// The Name cell of a table row: the file's icon and shown name, the inline
// rename field while the file is renamed, and an "Open" button while the
// pointer is over it. `TableRow` draws it; this holds its measures and rules.
struct NameCell {
    static constexpr int height = 34;
    static constexpr int inset = 10;
    static constexpr int spacing = 8;
    static constexpr int iconSize = 16;
    static constexpr int openHeight = 20;
    static constexpr int openInset = 6;
    static constexpr qreal openFontSize = 10.5;
    static constexpr qreal openSymbolSize = 9;
    // The Open button's tooltip.
    static inline const QString openHelp = QStringLiteral("Show in the preview");

    // A note without its extension, an application without ".app", anything
    // else by its full name.
    static QString displayName(const FileItem& item);
    // Whether the item's path ends in a Markdown extension (any case).
    static bool isMarkdownNote(const FileItem& item);
};
