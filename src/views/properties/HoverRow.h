#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <functional>

class QHBoxLayout;

// A clickable row holding any widgets side by side (6 apart, centred
// vertically), 26 high with 6 of space at each side, on the hover colour
// (radius 5) while the pointer is over it. A click anywhere runs `action`.
class HoverRow : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;

    explicit HoverRow(std::function<void()> action, QWidget* parent = nullptr);

    // The row's content; widgets added here let clicks through to the row.
    QHBoxLayout* content() const { return m_content; }
    void addWidget(QWidget* widget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_content;
};
