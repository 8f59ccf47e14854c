#pragma once

#include <QList>
#include <optional>
#include <string>
#include <string_view>

struct cmark_node;

// The kinds of node of a parsed Markdown document. Tables are given the head
// and body levels that cmark-gfm leaves implicit: a table holds one head (the
// cells of its header row) and one body (its other rows).
enum class MarkdownKind {
    document,
    blockQuote,
    unorderedList,
    orderedList,
    listItem,
    codeBlock,
    htmlBlock,
    paragraph,
    heading,
    thematicBreak,
    table,
    tableHead,
    tableBody,
    tableRow,
    tableCell,
    customBlock,
    text,
    softBreak,
    lineBreak,
    inlineCode,
    inlineHTML,
    emphasis,
    strong,
    strikethrough,
    link,
    image,
    customInline,
};

enum class MarkdownAlignment { left, center, right };

enum class MarkdownCheckbox { none, unticked, ticked };

// First and last line of a block in the parsed text, from 1.
struct MarkdownSourceRange {
    int firstLine = 0;
    int lastLine = 0;
    bool operator==(const MarkdownSourceRange&) const = default;
};

// A handle on one node of a `MarkdownDocument`; valid while the document
// lives. Texts are the parser's UTF-8, viewed in place.
class MarkdownNode {
public:
    MarkdownNode() = default;

    bool isNull() const { return m_node == nullptr; }
    MarkdownKind kind() const { return m_kind; }

    // Children in document order: `firstChild()`, then `nextSibling()` until null.
    MarkdownNode firstChild() const;
    MarkdownNode nextSibling() const;

    // Lines of the node in the parsed text; none for inline nodes and for
    // the table head and body.
    std::optional<MarkdownSourceRange> range() const;

    int headingLevel() const;
    MarkdownCheckbox checkbox() const;
    // Start number of an ordered list.
    unsigned listStart() const;
    // Code block info string (empty when none).
    std::string_view info() const;
    // Text of a text node, code of inline code and code blocks, raw HTML.
    std::string_view literal() const;
    // Link destination or image source, and title (empty when none).
    std::string_view destination() const;
    std::string_view title() const;
    // Column alignments of a table (none: not aligned).
    QList<std::optional<MarkdownAlignment>> columnAlignments() const;
    // cmark-gfm knows no spans: every cell spans one column and one row.
    unsigned columnSpan() const { return 1; }
    unsigned rowSpan() const { return 1; }

    // The text of the node's inline content without markup; inline code keeps
    // its backticks, a soft break is a space and a line break a line feed.
    // Walks without recursion, so any depth is safe.
    std::string plainText() const;

    cmark_node* raw() const { return m_node; }

private:
    friend class MarkdownDocument;
    MarkdownNode(cmark_node* node, MarkdownKind kind) : m_node(node), m_kind(kind) {}
    static MarkdownNode wrap(cmark_node* node);

    cmark_node* m_node = nullptr;
    MarkdownKind m_kind = MarkdownKind::document;
};
