/*
 * Turns Markdown text into a cmark-gfm tree and reads it through small handles that pair a node
 * pointer with a kind. Parsing hands the finished tree to the document, and handles start from its
 * root. Accessors check the kind first and give an empty or neutral value where they do not apply.
 * The visitor walks the tree through these handles, dispatching on the kind and counting its
 * nesting against a limit. Table head and body exist in the handles alone, so code that uses the
 * raw node must allow for them.
 */
#include "platform/markdown/MarkdownDocument.h"

#include "platform/markdown/MarkdownVisitor.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <mutex>

// Node types that the extensions library exports without declaring them.
extern "C" {
// These are variables that the library fills in when its extensions are registered, not constants,
// so they cannot be case labels.
extern cmark_node_type CMARK_NODE_TABLE;
extern cmark_node_type CMARK_NODE_TABLE_ROW;
extern cmark_node_type CMARK_NODE_TABLE_CELL;
extern cmark_node_type CMARK_NODE_STRIKETHROUGH;
}

namespace {

// A pointer stays null when the library knows no extension of that name; parsing then goes on
// without it.
struct MarkdownExtensionSet {
    cmark_syntax_extension* table = nullptr;
    cmark_syntax_extension* strikethrough = nullptr;
    cmark_syntax_extension* tasklist = nullptr;
};

const MarkdownExtensionSet& markdownExtensions()
{
    // The static is initialised once, even when several threads get here together. Registration
    // has to come before the lookups, which search the registered extensions.
    static const MarkdownExtensionSet set = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return MarkdownExtensionSet{cmark_find_syntax_extension("table"),
                                    cmark_find_syntax_extension("strikethrough"),
                                    cmark_find_syntax_extension("tasklist")};
    }();
    return set;
}

std::string_view viewOf(const char* text)
{
    // Building a string_view from a null pointer is undefined, so null becomes an empty view.
    // Nothing is copied: the view lasts no longer than the node's text.
    return text ? std::string_view(text) : std::string_view();
}

} // namespace

// MARK: MarkdownNode

