#pragma once

#include "views/controls/buttons/HoverWidget.h"

#include <QPointer>
#include <functional>

// The title line of a sidebar section: the title and a disclosure chevron
// (pointing down while unfolded, right while folded; shown while folded or
// while the pointer is over the header), a click on either running
// `onToggle`, and an optional accessory at the right end shown only while the
// pointer is over the header (it keeps its room while hidden). 24 points tall
// (22 and a 2-point margin below).
class SectionHeader : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;
    static constexpr int bottomMargin = 2;
    static constexpr int sideMargin = 8;
    static constexpr int gap = 4;
    static constexpr int chevronSize = 8;

    SectionHeader(QString title, bool isCollapsed, std::function<void()> onToggle, QWidget* accessory = nullptr,
                  QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    bool isCollapsed() const { return m_isCollapsed; }
    bool chevronShown() const { return m_isCollapsed || isHovering(); }
    QWidget* accessory() const { return m_accessory; }
    // The area whose click toggles: the title and the chevron.
    QRectF toggleRect() const;

    QSize sizeHint() const override { return {120, rowHeight + bottomMargin}; }
    QSize minimumSizeHint() const override { return {0, rowHeight + bottomMargin}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont titleFont() const;
    qreal accessoryWidth() const;

    QString m_title;
    bool m_isCollapsed;
    std::function<void()> m_onToggle;
    QPointer<QWidget> m_accessory;
    bool m_pressedOnToggle = false;
};
