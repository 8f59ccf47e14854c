#pragma once

#include <QSet>
#include <QString>

// The kind of previewer that suits an item. For now the one list of the
// extensions of Markdown notes, which every part that tells a note from
// another file tests against.
struct PreviewKind {
    // "md", "markdown", "mdown", "mkd", "mdx": lower case, without the dot.
    static const QSet<QString>& markdownExtensions();
};
