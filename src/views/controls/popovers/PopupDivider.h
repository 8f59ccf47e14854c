#pragma once

#include <QWidget>

// A thin line between groups of popover rows: 1 high in the border colour,
// stopping 4 short of each side, with 4 of space above and below.
class PopupDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 4;

    explicit PopupDivider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {2 * inset + 1, 2 * inset + 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
