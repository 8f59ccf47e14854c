#pragma once

#include "platform/markdown/MarkdownVisitor.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Writes the HTML of a note's article body while it walks the parsed
// document once: stable heading anchors, task items whose boxes link to their
// line in the note file ("tollin-task:LINE"), date and priority chips in task
// items, callouts, classed links ("wiki", "file") and diagram blocks. One
// writer serves one walk; any thread.
class MarkdownHTML final : public MarkdownVisitor {
public:
    // `lineOffset`: lines of the note file in front of the parsed text (the
    // front matter block). `today`: the date task chips are measured against.
    explicit MarkdownHTML(qint64 lineOffset, QDateTime today = QDateTime::currentDateTime());

    // The output so far, as UTF-8.
    const std::string& html() const { return m_html; }

    // "&", "<" and ">" escaped (in this order); nothing else.
    static QString escape(const QString& text);
    static void appendEscaped(std::string& out, std::string_view text);
    // Escaped, and every double quote written "&quot;".
    static void appendAttribute(std::string& out, std::string_view text);

    // A list is tight when no blank line stands between its items or between
    // the blocks inside an item, by their source lines.
    static bool isTight(const MarkdownNode& list);

    // The task item HTML with its date, repeat and priority fields as chips.
    static QString taskChips(const QString& html, bool isDone, const QDateTime& today);

    // Whether the UTF-8 text holds one of the eleven task field markers.
    static bool holdsTaskMarker(std::string_view html);

    static const QRegularExpression& taskDate();
    static const QRegularExpression& taskRepeat();
    static const QRegularExpression& taskPriority();

    void visitDocument(const MarkdownNode& node) override;
    void visitHeading(const MarkdownNode& node) override;
    void visitParagraph(const MarkdownNode& node) override;
    void visitBlockQuote(const MarkdownNode& node) override;
    void visitCodeBlock(const MarkdownNode& node) override;
    void visitUnorderedList(const MarkdownNode& node) override;
    void visitOrderedList(const MarkdownNode& node) override;
    void visitListItem(const MarkdownNode& node) override;
    void visitTable(const MarkdownNode& node) override;
    void visitTableHead(const MarkdownNode& node) override;
    void visitTableBody(const MarkdownNode& node) override;
    void visitTableRow(const MarkdownNode& node) override;
    void visitTableCell(const MarkdownNode& node) override;
    void visitThematicBreak(const MarkdownNode& node) override;
    void visitHTMLBlock(const MarkdownNode& node) override;
    void visitText(const MarkdownNode& node) override;
    void visitEmphasis(const MarkdownNode& node) override;
    void visitStrong(const MarkdownNode& node) override;
    void visitStrikethrough(const MarkdownNode& node) override;
    void visitInlineCode(const MarkdownNode& node) override;
    void visitInlineHTML(const MarkdownNode& node) override;
    void visitSoftBreak(const MarkdownNode& node) override;
    void visitLineBreak(const MarkdownNode& node) override;
    void visitLink(const MarkdownNode& node) override;
    void visitImage(const MarkdownNode& node) override;
    // Nesting too deep to walk: its text, escaped, without markup.
    void visitTooDeep(const MarkdownNode& node) override;

private:
    void wrapChildren(const MarkdownNode& node, std::string_view open, std::string_view close);

    qint64 m_lineOffset;
    std::string m_html;
    QList<std::optional<MarkdownAlignment>> m_tableAlignments;
    qint64 m_tableColumn = 0;
    bool m_inTableHead = false;
    QHash<QString, qint64> m_headingIDs;
    QDateTime m_today;
};
