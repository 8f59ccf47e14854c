#pragma once

#include "views/controls/buttons/HoverButton.h"
#include "views/customize/SettingsRow.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ColorPanelTarget;

// The "Accent" row of the Appearance page: the theme's own accent, the ten
// presets of `ThemeStore::accentChoices()` and "Any color…", which opens the
// shared colour panel on the current accent and makes each colour picked
// there the accent override at once. The row only shows the theme store's
// override and hands choices to `ThemeStore::setAccent`.
class AccentRow : public SettingsRow {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 52;
    static constexpr int swatchSpacing = 7;
    static constexpr int dividerHeight = 16;

    // One circular colour button: a disc of `color`, the palette glyph on the
    // theme's own accent, and a ring while selected; `help` is its tooltip.
    class Swatch : public HoverButton {
    public:
        static constexpr int side = 24;
        static constexpr qreal disc = 18;
        static constexpr qreal innerDisc = 10;
        static constexpr qreal ring = 1.5;
        static constexpr qreal glyphSize = 8;

        Swatch(QColor color, bool isSelected, bool isThemeDefault, QString help, std::function<void()> action,
               QWidget* parent = nullptr);

        QColor color() const { return m_color; }
        void setColor(const QColor& color);
        bool isSelected() const { return m_isSelected; }
        void setSelected(bool selected);
        bool isThemeDefault() const { return m_isThemeDefault; }
        const QString& help() const { return m_help; }
        // "Any color…": the rainbow disc, with the custom colour inside while `isSelected`.
        void setRainbow(bool rainbow);

        QSize sizeHint() const override { return {side, side}; }

    protected:
        void paintEvent(QPaintEvent* event) override;
        bool hitButton(const QPoint& pos) const override;

    private:
        QColor m_color;
        bool m_isSelected;
        bool m_isThemeDefault;
        bool m_isRainbow = false;
        QString m_help;
        std::function<void()> m_action;
    };

    explicit AccentRow(QWidget* parent = nullptr);

    // The selected theme's own accent: the "accent" its definition gives in
    // "colors", else "dark", else "light" (not what it extends); else the
    // accent colour in force.
    static QColor themeAccent();
    // The override's colour when one is set and parses, else the theme's own accent.
    static QColor custom();
    // Makes `color` the override: sRGB, alpha dropped, "#RRGGBB". A colour
    // that is no valid colour changes nothing.
    static void setCustom(const QColor& color);
    // "#RRGGBB" of a colour's red, green and blue, each ×255 rounded half
    // away from zero; none for an invalid colour.
    static std::optional<QString> hexText(const QColor& color);
    // Whether an override is set and is none of the presets' texts.
    static bool isCustom();

    // Opens the shared colour panel on `custom()` and reports its changes to this row.
    void openColorPanel();

    Swatch* themeSwatch() const { return m_theme; }
    const QList<Swatch*>& presetSwatches() const { return m_presets; }
    Swatch* anyColorButton() const { return m_any; }
    ColorPanelTarget* panelTarget() const { return m_panelTarget; }

private:
    void showAccent();

    Swatch* m_theme;
    QList<Swatch*> m_presets;
    Swatch* m_any;
    ColorPanelTarget* m_panelTarget;
};
