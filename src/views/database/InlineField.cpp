#include "views/database/InlineField.h"

#include "views/controls/style/ControlStyle.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

InlineField::InlineField(const QString& initial, bool isNumber, Done onDone, QWidget* parent)
    : NameField(initial, std::move(onDone), parent)
    , m_isNumber(isNumber)
{
    setPlaceholderText(isNumber ? QStringLiteral("Number") : QStringLiteral("Empty"));
    setAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setFrame(false);
    setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void InlineField::showEvent(QShowEvent* event)
{
    NameField::showEvent(event);
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    // The field is placed first; it asks for the keyboard on the next turn.
    QTimer::singleShot(0, this, [self = QPointer<InlineField>(this)] {
        if (self && self->isVisible())
            self->setFocus(Qt::OtherFocusReason);
    });
}

void InlineField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup taking the keyboard for a moment is no end of the edit.
    if (event->reason() != Qt::PopupFocusReason)
        finish(text());
}

void InlineField::paintEvent(QPaintEvent* event)
{
    // Plain: no bezel and no background of its own.
    QLineEdit::paintEvent(event);
}
