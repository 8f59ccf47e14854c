#include "views/content/panel/TextPreview.h"

#include "model/window/PreviewFind.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "services/preview/SyntaxHighlighter.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/fields/TextFindBar.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal textPointSize = 12;
constexpr int insetX = 14;
constexpr int insetY = 12;

QFont monospaced()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(textPointSize));
    font.setWeight(QFont::Normal);
    return font;
}

// The text view holds a text in blocks of at most this many UTF-16 units:
// lines longer than that are cut into pieces, each a block of its own, and
// short lines share a block (up to `linesPerBlock`, apart by line
// separators), so that neither a long line nor a great many lines make the
// document slow to fill or a block slow to lay out: a view lays out only the
// blocks it shows, but each whole.
constexpr qsizetype blockUnits = 2000;
constexpr int linesPerBlock = 32;
// How far back from a cut a space or punctuation is looked for, so the cut
// falls where a wrap would.
constexpr qsizetype cutLookBack = 200;
// The view takes about so many units of the laid-out text at once (more
// than a screen), and the rest so many at a time in turns of the event loop
// (a turn of 32,000 units keeps the window answering within a few milliseconds).
constexpr qsizetype firstFillUnits = 24'000;
constexpr qsizetype fillUnits = 32'000;
// A long text is highlighted first as far as the first line break after so
// many units (more than the first fill shows), so its first screen shows
// coloured without waiting for the whole text; the whole highlighting
// follows. A scanner reads forward, so the colours of that head are those of
// the whole text but for a token cut at its end.
constexpr qsizetype firstHighlightUnits = 32'000;
// A text up to so many units (highlighted whole at once) is coloured and cut
// into blocks on the main thread, which takes a few milliseconds and no wait
// for a pool thread; a longer one on the pool.
constexpr qsizetype firstScreenHereUnits = 2 * firstHighlightUnits;

// How much of `text` the first highlighting takes: all of it when short, or
// when the highlighter would not scan it anyway.
qsizetype firstHighlightLength(const QString& text, bool scanned)
{
    if (!scanned || text.size() <= 2 * firstHighlightUnits)
        return text.size();
    qsizetype end = text.indexOf(u'\n', firstHighlightUnits);
    if (end < 0 || end > 2 * firstHighlightUnits)
        end = firstHighlightUnits; // one long line: a cut, kept off a surrogate pair
    if (text.at(end - 1).isHighSurrogate())
        ++end;
    return std::min(end + 1, text.size());
}

// One line of the view: where it starts in the text, where it starts in its
// block, and whether it is a piece that continues the line before it.
struct DisplayLine {
    int start = 0;
    int local = 0;
    bool continues = false;
};

// The text as the view holds it: blocks apart by line feeds, the lines of a
// block apart by line separators (U+2028); `firstLines` holds the index in
// `lines` of each block's first line.
struct DisplayText {
    QString text;
    QList<DisplayLine> lines;
    QList<int> firstLines;
};

// What the text document takes for the end of a block (a CR LF pair is one).
bool endsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

// Where to cut a line at `limit` at the latest: after a space or punctuation
// near it, else at `limit` moved back off combining marks and surrogate halves.
qsizetype cutBefore(const QString& text, qsizetype from, qsizetype limit)
{
    for (qsizetype at = limit; at > std::max(from + 1, limit - cutLookBack); --at) {
        const QChar c = text.at(at - 1);
        if (c.isSpace() || c == u',' || c == u';' || c == u'>' || c == u'}' || c == u']')
            return at;
    }
    qsizetype at = limit;
    while (at > from + 1 && (text.at(at).isLowSurrogate() || text.at(at).isMark()))
        --at;
    return at;
}

