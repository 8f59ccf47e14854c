/*
 * Keeps the accessible name equal to the title and runs the stored action on a click, if there is
 * one.
 */
#include "views/controls/buttons/TitledButton.h"

#include "views/controls/style/ControlStyle.h"

TitledButton::TitledButton(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_symbol(std::move(symbol)), m_action(std::move(action))
{
    setAccessibleName(m_title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

void TitledButton::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(m_title);
    // A subclass may size itself by its title, so the layout is told as well as the painting.
    updateGeometry();
    update();
}
