#include "views/sidebar/InlineNameField.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

InlineNameField::InlineNameField(const QString& text, Done onDone, QWidget* parent)
    : QLineEdit(text, parent), m_onDone(std::move(onDone))
{
    setFrame(false);
    setPlaceholderText(QStringLiteral("Name"));
    setFixedHeight(fieldHeight);
    setTextMargins(4, 0, 4, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    const auto restyle = [this] {
        setFont(ControlStyle::font(ControlStyle::themeFontSize()));
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Theme::text.color());
        palette.setColor(QPalette::PlaceholderText, Theme::textTertiary.color());
        setPalette(palette);
        update();
    };
    restyle();
    ControlStyle::followTheme(this, restyle);
}

void InlineNameField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), 4, Theme::elevated);
        ControlStyle::strokeInside(painter, rect(), 4, Theme::accent);
    }
    QLineEdit::paintEvent(event);
}

void InlineNameField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<InlineNameField>(this)] {
        if (self && !self->m_isFinished) {
            self->setFocus(Qt::OtherFocusReason);
            self->selectAll();
        }
    });
}

void InlineNameField::finish(const std::optional<QString>& name)
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_onDone)
        m_onDone(name);
}

void InlineNameField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(text());
        return;
    case Qt::Key_Escape:
        finish(std::nullopt);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void InlineNameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or popup borrowing the focus does not end the editing.
    if (event->reason() != Qt::PopupFocusReason)
        finish(text());
}