DisplayText displayed(const QString& text)
{
    DisplayText shown;
    const qsizetype size = text.size();
    // A line break becomes one separator (a CR LF pair one too); each cut adds one.
    shown.text.reserve(size + size / (blockUnits - cutLookBack) + 16);
    qsizetype blockLength = 0; // units in the open block
    int blockLines = 0;        // lines in the open block
    const auto newBlock = [&] {
        if (!shown.firstLines.isEmpty())
            shown.text.append(u'\n');
        shown.firstLines.append(int(shown.lines.size()));
        blockLength = 0;
        blockLines = 0;
    };
    const auto addLine = [&](qsizetype from, qsizetype to, bool continues, bool ownBlock) {
        const qsizetype length = to - from;
        if (ownBlock || shown.firstLines.isEmpty() || blockLines == linesPerBlock
            || blockLength + 1 + length > blockUnits || (blockLines > 0 && shown.lines.last().continues))
            newBlock();
        else if (blockLines > 0) {
            shown.text.append(QChar::LineSeparator);
            ++blockLength;
        }
        shown.lines.append({int(from), int(blockLength), continues});
        shown.text.append(QStringView(text).sliced(from, length));
        blockLength += length;
        ++blockLines;
        if (ownBlock)
            blockLines = linesPerBlock; // nothing joins a piece
    };
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !endsBlock(text.at(i)))
            continue;
        if (i - lineStart <= blockUnits) {
            addLine(lineStart, i, false, false);
        } else {
            // A long line: pieces of at most `blockUnits`, each a block.
            qsizetype from = lineStart;
            bool continues = false;
            while (i - from > blockUnits) {
                const qsizetype cut = cutBefore(text, from, from + blockUnits);
                addLine(from, cut, continues, true);
                from = cut;
                continues = true;
            }
            addLine(from, i, true, true);
        }
        if (i < size && text.at(i) == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return shown;
}

// The text view: its content inset from the edges, the text laid in as
// `displayed` holds it, and the colour ranges of one highlighting laid over
// each block when it is first drawn, so showing a long file costs the
// highlighting and the blocks on screen, not a layout of every block.
class InsetTextView final : public QPlainTextEdit, public OwnFindBar {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;

    // The window's Find command opens the preview's own find bar while this view has the focus.
    void showFindInterface() override
    {
        if (auto* preview = qobject_cast<TextPreview*>(parentWidget()))
            preview->beginFind();
    }

    // Shows `text`, laid into blocks as `shown` holds them: the first blocks
    // now, the rest in turns of the event loop. `scroll` is the scroll
    // position to keep once the text reaches it. The colour ranges stay until
    // the next setRanges().
    void showText(const QString& text, DisplayText shown, int scroll)
    {
        m_text = text;
        m_display = std::move(shown.text);
        m_lines = std::move(shown.lines);
        m_firstLines = std::move(shown.firstLines);
        m_filled = 0;
        m_scroll = scroll;
        ++m_fills;
        fill(firstFillUnits);
    }

    bool isFilled() const { return m_filled >= m_display.size(); }
    const QString& text() const { return m_text; }

    // Lays in the rest of the text at once (find searches the whole text).
    void fillAll()
    {
        if (!isFilled())
            fill(m_display.size());
    }

    // Colours the text anew: the blocks on screen now, every other block when
    // it is first drawn.
    void setRanges(QList<QTextLayout::FormatRange> ranges)
    {
        m_ranges = std::move(ranges);
        ++m_generation;
        colourShownBlocks();
        viewport()->update();
    }

    // Copies the text of the selection as the file holds it, line breaks as line feeds.
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        const int from = textPosition(cursor.selectionStart());
        const int to = textPosition(cursor.selectionEnd());
        QString text = m_text.mid(from, std::max(0, to - from));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        text.replace(QChar::ParagraphSeparator, u'\n');
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        colourShownBlocks();
        QPlainTextEdit::paintEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event); // a new width lays the blocks out anew
        countLines(0);
    }

