#include "views/notes/MarkdownStyler.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontDatabase>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <QList>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Block states: the state after a line tells what the next line is inside.
// A fence and front matter are found apart, as the text's two spans, so a
// fence may lie inside front matter: the lowest bit is front matter, the rest
// the fence (0: none).
constexpr int styleStateNormal = 0;
constexpr int styleStateFrontMatter = 1;
// Inside a fence: styleFenceBase + 4 × its length + 2 for tildes.
constexpr int styleFenceBase = 16;

int styleFenceState(QChar mark, qsizetype length)
{
    return styleFenceBase + int(4 * length) + (mark == u'~' ? 2 : 0);
}

bool inFrontMatter(int state)
{
    return (state & styleStateFrontMatter) != 0;
}

// The fence part of a state; 0 outside a fence.
int fencePart(int state)
{
    return state & ~styleStateFrontMatter;
}

QString styleFenceOf(int state)
{
    const int fence = fencePart(state) - styleFenceBase;
    return QString(fence / 4, fence % 4 ? u'~' : u'`');
}

// Whether `line` is exactly `fence` followed by blanks.
bool closesFence(const QString& line, const QString& fence)
{
    if (!line.startsWith(fence))
        return false;
    for (qsizetype i = fence.size(); i < line.size(); ++i) {
        if (line[i] != u' ' && line[i] != u'\t')
            return false;
    }
    return true;
}

// The run of three or more backticks or tildes that opens `line`; empty when none.
QString fenceRun(const QString& line)
{
    if (line.isEmpty() || (line[0] != u'`' && line[0] != u'~'))
        return {};
    qsizetype run = 0;
    while (run < line.size() && line[run] == line[0])
        ++run;
    return run >= 3 ? line.left(run) : QString();
}

// The fence an opening line really opens: the longest leading run that a
// later line closesFence (a closing line may repeat fewer of the marks, down to
// three); empty when the block is never closed.
QString closingFence(const QTextBlock& opening, const QString& run)
{
    for (qsizetype length = run.size(); length >= 3; --length) {
        const QString fence = run.left(length);
        for (QTextBlock block = opening.next(); block.isValid(); block = block.next()) {
            if (closesFence(block.text(), fence))
                return fence;
        }
    }
    return {};
}