MarkdownNode MarkdownNode::wrap(cmark_node* node)
{
    // A null node gives a null handle, which is how sibling loops end and how a missing child is
    // reported.
    if (!node)
        return {};
    const cmark_node_type type = cmark_node_get_type(node);
    switch (type) {
    case CMARK_NODE_DOCUMENT: return {node, MarkdownKind::document};
    case CMARK_NODE_BLOCK_QUOTE: return {node, MarkdownKind::blockQuote};
    case CMARK_NODE_LIST:
        return {node, cmark_node_get_list_type(node) == CMARK_ORDERED_LIST ? MarkdownKind::orderedList
                                                                           : MarkdownKind::unorderedList};
    case CMARK_NODE_ITEM: return {node, MarkdownKind::listItem};
    case CMARK_NODE_CODE_BLOCK: return {node, MarkdownKind::codeBlock};
    case CMARK_NODE_HTML_BLOCK: return {node, MarkdownKind::htmlBlock};
    case CMARK_NODE_PARAGRAPH: return {node, MarkdownKind::paragraph};
    case CMARK_NODE_HEADING: return {node, MarkdownKind::heading};
    case CMARK_NODE_THEMATIC_BREAK: return {node, MarkdownKind::thematicBreak};
    case CMARK_NODE_TEXT: return {node, MarkdownKind::text};
    case CMARK_NODE_SOFTBREAK: return {node, MarkdownKind::softBreak};
    case CMARK_NODE_LINEBREAK: return {node, MarkdownKind::lineBreak};
    case CMARK_NODE_CODE: return {node, MarkdownKind::inlineCode};
    case CMARK_NODE_HTML_INLINE: return {node, MarkdownKind::inlineHTML};
    case CMARK_NODE_EMPH: return {node, MarkdownKind::emphasis};
    case CMARK_NODE_STRONG: return {node, MarkdownKind::strong};
    case CMARK_NODE_LINK: return {node, MarkdownKind::link};
    case CMARK_NODE_IMAGE: return {node, MarkdownKind::image};
    case CMARK_NODE_CUSTOM_INLINE: return {node, MarkdownKind::customInline};
    default: break;
    }
    // Extension types are known at run time, hence comparisons after the switch.
    if (type == CMARK_NODE_TABLE)
        return {node, MarkdownKind::table};
    if (type == CMARK_NODE_TABLE_ROW)
        return {node, MarkdownKind::tableRow};
    if (type == CMARK_NODE_TABLE_CELL)
        return {node, MarkdownKind::tableCell};
    if (type == CMARK_NODE_STRIKETHROUGH)
        return {node, MarkdownKind::strikethrough};
    // Types without a kind of their own are sorted by the block or inline bits of the type value,
    // so a walk still gets a usable kind for them.
    if ((type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE)
        return {node, MarkdownKind::customInline};
    return {node, MarkdownKind::customBlock};
}

// The head handle holds the header row's node and the body handle holds the table's own node. For
// a table with rows H, A and B, the first child is the head on H, whose children are H's cells;
// its next sibling is the body on the table, whose children are A, then B.
MarkdownNode MarkdownNode::firstChild() const
{
    if (!m_node)
        return {};
    switch (m_kind) {
    case MarkdownKind::table: {
        // The header row stands first; the head wraps it.
        cmark_node* header = cmark_node_first_child(m_node);
        // A table without rows has no head and goes straight to a body, which is empty.
        return header ? MarkdownNode(header, MarkdownKind::tableHead) : MarkdownNode(m_node, MarkdownKind::tableBody);
    }
    case MarkdownKind::tableBody: {
        cmark_node* first = cmark_node_first_child(m_node);
        // Skips the header row, already given by the head; null when it is the sole row.
        return wrap(first ? cmark_node_next(first) : nullptr);
    }
    default:
        return wrap(cmark_node_first_child(m_node));
    }
}

MarkdownNode MarkdownNode::nextSibling() const
{
    if (!m_node)
        return {};
    switch (m_kind) {
    case MarkdownKind::tableHead:
        // Going to cmark's next node here would give the first body row and lose the body level.
        return {cmark_node_parent(m_node), MarkdownKind::tableBody};
    case MarkdownKind::tableBody:
        // The node is the table itself, so cmark's next node would be the block after the table,
        // which is the table handle's sibling.
        return {};
    default:
        return wrap(cmark_node_next(m_node));
    }
}

std::optional<MarkdownSourceRange> MarkdownNode::range() const
{
    if (!m_node || m_kind == MarkdownKind::tableHead || m_kind == MarkdownKind::tableBody)
        return std::nullopt;
    if ((cmark_node_get_type(m_node) & CMARK_NODE_TYPE_MASK) != CMARK_NODE_TYPE_BLOCK)
        return std::nullopt;
    const int first = cmark_node_get_start_line(m_node);
    const int last = cmark_node_get_end_line(m_node);
    // Lines count from 1, so a start of 0 means that no position was recorded.
    if (first <= 0)
        return std::nullopt;
    // Keeps the range from running backwards: a start of 4 with an end of 3 gives 4 to 4.
    return MarkdownSourceRange{first, std::max(first, last)};
}

int MarkdownNode::headingLevel() const
{
    return m_kind == MarkdownKind::heading ? cmark_node_get_heading_level(m_node) : 0;
}

MarkdownCheckbox MarkdownNode::checkbox() const
{
    // The parser marks an item that begins with a box by setting the tasklist extension on it, so
    // the pointer tells such items from plain ones.
    if (m_kind != MarkdownKind::listItem || cmark_node_get_syntax_extension(m_node) != markdownExtensions().tasklist)
        return MarkdownCheckbox::none;
    return cmark_gfm_extensions_get_tasklist_item_checked(m_node) ? MarkdownCheckbox::ticked
                                                                  : MarkdownCheckbox::unticked;
}

unsigned MarkdownNode::listStart() const
{
    if (m_kind != MarkdownKind::orderedList)
        return 1;
    // A list may start at 0. The clamp keeps a negative number from wrapping to a huge unsigned
    // one.
    return unsigned(std::max(0, cmark_node_get_list_start(m_node)));
}

std::string_view MarkdownNode::info() const
{
    return m_kind == MarkdownKind::codeBlock ? viewOf(cmark_node_get_fence_info(m_node)) : std::string_view();
}

std::string_view MarkdownNode::literal() const
{
    switch (m_kind) {
    case MarkdownKind::text:
    case MarkdownKind::inlineCode:
    case MarkdownKind::codeBlock:
    case MarkdownKind::htmlBlock:
    case MarkdownKind::inlineHTML:
        return viewOf(cmark_node_get_literal(m_node));
    default:
        return {};
    }
}

std::string_view MarkdownNode::destination() const
{
    return m_kind == MarkdownKind::link || m_kind == MarkdownKind::image ? viewOf(cmark_node_get_url(m_node))
                                                                        : std::string_view();
}

std::string_view MarkdownNode::title() const
{
    return m_kind == MarkdownKind::link || m_kind == MarkdownKind::image ? viewOf(cmark_node_get_title(m_node))
                                                                        : std::string_view();
}

QList<std::optional<MarkdownAlignment>> MarkdownNode::columnAlignments() const
{
    QList<std::optional<MarkdownAlignment>> alignments;
    if (m_kind != MarkdownKind::table)
        return alignments;
    const int columns = cmark_gfm_extensions_get_table_columns(m_node);
    const uint8_t* raw = cmark_gfm_extensions_get_table_alignments(m_node);
    alignments.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        // The table extension stores one letter per column, or 0 for none: a delimiter row of :--,
        // :-: and --- reads as l, c and 0, giving left, center and nullopt. The list keeps one
        // entry per column even without an array.
        switch (raw ? raw[i] : 0) {
        case 'l': alignments.append(MarkdownAlignment::left); break;
        case 'c': alignments.append(MarkdownAlignment::center); break;
        case 'r': alignments.append(MarkdownAlignment::right); break;
        default: alignments.append(std::nullopt); break;
        }
    }
    return alignments;
}