private:
    int linesEnd(int block) const
    {
        return block + 1 < m_firstLines.size() ? m_firstLines.at(block + 1) : int(m_lines.size());
    }

    // Tells the document how many lines each block from `first` on not laid
    // out yet holds, so the scroll bar spans the text before each block is laid out.
    void countLines(int first)
    {
        bool changed = false;
        for (QTextBlock block = document()->findBlockByNumber(first); block.isValid(); block = block.next()) {
            const int number = block.blockNumber();
            if (number >= m_firstLines.size() || block.layout()->lineCount() > 0)
                continue;
            const int lines = linesEnd(number) - m_firstLines.at(number);
            if (block.lineCount() != lines) {
                block.setLineCount(lines);
                changed = true;
            }
        }
        if (changed)
            emit document()->documentLayout()->documentSizeChanged(document()->documentLayout()->documentSize());
    }

    // The line of the view that holds `local` in block `number`.
    int lineAt(int number, int local) const
    {
        int line = m_firstLines.at(number);
        const int end = linesEnd(number);
        while (line + 1 < end && m_lines.at(line + 1).local <= local)
            ++line;
        return line;
    }

    // Where a position of the document lies in the text.
    int textPosition(int position) const
    {
        const QTextBlock block = document()->findBlock(position);
        const int number = block.blockNumber();
        if (number < 0 || number >= m_firstLines.size())
            return int(m_text.size());
        const int local = position - block.position();
        const DisplayLine& line = m_lines.at(lineAt(number, local));
        return std::min(int(m_text.size()), line.start + (local - line.local));
    }

    void colourShownBlocks()
    {
        const int bottom = viewport()->height();
        QTextBlock block = firstVisibleBlock();
        qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
        for (; block.isValid() && top <= bottom; block = block.next()) {
            if (block.userState() != m_generation)
                colour(block);
            top += blockBoundingRect(block).height();
        }
    }

    // Lays the ranges over one block, line by line, as a syntax highlighter does.
    void colour(QTextBlock block)
    {
        block.setUserState(m_generation);
        const int number = block.blockNumber();
        if (number >= m_firstLines.size())
            return;
        QList<QTextLayout::FormatRange> formats;
        const int end = linesEnd(number);
        for (int i = m_firstLines.at(number); i < end; ++i) {
            const DisplayLine& line = m_lines.at(i);
            const int lineEnd = i + 1 < end ? m_lines.at(i + 1).local - 1 : int(block.length()) - 1;
            const int start = line.start;
            const int stop = start + (lineEnd - line.local);
            auto it = std::lower_bound(m_ranges.cbegin(), m_ranges.cend(), start,
                                       [](const QTextLayout::FormatRange& range, int at) { return range.start + range.length <= at; });
            for (; it != m_ranges.cend() && it->start < stop; ++it) {
                const int from = std::max(it->start, start);
                const int to = std::min(it->start + it->length, stop);
                if (to > from)
                    formats.append({line.local + from - start, to - from, it->format});
            }
        }
        if (formats.isEmpty() && block.layout()->formats().isEmpty())
            return;
        block.layout()->setFormats(formats);
        document()->markContentsDirty(block.position(), block.length());
    }

    // Appends the blocks that follow those in the view, about `units` of them
    // (the first ones anew), and asks for the next turn while some are left.
    void fill(qsizetype units)
    {
        const qsizetype from = m_filled;
        qsizetype to = m_display.size();
        if (from + units < m_display.size()) {
            to = m_display.indexOf(u'\n', from + units);
            if (to < 0)
                to = m_display.size();
        }
        const QString piece = m_display.sliced(from, to - from);
        int firstNew = 0;
        if (from == 0) {
            setPlainText(piece);
        } else {
            firstNew = document()->blockCount();
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(piece);
        }
        m_filled = to;
        countLines(firstNew);
        if (m_scroll && (isFilled() || verticalScrollBar()->maximum() >= *m_scroll)) {
            verticalScrollBar()->setValue(*m_scroll);
            m_scroll.reset();
        }
        if (isFilled())
            return;
        QTimer::singleShot(0, this, [this, turn = ++m_fills] {
            if (turn == m_fills && !isFilled()) // a text shown since has turns of its own
                fill(fillUnits);
        });
    }

    QString m_text;
    QString m_display; // the text as laid into blocks
    qsizetype m_filled = 0; // how much of it the document holds
    int m_fills = 0;
    std::optional<int> m_scroll;
    QList<QTextLayout::FormatRange> m_ranges; // tokens, ascending and apart
    QList<DisplayLine> m_lines;
    QList<int> m_firstLines;
    int m_generation = 0;
};

} // namespace

// What one highlighting gives the view, made off the main thread: the text
// as laid into blocks (none when the view holds the text already) and the
// colour ranges over it, the base colour apart.
struct TextPreview::Prepared {
    QString text;
    std::optional<DisplayText> display;
    QList<QTextLayout::FormatRange> ranges;
    std::optional<QColor> base;
    bool dark = false;
    bool isWhole = true;    // the ranges cover the whole text, not its head alone
    bool continues = false; // the whole highlighting after a head's
};

