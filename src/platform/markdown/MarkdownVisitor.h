/*
 * Gives subclasses two layers of hooks over a document tree. A method for one kind, left alone,
 * falls through to `defaultVisit`, which falls through to `descend`, so a plain visitor reaches
 * the children without doing anything to them. An override replaces that whole chain for its kind:
 * it must call `descend` or `defaultVisit` itself, or the node's subtree is skipped.
 */
#pragma once

#include "platform/markdown/MarkdownNode.h"

// Walks a document: one method per node kind, each by default visiting the
// node's children in order (`defaultVisit`). Nesting deeper than `maxDepth`
// is not descended into: such a node goes to `visitTooDeep`, so hostile
// documents cannot exhaust the stack.
class MarkdownVisitor {
public:
    static constexpr int maxDepth = 256;

    virtual ~MarkdownVisitor() = default;

    // Calls the method of the node's kind.
    void visit(const MarkdownNode& node);
    // Visits the children in order.
    void descend(const MarkdownNode& node);

    // Overriding this changes the handling of the kinds whose own method is not overridden. An
    // override that still wants the children visited has to call `descend`.
    virtual void defaultVisit(const MarkdownNode& node) { descend(node); }
    // Does nothing by default, so what lies below the limit is left out silently; override it to
    // leave a mark or record the cut.
    virtual void visitTooDeep(const MarkdownNode&) {}

    virtual void visitDocument(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitBlockQuote(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitUnorderedList(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitOrderedList(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitListItem(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitCodeBlock(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitHTMLBlock(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitParagraph(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitHeading(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitThematicBreak(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitTable(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitTableHead(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitTableBody(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitTableRow(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitTableCell(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitCustomBlock(const MarkdownNode& node) { defaultVisit(node); }
    // A subclass that overrides just this method still receives text inside emphasis, links or
    // table cells, because those kinds pass on to their children by default.
    virtual void visitText(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitSoftBreak(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitLineBreak(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitInlineCode(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitInlineHTML(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitEmphasis(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitStrong(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitStrikethrough(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitLink(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitImage(const MarkdownNode& node) { defaultVisit(node); }
    virtual void visitCustomInline(const MarkdownNode& node) { defaultVisit(node); }

private:
    // Kept in the object, so overrides need no depth parameter.
    int m_depth = 0;
};