QFont editorCodeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(std::lround(MarkdownStyler::codeSize)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

const QRegularExpression& stylerExpression(const char16_t* pattern)
{
    // Compiled once per pattern, kept for the process.
    static QHash<const char16_t*, QRegularExpression> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.insert(pattern, QRegularExpression(QString::fromUtf16(pattern), QRegularExpression::MultilineOption));
    return *found;
}

// The formats of one line's characters, merged step by step, then handed over in runs.
class StyledLine {
public:
    explicit StyledLine(qsizetype length) : m_formats(length) {}

    template <typename Change>
    void apply(qsizetype start, qsizetype length, Change change)
    {
        for (qsizetype i = start; i < start + length && i < m_formats.size(); ++i)
            change(m_formats[i]);
    }

    template <typename Set>
    void flush(Set set) const
    {
        qsizetype start = 0;
        for (qsizetype i = 1; i <= m_formats.size(); ++i) {
            if (i == m_formats.size() || m_formats[i] != m_formats[start]) {
                if (m_formats[start].propertyCount() > 0)
                    set(int(start), int(i - start), m_formats[start]);
                start = i;
            }
        }
    }

private:
    QList<QTextCharFormat> m_formats;
};

void useCodeFont(QTextCharFormat& format)
{
    static const QFont code = editorCodeFont();
    format.setFontFamilies(code.families());
    format.setProperty(QTextFormat::FontPixelSize, code.pixelSize());
    format.clearProperty(QTextFormat::FontPointSize);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
}

template <typename Each>
void eachStyleMatch(const QRegularExpression& pattern, const QString& text, Each each)
{
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        each(it.next());
}

// The state after `block` (a line of `text`), given the state after the line
// before it: inside front matter, inside a fence, both or neither. Only lines
// that start with a fence mark or a dash can change it, so other lines are
// decided by their first character.
int lineStateAfter(const QTextBlock& block, const QString& text, int previous)
{
    const QChar first = text.isEmpty() ? QChar() : text[0];
    int frontMatter = styleStateNormal;
    if (inFrontMatter(previous)) {
        if (!(first == u'-' && closesFence(text, QStringLiteral("---"))))
            frontMatter = styleStateFrontMatter;
    } else if (text == u"---" && !block.previous().isValid()) {
        // Front matter: three dashes on the text's first line, closed by three dashes below.
        for (QTextBlock below = block.next(); below.isValid(); below = below.next()) {
            if (closesFence(below.text(), QStringLiteral("---"))) {
                frontMatter = styleStateFrontMatter;
                break;
            }
        }
    }
    int fence = styleStateNormal;
    if (fencePart(previous) != 0) {
        const QString open = styleFenceOf(previous);
        if (!(first == open[0] && closesFence(text, open)))
            fence = fencePart(previous);
    } else if (first == u'`' || first == u'~') {
        // An opening fence with its closing line somewhere below.
        const QString run = fenceRun(text);
        if (!run.isEmpty()) {
            const QString closing = closingFence(block, run);
            if (!closing.isEmpty())
                fence = styleFenceState(closing[0], closing.size());
        }
    }
    return fence | frontMatter;
}

// The line's text without copying it out of the document when its first
// character already tells that it cannot change the state.
int quickStateAfter(const QTextDocument& document, const QTextBlock& block, int previous)
{
    const QChar first = block.length() > 1 ? document.characterAt(block.position()) : QChar();
    const bool telling = first == u'`' || first == u'~' || first == u'-';
    if (!telling)
        return previous;
    return lineStateAfter(block, block.text(), previous);
}

// The formats of a line by its text and the states around it.
void styleLineFormats(StyledLine& formats, const QString& text, int previous, int state)
{
    const QColor accent = Theme::accent;
    const QColor secondary = Theme::textSecondary;
    const QColor tertiary = Theme::textTertiary;
    // The code background as the editor shows it, laid on its background
    // once: runs of other formats inside a fence or a code span each draw
    // their background, and where two meet they overlap by a pixel, which a
    // translucent colour would show as a seam.
    const QColor hover = ControlStyle::over(Theme::hover, Theme::background);
    const auto whole = [&](auto change) { formats.apply(0, text.size(), change); };
    const auto frontMatter = [&](QTextCharFormat& f) {
        useCodeFont(f);
        f.setForeground(tertiary);
    };
    const auto fenced = [&](QTextCharFormat& f) {
        useCodeFont(f);
        f.setForeground(secondary);
        f.setBackground(hover);
    };

    eachStyleMatch(stylerExpression(uR"(^(#{1,6})[ \t]+.*$)"), text, [&](const QRegularExpressionMatch& m) {
        const int level = int(m.capturedLength(1));
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) {
            f.setProperty(QTextFormat::FontPixelSize, int(std::lround(MarkdownStyler::headingSize(level))));
            f.setFontWeight(level <= 2 ? QFont::Bold : QFont::DemiBold);
        });
        formats.apply(m.capturedStart(1), m.capturedLength(1), [&](QTextCharFormat& f) { f.setForeground(tertiary); });
    });
    eachStyleMatch(stylerExpression(uR"((\*\*|__)(?=\S)(.+?)(?<=\S)\1)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    });
    eachStyleMatch(stylerExpression(uR"((?<![*_\w])([*_])(?=[^\s*_])(.+?)(?<=[^\s*_])\1(?![*_\w]))"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [](QTextCharFormat& f) { f.setFontItalic(true); });
    });
    eachStyleMatch(stylerExpression(uR"(~~(?=\S)(.+?)(?<=\S)~~)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) {
            f.setFontStrikeOut(true);
            f.setForeground(secondary);
        });
    });
    eachStyleMatch(stylerExpression(uR"(^>.*$)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) { f.setForeground(secondary); });
    });
    eachStyleMatch(stylerExpression(uR"(^[ \t]*([-*+]|\d+[.)])[ \t]+(\[[ xX]\][ \t]+)?)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(1), m.capturedLength(1), [&](QTextCharFormat& f) { f.setForeground(accent); });
        if (m.hasCaptured(2))
            formats.apply(m.capturedStart(2), m.capturedLength(2), [&](QTextCharFormat& f) { f.setForeground(accent); });
    });
    eachStyleMatch(stylerExpression(uR"(^(?:-{3,}|\*{3,}|_{3,})[ \t]*$)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) { f.setForeground(tertiary); });
    });
    eachStyleMatch(stylerExpression(uR"((?<=^|\s)#[A-Za-z][\w/-]*)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) { f.setForeground(accent); });
    });
    eachStyleMatch(stylerExpression(uR"(\[([^\]\n]+)\]\(([^)\n]+)\))"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) { f.setForeground(accent); });
        formats.apply(m.capturedStart(2), m.capturedLength(2), [&](QTextCharFormat& f) { f.setForeground(tertiary); });
    });
    eachStyleMatch(stylerExpression(uR"(\[\[[^\]\n]+\]\])"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) { f.setForeground(accent); });
    });
    eachStyleMatch(stylerExpression(uR"(`[^`\n]+`)"), text, [&](const QRegularExpressionMatch& m) {
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) {
            useCodeFont(f);
            f.setBackground(hover);
        });
    });
    // A fence, then front matter, over what the steps before left: a line
    // inside one, and the lines that open and close it.
    if (fencePart(previous) != 0 || fencePart(state) != 0)
        whole(fenced);
    if (inFrontMatter(previous) || inFrontMatter(state))
        whole(frontMatter);
}

} // namespace

