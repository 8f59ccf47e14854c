#pragma once

#include <QSyntaxHighlighter>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextDocument;

// The look of the editor's text while the user types. Every file gets base
// attributes (font, colour, line height); a Markdown note is then styled by
// its headings, emphasis, strikethrough, quotes, list markers and task boxes,
// rules, tags, links, wikilinks, inline code, fenced code and front matter,
// with the Markdown characters left visible. Lines are styled as they
// change; fences and front matter, which span lines, carry their state from
// line to line, and a line that opens or closes one restyles the text after
// it. Main thread.
class MarkdownStyler final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Styles `document` as a Markdown note from now on.
    explicit MarkdownStyler(QTextDocument* document);
    ~MarkdownStyler() override;

    // The base character and line attributes of a note or another text file.
    static QTextCharFormat baseAttributes(bool isMarkdown);
    static QTextBlockFormat baseLineAttributes(bool isMarkdown);
    // Gives the whole document the base attributes (its default font and every line's height).
    static void applyBase(QTextDocument& document, bool isMarkdown);

    static constexpr double bodySize = 14;
    static constexpr double codeSize = 12.5;
    static double headingSize(int level);

protected:
    void highlightBlock(const QString& text) override;

private:
    void noteChange(int position, int removed, int added);

    QMetaObject::Connection m_changeWatch;
};
