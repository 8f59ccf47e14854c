#include "views/notes/MarkdownStyler.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QFontDatabase>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <QList>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// Block states: the state after a line tells what the next line is inside.
constexpr int styleStateNormal = 0;
constexpr int styleStateFrontMatter = 1;
// Inside a fence: styleFenceBase + 2 × its length + 1 for tildes.
constexpr int styleFenceBase = 16;

int styleFenceState(QChar mark, qsizetype length)
{
    return styleFenceBase + int(2 * length) + (mark == u'~' ? 1 : 0);
}

QString styleFenceOf(int state)
{
    const qsizetype length = (state - styleFenceBase) / 2;
    return QString(length, (state - styleFenceBase) % 2 ? u'~' : u'`');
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

} // namespace

MarkdownStyler::MarkdownStyler(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    // A line that opens or closes a fence or front matter changes how the lines
    // before it read too: the whole text is styled again.
    m_changeWatch = connect(document, &QTextDocument::contentsChange, this, &MarkdownStyler::noteChange);
}

MarkdownStyler::~MarkdownStyler()
{
    // The base class takes its formats off the document as it goes, which
    // announces a change: by then this part of the object is gone.
    disconnect(m_changeWatch);
}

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

void MarkdownStyler::noteChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    QTextDocument* doc = document();
    const QTextBlock last = doc->findBlock(position + added);
    // A change from the first line to the last (a note loaded) is restyled
    // whole, in order, as it happens.
    if (position == 0 && last == doc->lastBlock())
        return;
    for (QTextBlock block = doc->findBlock(position); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (line.startsWith(u"``") || line.startsWith(u"~~") || line.startsWith(u"--")) {
            QMetaObject::invokeMethod(this, &QSyntaxHighlighter::rehighlight, Qt::QueuedConnection);
            return;
        }
        if (block == last)
            return;
    }
}

void MarkdownStyler::highlightBlock(const QString& text)
{
    const int previous = std::max(previousBlockState(), styleStateNormal);
    StyledLine formats(text.size());
    const QColor accent = Theme::accent;
    const QColor secondary = Theme::textSecondary;
    const QColor tertiary = Theme::textTertiary;
    const QColor hover = Theme::hover;
    const auto whole = [&](auto change) { formats.apply(0, text.size(), change); };
    const auto set = [this](int start, int length, const QTextCharFormat& format) { setFormat(start, length, format); };

    if (previous == styleStateFrontMatter) {
        whole([&](QTextCharFormat& f) { useCodeFont(f); f.setForeground(tertiary); });
        formats.flush(set);
        setCurrentBlockState(closesFence(text, QStringLiteral("---")) ? styleStateNormal : styleStateFrontMatter);
        return;
    }
    if (previous >= styleFenceBase) {
        const QString fence = styleFenceOf(previous);
        whole([&](QTextCharFormat& f) {
            useCodeFont(f);
            f.setForeground(secondary);
            f.setBackground(hover);
        });
        formats.flush(set);
        setCurrentBlockState(closesFence(text, fence) ? styleStateNormal : previous);
        return;
    }
    setCurrentBlockState(styleStateNormal);

    eachStyleMatch(stylerExpression(uR"(^(#{1,6})[ \t]+.*$)"), text, [&](const QRegularExpressionMatch& m) {
        const int level = int(m.capturedLength(1));
        formats.apply(m.capturedStart(0), m.capturedLength(0), [&](QTextCharFormat& f) {
            f.setProperty(QTextFormat::FontPixelSize, int(std::lround(headingSize(level))));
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

    // An opening fence with its closing line somewhere below.
    const QString run = fenceRun(text);
    if (!run.isEmpty()) {
        const QString fence = closingFence(currentBlock(), run);
        if (!fence.isEmpty()) {
            whole([&](QTextCharFormat& f) {
                useCodeFont(f);
                f.setForeground(secondary);
                f.setBackground(hover);
            });
            setCurrentBlockState(styleFenceState(fence[0], fence.size()));
        }
    }
    // Front matter: three dashes on the text's first line, closed by three dashes below.
    if (currentBlock().blockNumber() == 0 && text == u"---") {
        bool closed = false;
        for (QTextBlock block = currentBlock().next(); block.isValid() && !closed; block = block.next())
            closed = closesFence(block.text(), QStringLiteral("---"));
        if (closed) {
            whole([&](QTextCharFormat& f) { useCodeFont(f); f.setForeground(tertiary); });
            setCurrentBlockState(styleStateFrontMatter);
        }
    }
    formats.flush(set);
}