MarkdownStyler::MarkdownStyler(QTextDocument* document)
    : QObject(document)
    , m_document(document)
{
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &MarkdownStyler::styleSlice);
    connect(document, &QTextDocument::contentsChange, this, &MarkdownStyler::noteChange);
    if (!document->isEmpty())
        restyle();
}

MarkdownStyler::~MarkdownStyler() = default;

double MarkdownStyler::headingSize(int level)
{
    static constexpr double sizes[] = {24, 20, 17, 15, 14, 14};
    return sizes[std::clamp(level, 1, 6) - 1];
}

QTextCharFormat MarkdownStyler::baseAttributes(bool isMarkdown)
{
    QTextCharFormat format;
    format.setFont(isMarkdown ? ControlStyle::font(bodySize) : editorCodeFont());
    format.setForeground(QColor(Theme::text));
    return format;
}

QTextBlockFormat MarkdownStyler::baseLineAttributes(bool isMarkdown)
{
    QTextBlockFormat format;
    format.setLineHeight(isMarkdown ? 130 : 115, QTextBlockFormat::ProportionalHeight);
    return format;
}

void MarkdownStyler::applyBase(QTextDocument& document, bool isMarkdown)
{
    const QTextCharFormat base = baseAttributes(isMarkdown);
    document.setDefaultFont(base.font());
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // the look is no edit to undo
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(baseLineAttributes(isMarkdown));
    document.setUndoRedoEnabled(undoable);
}

bool MarkdownStyler::styleLine(QTextBlock block)
{
    const QString text = block.text();
    const QTextBlock before = block.previous();
    const int previous = before.isValid() ? std::max(before.userState(), styleStateNormal) : styleStateNormal;
    const int state = lineStateAfter(block, text, previous);
    const bool changed = block.userState() != state;
    block.setUserState(state);

    StyledLine formats(text.size());
    styleLineFormats(formats, text, previous, state);

    // Formats the input method keeps over its pre-edit text stay; the
    // styled runs go around it.
    QTextLayout* layout = block.layout();
    const QList<QTextLayout::FormatRange> old = layout->formats();
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    QList<QTextLayout::FormatRange> ranges;
    if (preeditLength != 0) {
        for (const QTextLayout::FormatRange& range : old) {
            if (range.start >= preeditStart && range.start + range.length <= preeditStart + preeditLength)
                ranges.append(range);
        }
    }
    formats.flush([&](int start, int length, const QTextCharFormat& format) {
        QTextLayout::FormatRange range{start, length, format};
        if (preeditLength != 0) {
            if (range.start >= preeditStart)
                range.start += preeditLength;
            else if (range.start + range.length >= preeditStart)
                range.length += preeditLength;
        }
        ranges.append(range);
    });
    if (ranges != old) {
        // The layout hears of the lines whose look changed once per batch:
        // each announcement relays the text after it.
        layout->setFormats(ranges);
        const int start = block.position();
        m_dirtyFrom = m_dirtyFrom < 0 ? start : std::min(m_dirtyFrom, start);
        m_dirtyTo = std::max(m_dirtyTo, start + block.length());
    }
    return changed;
}

