#pragma once

#include "records/ButtonKind.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// The look of the program's push buttons, in four kinds. Sizes follow the
// active theme's text size each time a button is measured or drawn.
struct TollinButtonStyle {
    using Kind = ButtonKind;

    // One kind's measures and colours.
    struct Look {
        double fontSize;
        QFont::Weight weight;
        QColor text;
        int inset;
        int height;
        QColor fill;
        qreal radius;
        bool hasBorder;
    };

    // The fill's opacity while the button is pressed.
    static constexpr qreal pressedOpacity = 0.75;
    // The fill of destructive buttons, the same in every theme and appearance.
    static QColor destructiveFill() { return QColor::fromRgbF(0.86f, 0.27f, 0.25f, 1.0f); }

    Kind kind = Kind::secondary;

    Look look() const;
    QFont font() const;
    QSize sizeFor(const QString& label) const;
    void paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed) const;
};
