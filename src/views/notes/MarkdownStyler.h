#pragma once

#include <QObject>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <utility>

class QTextBlock;
class QTextDocument;

// The look of the editor's text while the user types. Every file gets base
// attributes (font, colour, line height); a Markdown note is then styled by
// its headings, emphasis, strikethrough, quotes, list markers and task boxes,
// rules, tags, links, wikilinks, inline code, fenced code and front matter,
// with the Markdown characters left visible. The looks live in each line's
// layout, not in the text. Lines are styled as they change; fences and front
// matter, which span lines, carry their state from line to line, and a line
// that opens or closes one restyles the whole text. A change of many lines
// (a long note loaded) gets every line's state at once, its shown lines
// styled at once and the rest in slices from the event loop, top down.
// Main thread.
class MarkdownStyler final : public QObject {
    Q_OBJECT
public:
    // A change of more lines than this is styled lazily: these first lines
    // and the shown ones at once, the rest in slices of `sliceLines` from the
    // event loop. Each slice relays the text after it, so slices are few and large.
    static constexpr int topLines = 200;
    static constexpr int sliceLines = 2000;

    // Styles `document` as a Markdown note from now on; it should be empty yet.
    explicit MarkdownStyler(QTextDocument* document);
    ~MarkdownStyler() override;

    QTextDocument* document() const { return m_document; }

    // The first and last position of the text in and near the view; those
    // lines are styled before the rest of a long change. Unset: top down only.
    std::function<std::pair<int, int>()> shownText;
    // Runs a slice of the styling so that the shown text stays where it is
    // (the lines above it change height). Unset: the slice just runs.
    std::function<void(const std::function<void()>&)> keepingShown;
    // Styles the shown lines that still wait for their look: now, or from
    // the event loop after the view moved (its layout may be mid-change).
    void styleShown();
    void noteShownChange();
    // Styles the whole text again.
    void restyle();
    // Whether lines still wait for their look.
    bool isStyling() const { return !m_next.isNull(); }

    // The base character and line attributes of a note or another text file.
    static QTextCharFormat baseAttributes(bool isMarkdown);
    static QTextBlockFormat baseLineAttributes(bool isMarkdown);
    // Gives the whole document the base attributes (its default font and every line's height).
    static void applyBase(QTextDocument& document, bool isMarkdown);

    static constexpr double bodySize = 14;
    static constexpr double codeSize = 12.5;
    static double headingSize(int level);

private:
    void noteChange(int position, int removed, int added);
    // Styles one line by the state of the line before it; true when its own state changed.
    bool styleLine(QTextBlock block);
    // Tells the layout of the lines styled since the last call, in one change.
    void announceLooks();
    void computeStates();
    void styleSlice();

    QPointer<QTextDocument> m_document;
    // The first line the top-down pass has not styled yet; null when none waits.
    QTextCursor m_next;
    QTimer m_slices;
    bool m_restyleQueued = false;
    bool m_shownQueued = false;
    bool m_stylingShown = false;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
};