std::string MarkdownNode::plainText() const
{
    std::string text;
    if (!m_node)
        return text;
    cmark_iter* iter = cmark_iter_new(m_node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        // Containers are reported on entry and again on exit; taking entries alone handles each
        // node once.
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* node = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_HTML_INLINE:
            text += viewOf(cmark_node_get_literal(node));
            break;
        case CMARK_NODE_CODE:
            text += '`';
            text += viewOf(cmark_node_get_literal(node));
            text += '`';
            break;
        case CMARK_NODE_SOFTBREAK:
            text += ' ';
            break;
        case CMARK_NODE_LINEBREAK:
            text += '\n';
            break;
        // Other nodes add nothing themselves, but the iterator still goes through their children.
        // No separator is put between blocks, and code blocks are left out.
        default:
            break;
        }
    }
    cmark_iter_free(iter);
    return text;
}

// MARK: MarkdownDocument

void MarkdownDocument::Free::operator()(cmark_node* node) const
{
    // Frees the whole tree below the node too, after which handles and views into it dangle.
    cmark_node_free(node);
}

MarkdownDocument MarkdownDocument::parse(std::string_view utf8)
{
    const MarkdownExtensionSet& extensions = markdownExtensions();
    // Smart punctuation changes the text nodes, so their text can differ from the source: two
    // hyphens become an en dash.
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_SMART | CMARK_OPT_SOURCEPOS);
    // Extensions must be attached before any text is fed, since they take part in recognising
    // blocks.
    for (cmark_syntax_extension* extension : {extensions.table, extensions.strikethrough, extensions.tasklist}) {
        if (extension)
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    cmark_parser_feed(parser, utf8.data(), utf8.size());
    // Finishing completes the last line and parses the inlines. The tree then belongs to the
    // caller, so freeing the parser leaves it intact.
    cmark_node* root = cmark_parser_finish(parser);
    cmark_parser_free(parser);
    return MarkdownDocument(root);
}

MarkdownNode MarkdownDocument::root() const
{
    return MarkdownNode::wrap(m_root.get());
}

// MARK: MarkdownVisitor

void MarkdownVisitor::descend(const MarkdownNode& node)
{
    // Visits the children but not the node itself; a leaf gives a null first child and the loop
    // does nothing.
    for (MarkdownNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        visit(child);
}

void MarkdownVisitor::visit(const MarkdownNode& node)
{
    // Checked before the count goes up, so this early return needs no matching decrement. Table,
    // body, row and cell use up four levels when each is descended into.
    if (m_depth >= maxDepth) {
        visitTooDeep(node);
        return;
    }
    ++m_depth;
    // There is no default, so a compiler that checks enum switches can point out a kind added
    // without a case.
    switch (node.kind()) {
    case MarkdownKind::document: visitDocument(node); break;
    case MarkdownKind::blockQuote: visitBlockQuote(node); break;
    case MarkdownKind::unorderedList: visitUnorderedList(node); break;
    case MarkdownKind::orderedList: visitOrderedList(node); break;
    case MarkdownKind::listItem: visitListItem(node); break;
    case MarkdownKind::codeBlock: visitCodeBlock(node); break;
    case MarkdownKind::htmlBlock: visitHTMLBlock(node); break;
    case MarkdownKind::paragraph: visitParagraph(node); break;
    case MarkdownKind::heading: visitHeading(node); break;
    case MarkdownKind::thematicBreak: visitThematicBreak(node); break;
    case MarkdownKind::table: visitTable(node); break;
    case MarkdownKind::tableHead: visitTableHead(node); break;
    case MarkdownKind::tableBody: visitTableBody(node); break;
    case MarkdownKind::tableRow: visitTableRow(node); break;
    case MarkdownKind::tableCell: visitTableCell(node); break;
    case MarkdownKind::customBlock: visitCustomBlock(node); break;
    case MarkdownKind::text: visitText(node); break;
    case MarkdownKind::softBreak: visitSoftBreak(node); break;
    case MarkdownKind::lineBreak: visitLineBreak(node); break;
    case MarkdownKind::inlineCode: visitInlineCode(node); break;
    case MarkdownKind::inlineHTML: visitInlineHTML(node); break;
    case MarkdownKind::emphasis: visitEmphasis(node); break;
    case MarkdownKind::strong: visitStrong(node); break;
    case MarkdownKind::strikethrough: visitStrikethrough(node); break;
    case MarkdownKind::link: visitLink(node); break;
    case MarkdownKind::image: visitImage(node); break;
    case MarkdownKind::customInline: visitCustomInline(node); break;
    }
    // The cases break rather than return so that they all get here; a skipped decrement would make
    // later siblings reach the limit too early.
    --m_depth;
}
