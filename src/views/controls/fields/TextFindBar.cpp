/*
 * Searches a text view's document and shows the result as the view's own selection. A change to
 * the field's text goes through search(), the buttons and keys go straight to step(), and both end
 * in showCount(). The view's cursor is the only record of where the search stands, so a caret the
 * user moves becomes the next starting point. Small helpers hide whether the view is a plain or a
 * rich text edit.
 */
#include "views/controls/fields/TextFindBar.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

TextFindBar::TextFindBar(QPlainTextEdit* view, QWidget* parent)
    : TextFindBar(view, view, nullptr, parent)
{
}

TextFindBar::TextFindBar(QTextEdit* view, QWidget* parent)
    : TextFindBar(view, nullptr, view, parent)
{
}

// Both public constructors end here with exactly one of `plain` and `rich` set; the helpers below
// rely on that. `view` is the same widget, held through its common base for the focus.
TextFindBar::TextFindBar(QAbstractScrollArea* view, QPlainTextEdit* plain, QTextEdit* rich, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_plain(plain)
    , m_rich(rich)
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
    // Used twice: run once now for the first colours, and registered for later theme changes.
    const auto applyTheme = [this] {
        QPalette palette = m_count->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary);
        m_count->setPalette(palette);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
}

QTextDocument* TextFindBar::document() const
{
    return m_plain ? m_plain->document() : m_rich->document();
}

QTextCursor TextFindBar::cursor() const
{
    return m_plain ? m_plain->textCursor() : m_rich->textCursor();
}

// Makes `cursor` the view's selection. Without `reveal` no scrolling is asked for here, which
// suits the intermediate step in search().
void TextFindBar::select(const QTextCursor& cursor, bool reveal)
{
    if (m_plain) {
        m_plain->setTextCursor(cursor);
        if (reveal)
            m_plain->centerCursor();
    } else {
        m_rich->setTextCursor(cursor);
        if (reveal)
            m_rich->ensureCursorVisible();
    }
}

void TextFindBar::begin()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old query lets typing replace it, while Return can still repeat it.
    m_field->selectAll();
    // Searches again, since the text or the caret may have changed while the bar was hidden.
    if (!m_field->text().isEmpty())
        search();
}

void TextFindBar::end()
{
    hide();
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

void TextFindBar::search()
{
    // Starts from the beginning of the current selection, so typing extends the match in place.
    QTextCursor start = cursor();
    // Collapses the selection to its start. If "te" is selected at 10 to 12 and the query grows to
    // "tex", the search starts at 10 and can match there again; from 12 it would skip that place.
    start.setPosition(start.selectionStart());
    select(start, false);
    step(true);
}

void TextFindBar::step(bool forward)
{
    const QString query = m_field->text();
    QTextDocument* document = this->document();
    if (query.isEmpty()) {
        // An empty query resets the numbers and leaves the view's selection alone.
        m_total = m_current = 0;
        showCount();
        return;
    }
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    // Without a case flag Qt ignores case. It searches from after the current selection, or before
    // it when going backward, so repeated steps move on.
    QTextCursor found = document->find(query, cursor(), flags);
    if (found.isNull()) {
        // Nothing lies ahead, so it tries once more from the document's start, or from its end
        // when going backward.
        QTextCursor wrap(document);
        if (!forward)
            wrap.movePosition(QTextCursor::End);
        found = document->find(query, wrap, flags);
    }
    const QString text = document->toPlainText();
    m_total = int(text.count(query, Qt::CaseInsensitive));
    m_current = 0;
    if (!found.isNull()) {
        select(found, true);
        // Counts the matches up to the found one. With matches at 3, 10 and 20 and the one at 10
        // selected, the loop counts 3 and 10 and gives 2.
        for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0 && at <= found.selectionStart();
             at = text.indexOf(query, at + query.size(), Qt::CaseInsensitive))
            ++m_current;
    } else {
        // With no match the selection is dropped but the caret stays, so an earlier match doesn't
        // look like a result.
        QTextCursor caret = cursor();
        caret.clearSelection();
        select(caret, false);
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
    // Each of these keys arrives first as a shortcut override, then as a key press. Both are
    // consumed, but the action runs on the press alone, so one keystroke makes one step.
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
