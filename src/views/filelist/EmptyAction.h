#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <functional>

// One button of an empty folder's row of actions: the symbol (11 points) and
// the title (the theme's font size minus 1), 5 points apart, with 10 points
// of padding left and right, 28 points tall, on a rounded rectangle of the
// theme's corner radius. While the pointer is over it the label takes the
// text colour and the background the pressed colour; otherwise the secondary
// text colour on the hover colour. The whole rectangle takes clicks; a click
// runs `action`.
class EmptyAction : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 28;

    EmptyAction(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    QString m_title;
    QString m_symbol;
    std::function<void()> m_action;
};
