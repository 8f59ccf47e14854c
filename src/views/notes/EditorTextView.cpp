#include "views/notes/EditorTextView.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/Dialogs.h"
#include "services/notes/NoteAttachments.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent>

EditorTextView::EditorTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top and bottom insets; the side insets add viewport margins to it.
    document()->setDocumentMargin(verticalInset);
}

int EditorTextView::sideInset(int width)
{
    return std::max((width - widestColumn) / 2, smallestInset);
}

int EditorTextView::currentSideInset() const
{
    return viewportMargins().left() + verticalInset;
}

bool EditorTextView::isOwnKey(const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_S)
        return true;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Return && onToggleTask)
        return true;
    if (modifiers == Qt::NoModifier)
        return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
               key.key() == Qt::Key_Tab || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
    return false;
}

bool EditorTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The editor's own keys come before the menu bar's shortcuts; the
        // palette's key goes on to the menu even where the text would take it
        // (Ctrl+K deletes to the line's end in a text field).
        if (isOwnKey(*key)) {
            event->accept();
            return true;
        }
        if (CommandCatalog::isShortcutOf(u"palette", key->keyCombination())) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void EditorTextView::keyPressEvent(QKeyEvent* event)
{
    if (interceptKey && interceptKey(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_S) {
        if (onSave)
            onSave();
        return;
    }
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Return && onToggleTask) {
        onToggleTask();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        return;
    }
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (onNewline && onNewline())
            return;
        textCursor().insertText(QStringLiteral("\n"));
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool EditorTextView::insertImages(const QMimeData& data, std::optional<QTextCursor> at)
{
    if (!noteURL)
        return false;
    const std::optional<NoteAttachments::Pictures> pictures = NoteAttachments::pictures(data);
    if (!pictures)
        return false;
    // The pictures are placed beside the note on the pool; the links go in
    // where they were dropped (the cursor follows edits meanwhile) once they
    // are, while the editor still shows that note.
    QTextCursor target = at.value_or(textCursor());
    setFocus(Qt::OtherFocusReason);
    const QString note = *noteURL;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [pictures = *pictures, note] { return NoteAttachments::links(pictures, note); }),
               this, [this, target, note, document = QPointer<QTextDocument>(document())](const std::expected<QString, Error>& links) mutable {
                   if (!links) {
                       Dialogs::tell(QStringLiteral("Couldn't add the picture"), links.error().message,
                                     QStringLiteral("exclamationmark.triangle"));
                       return;
                   }
                   if (noteURL != note || document != this->document())
                       return;
                   target.insertText(*links);
                   setTextCursor(target);
               });
    return true;
}

void EditorTextView::showFindInterface()
{
    if (onFind)
        onFind();
}

void EditorTextView::insertFromMimeData(const QMimeData* source)
{
    if (source && insertImages(*source))
        return;
    QTextEdit::insertFromMimeData(source);
}

void EditorTextView::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && noteURL) {
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        if (insertImages(*event->mimeData(), at)) {
            event->acceptProposedAction();
            return;
        }
    }
    QTextEdit::dropEvent(event);
}

void EditorTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    const int margin = sideInset(width()) - verticalInset;
    if (viewportMargins().left() != margin)
        setViewportMargins(margin, 0, margin, 0);
}

void EditorTextView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    if (takesFocusOnArrival && window()) {
        takesFocusOnArrival = false;
        QTimer::singleShot(0, this, [view = QPointer<EditorTextView>(this)] {
            if (view)
                view->setFocus(Qt::OtherFocusReason);
        });
    }
}
