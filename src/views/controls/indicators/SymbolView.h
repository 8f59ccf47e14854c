#pragma once

#include "services/themes/Theme.h"

#include <QString>
#include <QWidget>

#include <functional>

// One symbol of the `Symbols` table drawn at a size in a theme colour,
// centred in its frame; drawn again whenever the theme or the appearance
// changes. The frame is the symbol's square (`ControlStyle::symbolSide`)
// unless a width or a size is given. Every view that shows a lone symbol uses it.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, qreal size, ThemeColor color, QWidget* parent = nullptr);
    // The same in a frame `frameWidth` wide (the symbol's height high).
    SymbolView(QString name, qreal size, ThemeColor color, int frameWidth, QWidget* parent = nullptr);
    // The same in a frame of `frame`'s size.
    SymbolView(QString name, qreal size, ThemeColor color, QSize frame, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    ThemeColor color() const { return m_color; }
    void setColor(ThemeColor color);
    // A new size, and the symbol's square as the frame.
    void setSize(qreal size);
    // A colour outside the theme's tokens (a system colour), read at paint
    // time in place of `color()`.
    void setColorSource(std::function<QColor()> source);
    // A rounded fill of the whole frame behind the symbol, its colour read at paint time.
    void setBackdrop(std::function<QColor()> fill, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    ThemeColor m_color;
    std::function<QColor()> m_colorSource;
    std::function<QColor()> m_backdrop;
    qreal m_backdropRadius = 0;
};
