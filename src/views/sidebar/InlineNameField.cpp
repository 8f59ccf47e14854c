#include "views/sidebar/InlineNameField.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

InlineNameField::InlineNameField(const QString& text, Done onDone, QWidget* parent)
    : NameField(text, std::move(onDone), parent)
{
    setPlaceholderText(QStringLiteral("Name"));
    setFixedHeight(fieldHeight);
}

void InlineNameField::showEvent(QShowEvent* event)
{
    NameField::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<InlineNameField>(this)] {
        if (self && !self->isFinished()) {
            self->setFocus(Qt::OtherFocusReason);
            self->selectAll();
        }
    });
}

void InlineNameField::focusOutEvent(QFocusEvent* event)
{
    NameField::focusOutEvent(event);
    // A context menu or popup borrowing the focus, or another window becoming
    // active, does not end the editing: the field has the focus again on return.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    finish(text());
}
