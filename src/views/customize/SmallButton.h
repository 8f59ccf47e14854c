#pragma once

#include "views/controls/HoverButton.h"

#include <QString>
#include <functional>

// The small plain button of settings headings and rows: a symbol at 10
// points and a one-line title at F − 1, 24 points high, on the hover colour
// (the pressed colour while the pointer is over it), in the secondary text
// colour (the primary while hovered). A click runs `action`.
class SmallButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 24;
    static constexpr int inset = 8;
    static constexpr int spacing = 5;
    static constexpr qreal symbolSize = 10;
    static constexpr qreal radius = 6;
    static constexpr qreal disabledOpacity = 0.4;

    SmallButton(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    // How strongly the button is drawn while disabled (`disabledOpacity` unless set).
    void setDisabledOpacity(qreal opacity);
    qreal drawnOpacity() const { return isEnabled() ? 1.0 : m_disabledOpacity; }
    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    std::function<void()> m_action;
    qreal m_disabledOpacity = disabledOpacity;
};
