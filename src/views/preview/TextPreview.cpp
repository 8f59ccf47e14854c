#include "views/preview/TextPreview.h"

#include "platform/ApplicationAppearance.h"
#include "services/preview/SyntaxHighlighter.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/GhostButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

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

// Lays the colour ranges of one highlighting over the blocks they cover.
class RangeHighlighter final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    void setRanges(QList<QTextLayout::FormatRange> ranges) { m_ranges = std::move(ranges); }

protected:
    void highlightBlock(const QString& text) override
    {
        const int start = currentBlock().position();
        const int end = start + int(text.size());
        auto it = std::lower_bound(m_ranges.cbegin(), m_ranges.cend(), start,
                                   [](const QTextLayout::FormatRange& range, int at) { return range.start + range.length <= at; });
        for (; it != m_ranges.cend() && it->start < end; ++it) {
            const int from = std::max(it->start, start);
            const int to = std::min(it->start + it->length, end);
            if (to > from)
                setFormat(from - start, to - from, it->format);
        }
    }

private:
    QList<QTextLayout::FormatRange> m_ranges; // tokens, ascending and apart
};

// The text view, its content inset from the edges.
class InsetTextView final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    using QPlainTextEdit::setViewportMargins;
};

} // namespace

TextPreview::TextPreview(const QString& text, std::optional<QString> url, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_url(std::move(url))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* view = new InsetTextView(this);
    m_view = view;
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setFont(monospaced());
    m_view->document()->setDocumentMargin(0);
    view->setViewportMargins(insetX, insetY, insetX, insetY);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    m_view->installEventFilter(this);
    m_highlighter = new RangeHighlighter(m_view->document());
    m_findBar = new TextFindBar(m_view, this);
    m_findBar->hide();
    layout->addWidget(m_findBar);
    layout->addWidget(m_view, 1);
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

void TextPreview::refresh()
{
    const bool dark = ApplicationAppearance::shared().isDark();
    const ResolvedTheme theme = ThemeStore::active();
    Shown next{m_text, m_url, dark, theme.name};
    if (m_shown == next)
        return;
    m_shown = std::move(next);
    ++m_highlights;

    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, Theme::text.color(dark));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_view->setPalette(palette);

    const int scroll = m_view->verticalScrollBar()->value();
    const std::optional<SyntaxHighlighter::Language> language =
        m_url ? SyntaxHighlighter::languageFor(*m_url) : std::nullopt;
    AttributedString styled = SyntaxHighlighter::attributed(m_text, language, monospaced(),
                                                            dark ? theme.dark : theme.light, dark);
    auto* highlighter = static_cast<RangeHighlighter*>(m_highlighter);
    // The first range is the base (the whole text in the font and text colour): the view's own.
    if (!styled.formats.isEmpty()) {
        palette.setColor(QPalette::Text, styled.formats.first().format.foreground().color());
        m_view->setPalette(palette);
        styled.formats.removeFirst();
    }
    highlighter->setRanges(std::move(styled.formats));
    if (m_view->document()->toPlainText() != m_text) {
        m_view->setPlainText(m_text);
    } else {
        m_highlighter->rehighlight();
    }
    m_view->verticalScrollBar()->setValue(scroll);
}

void TextPreview::beginFind()
{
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

// MARK: - Find bar

TextFindBar::TextFindBar(QPlainTextEdit* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    auto* previous = new GhostButton(QStringLiteral("Previous Match (Shift+Return)"), QStringLiteral("chevron.up"), false,
                                     [this] { step(false); }, this);
    auto* next = new GhostButton(QStringLiteral("Next Match (Return)"), QStringLiteral("chevron.down"), false,
                                 [this] { step(true); }, this);
    auto* done = new GhostButton(QStringLiteral("Done (Escape)"), QStringLiteral("xmark"), false, [this] { end(); }, this);
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(done);
    connect(m_field, &QLineEdit::textChanged, this, &TextFindBar::search);
    const auto applyTheme = [this] {
        QPalette palette = m_count->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary);
        m_count->setPalette(palette);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
}

void TextFindBar::begin()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (!m_field->text().isEmpty())
        search();
}

void TextFindBar::end()
{
    hide();
    m_view->setFocus(Qt::OtherFocusReason);
}

void TextFindBar::search()
{
    // Starts from the beginning of the current selection, so typing extends the match in place.
    QTextCursor cursor = m_view->textCursor();
    cursor.setPosition(cursor.selectionStart());
    m_view->setTextCursor(cursor);
    step(true);
}

void TextFindBar::step(bool forward)
{
    const QString query = m_field->text();
    QTextDocument* document = m_view->document();
    if (query.isEmpty()) {
        m_total = m_current = 0;
        showCount();
        return;
    }
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    QTextCursor found = document->find(query, m_view->textCursor(), flags);
    if (found.isNull()) {
        QTextCursor wrap(document);
        if (!forward)
            wrap.movePosition(QTextCursor::End);
        found = document->find(query, wrap, flags);
    }
    const QString text = document->toPlainText();
    m_total = int(text.count(query, Qt::CaseInsensitive));
    m_current = 0;
    if (!found.isNull()) {
        m_view->setTextCursor(found);
        m_view->centerCursor();
        for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0 && at <= found.selectionStart();
             at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
            ++m_current;
    } else {
        QTextCursor cursor = m_view->textCursor();
        cursor.clearSelection();
        m_view->setTextCursor(cursor);
    }
    showCount();
}

QString TextFindBar::countText() const
{
    if (m_field->text().isEmpty())
        return {};
    if (m_total == 0)
        return QStringLiteral("No matches");
    return QStringLiteral("%1 of %2").arg(m_current).arg(m_total);
}

void TextFindBar::showCount()
{
    m_count->setText(countText());
}

void TextFindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::elevated));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(Theme::border));
}

bool TextFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape || isReturn) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (isReturn)
                    step(!(key->modifiers() & Qt::ShiftModifier));
                else
                    end();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