TextPreview::TextPreview(const QString& text, std::optional<QString> url, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_url(std::move(url))
{
    auto* layout = Layouts::column(this);
    auto* view = new InsetTextView(this);
    m_view = view;
    m_view->setReadOnly(true);
    m_view->setUndoRedoEnabled(false);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setFont(monospaced());
    m_view->document()->setDocumentMargin(0);
    view->setViewportMargins(insetX, insetY, insetX, insetY);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1); // the find bar goes above it when first asked for

    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

TextPreview::~TextPreview() = default;

void TextPreview::setText(const QString& text, std::optional<QString> url)
{
    m_text = text;
    m_url = std::move(url);
    refresh();
}

bool TextPreview::isFilled() const
{
    return static_cast<const InsetTextView*>(m_view)->isFilled();
}

void TextPreview::refresh()
{
    const bool dark = ApplicationAppearance::shared().isDark();
    const ResolvedTheme theme = ThemeStore::active();
    Shown next{m_text, m_url, dark, theme.name};
    if (m_shown == next)
        return;
    m_shown = std::move(next);
    m_isHighlighted = false;
    // The text is laid into blocks again only when it changed.
    const bool layIn = !m_inView || *m_inView != m_text;
    const std::optional<SyntaxHighlighter::Language> language =
        m_url ? SyntaxHighlighter::languageFor(*m_url) : std::nullopt;
    const bool scanned = language && m_text.size() <= SyntaxHighlighter::maxScannedLength;
    highlight(m_highlighting.next(), layIn, firstHighlightLength(m_text, scanned), false);
}

namespace {

// The highlighting of the first `length` units of `text` (all of it or a
// head), and the text laid into blocks when `layIn`; any thread.
TextPreview::Prepared prepareShownText(const QString& text, qsizetype length,
                                       const std::optional<SyntaxHighlighter::Language>& language, const QFont& font,
                                       const Palette& palette, bool dark, bool layIn, bool continues)
{
    TextPreview::Prepared prepared;
    prepared.text = text;
    prepared.dark = dark;
    prepared.isWhole = length >= text.size();
    prepared.continues = continues;
    AttributedString styled =
        SyntaxHighlighter::attributed(prepared.isWhole ? text : text.left(length), language, font, palette, dark);
    // The first range is the base (the whole text in the font and text colour): the view's own.
    if (!styled.formats.isEmpty()) {
        prepared.base = styled.formats.first().format.foreground().color();
        styled.formats.removeFirst();
    }
    prepared.ranges = std::move(styled.formats);
    if (layIn)
        prepared.display = displayed(text);
    return prepared;
}

} // namespace

void TextPreview::highlight(const Async::Generation::Token& token, bool layIn, qsizetype length, bool continues)
{
    const bool dark = m_shown->dark;
    const ResolvedTheme theme = ThemeStore::active();
    const std::optional<SyntaxHighlighter::Language> language = m_url ? SyntaxHighlighter::languageFor(*m_url) : std::nullopt;
    const auto landed = [this, token](const Prepared& prepared) {
        apply(prepared);
        if (!prepared.isWhole)
            highlight(token, false, m_text.size(), true);
    };
    if (!continues && m_text.size() <= firstScreenHereUnits) {
        // The first screen is made on the main thread's next turn: no wait for
        // a pool thread and no hop back. The whole text's colours follow from the pool.
        QTimer::singleShot(0, this, [this, token, layIn, length, language, dark, palette = dark ? theme.dark : theme.light,
                                     landed] {
            if (token.isCurrent())
                landed(prepareShownText(m_text, length, language, monospaced(), palette, dark, layIn, false));
        });
        return;
    }
    Async::run(ThreadPools::Pool::shared, this, token,
               [text = m_text, length, language, font = monospaced(), palette = dark ? theme.dark : theme.light, dark,
                layIn, continues] { return prepareShownText(text, length, language, font, palette, dark, layIn, continues); },
               landed);
}

void TextPreview::apply(const Prepared& prepared)
{
    if (!prepared.continues)
        ++m_highlights;
    m_isHighlighted = prepared.isWhole;
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, prepared.base.value_or(Theme::text.color(prepared.dark)));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_view->setPalette(palette);
    auto* view = static_cast<InsetTextView*>(m_view);
    if (prepared.display) {
        view->showText(prepared.text, *prepared.display, m_view->verticalScrollBar()->value());
        m_inView = prepared.text;
    }
    view->setRanges(prepared.ranges);
    if (!prepared.continues)
        emit textShown();
}

void TextPreview::beginFind()
{
    static_cast<InsetTextView*>(m_view)->fillAll();
    if (!m_findBar) {
        m_findBar = new TextFindBar(m_view, this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_findBar);
    }
    m_findBar->begin();
}

bool TextPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Find)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                beginFind();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
