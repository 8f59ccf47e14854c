#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A bar of how full something is: a capsule track in the hover colour and a
// capsule fill of the clamped fraction of its width, never narrower than the
// bar is tall. Without a tint the fill follows the fullness: soft red above
// 0.95, orange above 0.85, else the accent colour.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    UsageBar(double fraction, int height, std::optional<QColor> tint, QWidget* parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

    // The fill's colour for a fraction (unclamped) and an optional tint.
    static QColor fillColor(double fraction, const std::optional<QColor>& tint);
    // The fill's width in a bar `width` wide and `height` tall.
    static qreal fillWidth(double fraction, qreal width, qreal height);
    // Draws a bar in `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const std::optional<QColor>& tint);

    QSize sizeHint() const override { return {100, height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    std::optional<QColor> m_tint;
};
