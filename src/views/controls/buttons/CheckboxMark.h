#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

// The mark of a checkbox value: a 13 by 13 square of radius 3, outlined in
// the accent fill colour and filled with it, a white check on it, when on;
// outlined in the tertiary text colour and empty when off. No action.
class CheckboxMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 13;
    static constexpr qreal radius = 3;
    static constexpr qreal lineWidth = 1.3;
    static constexpr qreal checkSize = 8;

    explicit CheckboxMark(bool isOn = false, QWidget* parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setOn(bool isOn);

    QSize sizeHint() const override { return {side, side}; }

    // Draws the mark in the square `rect`.
    static void paint(QPainter& painter, const QRectF& rect, bool isOn);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isOn;
};
