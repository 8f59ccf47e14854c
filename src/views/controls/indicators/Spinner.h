#pragma once

#include "services/themes/Theme.h"

#include <QWidget>

class QPainter;
class QVariantAnimation;

// How a spinner looks and turns: a 270° arc of a ring `diameter` wide,
// centred in its frame, `lineWidth` thick with round ends, in a theme colour.
struct SpinnerLook {
    qreal diameter;
    qreal lineWidth;
    ThemeColor color;
    int turnMs;     // one whole turn
    int steps = 0;  // 0: turns smoothly; otherwise jumps this many times a turn
    int side = 0;   // the frame's preferred square; 0: whatever the layout gives
    bool fixed = false; // the frame is exactly `side` square
};

// The one indeterminate spinner: something is being read or run. It turns
// while it is shown.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    // The usual spinner of a view whose first read runs (folder, archive and
    // font viewers, the tool panels, comparisons).
    static constexpr SpinnerLook small{
        .diameter = 14, .lineWidth = 2, .color = Theme::textTertiary, .turnMs = 900, .side = 16};

    explicit Spinner(QWidget* parent = nullptr) : Spinner(small, parent) {}
    explicit Spinner(const SpinnerLook& look, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The arc alone, `angle` degrees into its turn, for a view that draws a
    // spinner inside its own painting.
    static void drawArc(QPainter& painter, const QRectF& ring, qreal lineWidth, const QColor& color, int angle);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SpinnerLook m_look;
    QVariantAnimation* m_turn;
    int m_angle = 0;
};
