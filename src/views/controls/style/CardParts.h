#pragma once

#include <QWidget>

// A line of the border colour between parts of a card: 1 high across its
// parent's layout (horizontal), or 1 wide (vertical). Follows the theme.
class BorderLine : public QWidget {
    Q_OBJECT
public:
    explicit BorderLine(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The card of a sheet or panel over a dimmed layer: takes the clicks that meet
// none of its controls, so they neither close the layer nor pass through.
class CardSurface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