void MarkdownStyler::announceLooks()
{
    if (m_dirtyFrom < 0 || !m_document)
        return;
    const int from = m_dirtyFrom;
    const int length = std::min(m_dirtyTo, m_document->characterCount()) - from;
    m_dirtyFrom = m_dirtyTo = -1;
    if (length > 0)
        m_document->markContentsDirty(from, length);
}

void MarkdownStyler::noteChange(int position, int removed, int added)
{
    QTextDocument* doc = m_document;
    QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return;
    const QTextBlock last = doc->findBlock(position + added + (removed > 0 ? 1 : 0));
    const int lastNumber = last.isValid() ? last.blockNumber() : doc->blockCount() - 1;
    if (lastNumber - block.blockNumber() > topLines) {
        // Many lines at once (a note loaded or replaced).
        restyle();
        return;
    }
    // A line that opens or closes a fence or front matter changes how the
    // lines before it read too: the whole text is styled again.
    bool spanning = false;
    for (QTextBlock changed = block; changed.isValid() && changed.blockNumber() <= lastNumber; changed = changed.next()) {
        const QChar first = changed.length() > 1 ? doc->characterAt(changed.position()) : QChar();
        if (first == u'`' || first == u'~' || first == u'-') {
            const QString line = changed.text();
            spanning = spanning || line.startsWith(u"``") || line.startsWith(u"~~") || line.startsWith(u"--");
        }
    }
    // The changed lines, and the lines after them as long as their state changes.
    const int end = last.isValid() ? last.position() + last.length() : doc->characterCount();
    bool stateChanged = false;
    for (; block.isValid() && (block.position() < end || stateChanged); block = block.next())
        stateChanged = styleLine(block);
    announceLooks();
    // A change of the whole text was styled in order just now.
    const bool whole = position == 0 && (!last.isValid() || last == doc->lastBlock());
    if (spanning && !whole && !m_restyleQueued) {
        m_restyleQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_restyleQueued = false;
            restyle();
        }, Qt::QueuedConnection);
    }
}

void MarkdownStyler::restyle()
{
    QTextDocument* doc = m_document;
    if (!doc)
        return;
    if (doc->blockCount() <= topLines) {
        m_slices.stop();
        m_next = QTextCursor();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            styleLine(block);
        announceLooks();
        return;
    }
    // Every line's state first, so that an edit anywhere styles only its own
    // lines; then the looks: the top now, the shown lines next, the rest in
    // slices. This may run while the document announces a change, before its
    // layout has heard of it: the shown lines, which ask the layout, wait.
    computeStates();
    QTextBlock block = doc->begin();
    for (int count = 0; count < topLines && block.isValid(); ++count, block = block.next())
        styleLine(block);
    announceLooks();
    m_next = QTextCursor(doc);
    m_next.setPosition(block.isValid() ? block.position() : 0);
    noteShownChange();
    m_slices.start();
}

void MarkdownStyler::noteShownChange()
{
    if (m_shownQueued || m_next.isNull())
        return;
    m_shownQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_shownQueued = false;
        styleShown();
    }, Qt::QueuedConnection);
}

void MarkdownStyler::computeStates()
{
    const QTextDocument& doc = *m_document;
    int previous = styleStateNormal;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        previous = quickStateAfter(doc, block, previous);
        block.setUserState(previous);
    }
}

void MarkdownStyler::styleShown()
{
    if (m_next.isNull() || !shownText || m_stylingShown || !m_document)
        return;
    // Styling changes line heights, which moves the view and asks again.
    m_stylingShown = true;
    const auto [from, to] = shownText();
    for (QTextBlock block = m_document->findBlock(std::max(from, m_next.position()));
         block.isValid() && block.position() <= to; block = block.next())
        styleLine(block);
    announceLooks();
    m_stylingShown = false;
}

void MarkdownStyler::styleSlice()
{
    if (m_next.isNull() || !m_document) {
        m_slices.stop();
        return;
    }
    QTextBlock block = m_document->findBlock(m_next.position());
    const auto slice = [&] {
        for (int count = 0; count < sliceLines && block.isValid(); ++count, block = block.next())
            styleLine(block);
        announceLooks();
    };
    if (keepingShown)
        keepingShown(slice);
    else
        slice();
    if (block.isValid()) {
        m_next.setPosition(block.position());
        return;
    }
    m_slices.stop();
    m_next = QTextCursor();
}
