#pragma once

#include "platform/markdown/MarkdownNode.h"

#include <QList>
#include <QString>
#include <optional>

// A block quote that opens with a marker such as "[!WARNING] Title": shown as
// a tinted box with a title line. Pure; any thread.
struct Callout {
    // "note", "tip", "important", "warning" or "caution".
    QString kind;
    QString title;
    // The inline nodes of the first paragraph after the marker line.
    QList<MarkdownNode> rest;

    // The callout of a block quote, or none for an ordinary quotation.
    static std::optional<Callout> from(const MarkdownNode& blockQuote);
};
