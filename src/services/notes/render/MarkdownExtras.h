#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

// The note text rewritten before parsing, line by line and without adding or
// removing a line: display and inline TeX math become empty elements that
// carry their source in "data-tex"; footnote definitions are taken out and
// collected; footnote references become numbered superscript links. Fenced
// code and inline code are left alone. Pure; any thread.
struct MarkdownExtras {
    struct Footnote {
        QString id;
        // The definition's Markdown, its lines joined by line feeds.
        QString text;
        bool operator==(const Footnote&) const = default;
    };

    // The rewritten Markdown: as many lines as the input.
    QString text;
    // In numbering order: entry n (from 1) is footnote n.
    QList<Footnote> footnotes;

    explicit MarkdownExtras(const QString& markdown);

    // The numbered footnotes section, or empty text without footnotes.
    QString footnotesHTML() const;

    static const QRegularExpression& definition();
    static const QRegularExpression& reference();

    // One piece of a line (outside inline code) with its inline math rewritten;
    // `found` is set when a formula was rewritten.
    static QString inlineMath(QStringView piece, bool& found);
    // One piece of a line with its footnote references replaced; `seen`
    // counts the references of each id so far.
    static QString replaceReferences(QStringView piece, const QHash<QString, int>& numbers, QHash<QString, int>& seen);
};
