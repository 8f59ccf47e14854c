/*
 * Watches for parent changes on itself and on its ancestors, and passes the resulting top-level
 * window to the callback. Each move rebuilds the set of watched ancestors, since the chain above
 * may have changed.
 */
#include "views/window/WindowReader.h"

#include <QEvent>

WindowReader::WindowReader(OnChange onChange)
    : QWidget(nullptr), m_onChange(std::move(onChange))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
}

QWidget* WindowReader::hostWindow() const
{
    // Without a parent, `window()` would return the reader itself.
    return parentWidget() ? window() : nullptr;
}

bool WindowReader::event(QEvent* event)
{
    // The base class handles the event first, so the report comes after it.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        moved(true);
    return result;
}

bool WindowReader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ParentChange && watched->isWidgetType())
        moved(false);
    return QWidget::eventFilter(watched, event);
}

void WindowReader::moved(bool itself)
{
    watchAncestors();
    QWidget* host = hostWindow();
    // An ancestor moved: a report only when that changed the window.
    if (!itself && host == m_reported)
        return;
    // Stored before the callback, so a move made inside it compares with the current window.
    m_reported = host;
    if (m_onChange)
        m_onChange(host);
}

void WindowReader::watchAncestors()
{
    for (const QPointer<QWidget>& ancestor : std::as_const(m_ancestors)) {
        // Ancestors destroyed since the last move read as null and are skipped.
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    m_ancestors.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_ancestors.append(ancestor);
    }
}
