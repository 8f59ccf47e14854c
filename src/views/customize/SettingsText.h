#pragma once

#include "services/themes/Theme.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/LabelSizes.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

// The texts and symbols the settings rows are made of. Sizes follow the
// active theme's font size F (a text is given as F plus a step), colours are
// theme colours; both are read again whenever the theme or the appearance
// changes.

// A text at F + `step` points in `color`: wrapping onto as many lines as it
// needs, or kept to one line and shortened at its end.
class SettingsLabel : public QLabel {
    Q_OBJECT
public:
    enum class Lines { wrap, one };

    SettingsLabel(const QString& text, qreal step, QFont::Weight weight, ThemeColor color, Lines lines,
                  QWidget* parent = nullptr);

    Lines lines() const { return m_lines; }
    // Where a one-line text is shortened (its end unless set).
    void setElideMode(Qt::TextElideMode mode);
    // Whether a one-line text is shortened now.
    bool isElided() const;
    // Draws in `color` in place of the theme colour (a platform colour).
    void setFixedColor(const QColor& color);
    QColor shownColor() const { return m_fixedColor.value_or(QColor(m_color)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    // The label's sizes from its text shaped once: a layout asks them many
    // times while it places a panel, and QLabel lays the whole text out again
    // for each answer.
    mutable LabelSizes m_sizes;
    qreal m_step;
    QFont::Weight m_weight;
    ThemeColor m_color;
    std::optional<QColor> m_fixedColor;
    Lines m_lines;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

// A symbol at a fixed size, centred in a frame 18 points wide.
class SettingsSymbol : public SymbolView {
    Q_OBJECT
public:
    static constexpr int frameWidth = 18;

    SettingsSymbol(QString name, qreal size, ThemeColor color, QWidget* parent = nullptr)
        : SymbolView(std::move(name), size, color, frameWidth, parent)
    {
    }
};
