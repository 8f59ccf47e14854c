#pragma once

#include "views/controls/buttons/TitledButton.h"

#include <QString>
#include <functional>

// The small plain button of settings headings and rows: a symbol at 10
// points and a one-line title at F − 1, 24 points high, on the hover colour
// (the pressed colour while the pointer is over it), in the secondary text
// colour (the primary while hovered). A click runs `action`.
class SmallButton : public TitledButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 24;
    static constexpr int inset = 8;
    static constexpr int spacing = 5;
    static constexpr qreal symbolSize = 10;
    static constexpr qreal radius = 6;
    static constexpr qreal disabledOpacity = 0.4;

    SmallButton(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    // How strongly the button is drawn while disabled (`disabledOpacity` unless set).
    void setDisabledOpacity(qreal opacity);
    qreal drawnOpacity() const { return isEnabled() ? 1.0 : m_disabledOpacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_disabledOpacity = disabledOpacity;
};
