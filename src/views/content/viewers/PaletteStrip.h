#pragma once

#include "services/preview/ColorPalette.h"

#include <QList>
#include <QWidget>
#include <optional>

class QVariantAnimation;

// The dominant colours of a picture as a row of round swatches. Pointing at
// one grows it and shows its hex code after the last swatch; its tooltip
// gives the code and its share; a click copies the code to the clipboard
// and says so in a toast.
class PaletteStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 30;
    static constexpr int cell = 18;
    static constexpr int spacing = 5;
    static constexpr int diameter = 16;
    static constexpr int hoveredDiameter = 18;
    static constexpr int animationDuration = 100; // ms

    explicit PaletteStrip(QList<ColorPalette::Swatch> swatches, QWidget* parent = nullptr);

    const QList<ColorPalette::Swatch>& swatches() const { return m_swatches; }
    const std::optional<ColorPalette::Swatch>& hovered() const { return m_hovered; }

    // "#0AABFF".
    static QString hexCode(const ColorPalette::Swatch& swatch);
    // "#0AABFF · 42% · click to copy".
    static QString tooltip(const ColorPalette::Swatch& swatch);
    // Puts the code on the clipboard as text and posts "Copied #0AABFF".
    static void copy(const ColorPalette::Swatch& swatch);

    // The circle of the swatch at `index`, at rest.
    QRectF circle(int index) const;
    // The swatch whose circle holds `point`; none between them.
    std::optional<int> swatchAt(const QPointF& point) const;

    // The pointer entered or left a swatch (also what hovering calls).
    void enter(const ColorPalette::Swatch& swatch);
    void leave(const ColorPalette::Swatch& swatch);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont codeFont() const;
    void hoverChanged(std::optional<ColorPalette::Swatch> previous);

    QList<ColorPalette::Swatch> m_swatches;
    std::optional<ColorPalette::Swatch> m_hovered;
    std::optional<ColorPalette::Swatch> m_shrinking;
    std::optional<int> m_pressed;
    double m_growth = 1;   // how far the hovered circle has grown (and the previous shrunk)
    QVariantAnimation* m_animation = nullptr;
};
