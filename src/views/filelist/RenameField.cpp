/*
 * Edits a file name in place and reports the outcome once through a callback. Showing the field
 * takes the keyboard and, one event-loop turn later, selects the name without its extension.
 * Return and a real loss of focus report the text, Escape reports no value, and all of them go
 * through finish(), which lets only the first one out. Font and colours follow the theme, with the
 * background painted by hand under a transparent line edit.
 */
#include "views/filelist/RenameField.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

constexpr qreal renameFieldCorner = 4;
constexpr int renameFieldPadding = 4;

// The UTF-16 offsets of the grapheme boundaries of `text`, from 0 to its length.
QList<int> renameGraphemeBoundaries(const QString& text)
{
    QList<int> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        boundaries.append(int(finder.position()));
    if (boundaries.last() != text.size())
        boundaries.append(int(text.size()));
    return boundaries;
}

} // namespace

RenameField::RenameField(const QString& name, Done onDone, QWidget* parent)
    : QLineEdit(name, parent), m_name(name), m_onDone(std::move(onDone))
{
    setFrame(false);
    setAccessibleName(QStringLiteral("Name"));
    setTextMargins(renameFieldPadding, 0, renameFieldPadding, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyTheme();
    ControlStyle::followTheme(this, [this] { applyTheme(); });
}

void RenameField::applyTheme()
{
    setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::text.color());
    setPalette(colours);
    updateGeometry();
    update();
}

QString RenameField::pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 starts a hidden name, so ".profile" has no extension, while "a.tar.gz"
    // yields "gz".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

// Takes the extension's length from the original name but cuts the current text, counting
// graphemes so that the cut falls between whole characters. For "photo.jpg" the extension has 3
// graphemes, cut is 4, the text has 9, and boundaries[5] gives {0, 5}, which selects "photo".
std::pair<int, int> RenameField::baseNameRange(const QString& name, const QString& text)
{
    const QString extension = pathExtension(name);
    const int whole = int(text.size());
    if (extension.isEmpty())
        return {0, whole};
    const qsizetype cut = renameGraphemeBoundaries(extension).size() - 1 + 1; // the extension and its dot
    const QList<int> boundaries = renameGraphemeBoundaries(text);
    const qsizetype characters = boundaries.size() - 1;
    // A text no longer than the extension and its dot has no base name left, so all of it is
    // selected.
    if (cut >= characters)
        return {0, whole};
    return {0, boundaries[characters - cut]};
}

void RenameField::selectBaseName()
{
    const auto [start, length] = baseNameRange(m_name, text());
    setSelection(start, length);
}

void RenameField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_askedForFocus)
        return;
    m_askedForFocus = true;
    setFocus(Qt::OtherFocusReason);
    scheduleBaseNameSelection();
}

void RenameField::scheduleBaseNameSelection()
{
    // Waits a turn so that the selection comes after the focus or mouse handling that is still
    // running and could replace it.
    QTimer::singleShot(0, this, [self = QPointer<RenameField>(this)] {
        if (self && !self->m_isFinished)
            self->selectBaseName();
    });
}

void RenameField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from a popup or another window is not a new start.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    scheduleBaseNameSelection();
}

void RenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    finish(text());
}

bool RenameField::event(QEvent* event)
{
    // Return and Escape end the edit even where the window has a shortcut on them.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void RenameField::keyPressEvent(QKeyEvent* event)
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

void RenameField::finish(const std::optional<QString>& result)
{
    if (m_isFinished)
        return;
    // Set before the callback, since closing the field there can send a focus-out that calls
    // finish() again.
    m_isFinished = true;
    if (m_onDone)
        m_onDone(result);
}

void RenameField::paintEvent(QPaintEvent* event)
{
    {
        // The block ends this painter before QLineEdit opens its own; Qt allows one active painter
        // per widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), renameFieldCorner, Theme::elevated);
        ControlStyle::strokeInside(painter, rect(), renameFieldCorner, Theme::accent);
    }
    QLineEdit::paintEvent(event);
}
