/*
 * Edits a name and passes the outcome to a callback at most once. Return, Enter and Escape go from
 * keyPressEvent() to finish(), guarded by a flag that abandon() also sets; other keys reach the
 * line edit as usual.
 */
#include "views/controls/fields/NameField.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr qreal nameFieldCorner = 4;
constexpr int nameFieldPadding = 4;

bool endsNameEditing(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

NameField::NameField(const QString& text, Done onDone, QWidget* parent)
    : QLineEdit(text, parent), m_onDone(std::move(onDone))
{
    setFrame(false);
    setTextMargins(nameFieldPadding, 0, nameFieldPadding, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyTheme();
    ControlStyle::followTheme(this, [this] { applyTheme(); });
}

void NameField::applyTheme()
{
    setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    QPalette colours = palette();
    // A transparent base lets the background drawn in paintEvent() show through.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::text.color());
    colours.setColor(QPalette::PlaceholderText, Theme::textTertiary.color());
    setPalette(colours);
    updateGeometry();
    update();
}

void NameField::finish(const std::optional<QString>& text)
{
    if (m_isFinished)
        return;
    // Set before the callback runs, so a second call from within it reports nothing.
    m_isFinished = true;
    if (m_onDone)
        m_onDone(text);
}

bool NameField::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as a key press instead of triggering a
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride && endsNameEditing(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void NameField::keyPressEvent(QKeyEvent* event)
{
    if (!endsNameEditing(event->key())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    finish(event->key() == Qt::Key_Escape ? std::nullopt : std::optional<QString>(text()));
}

void NameField::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own, since a widget
        // can have one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), nameFieldCorner, Theme::elevated);
        ControlStyle::strokeInside(painter, rect(), nameFieldCorner, Theme::accent);
    }
    QLineEdit::paintEvent(event);
}
