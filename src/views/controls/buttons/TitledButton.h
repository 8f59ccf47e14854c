#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QString>
#include <functional>

// A painted hover button named by a title, which is also its accessible
// name, and drawn with a symbol; a click runs its action, and it repaints
// when the theme changes. Subclasses draw the two and give their size.
class TitledButton : public HoverButton {
    Q_OBJECT
public:
    TitledButton(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // A new title: named and laid out again.
    void setTitle(const QString& title);
    const QString& symbol() const { return m_symbol; }

private:
    QString m_title;
    QString m_symbol;
    std::function<void()> m_action;
};
