#pragma once

#include "support/ColorToken.h"

#include <QAbstractButton>

// A borderless text button ("Clear"): its title in the given colour token
// and font size, no background, the whole rectangle taking clicks.
class PlainTextButton : public QAbstractButton {
    Q_OBJECT
public:
    // `sizeOffset` is added to the theme's text size.
    PlainTextButton(const QString& title, ColorToken colour, qreal sizeOffset, QWidget* parent = nullptr,
                    QFont::Weight weight = QFont::Normal);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont currentFont() const;

    ColorToken m_colour;
    qreal m_sizeOffset;
    QFont::Weight m_weight;
};
