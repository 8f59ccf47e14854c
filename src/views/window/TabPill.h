#pragma once

#include "services/themes/Theme.h"
#include "views/controls/buttons/HoverWidget.h"

#include <QAbstractButton>
#include <QList>
#include <QMetaObject>
#include <memory>
#include <optional>

class TabState;
class WindowState;

// The close button of a tab pill: "xmark" at 9 points, bold, in the tertiary
// text colour, centred in 14 by 14, without a bezel. It shows (and takes
// clicks) only while the pointer is over its pill.
class TabPillCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 14;
    static constexpr qreal symbolSize = 9;

    explicit TabPillCloseButton(QWidget* parent);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_shown = false;
};

// One tab in the window header's tab strip: a symbol and a title for what the
// tab's active pane shows, the selected tab on the elevated colour with a
// border, and a close button while the window has two or more tabs. A click
// selects the tab; the close button closes it; local files dropped on it go
// into the folder of the tab's active pane. 28 high, at most 200 wide.
class TabPill : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int pillHeight = 28;
    static constexpr int maximumWidth = 200;
    static constexpr int spacing = 6;
    static constexpr int leadingPadding = 10;
    static constexpr int trailingPaddingWithClose = 4;
    static constexpr int trailingPaddingAlone = 10;
    static constexpr qreal iconSize = 11;

    TabPill(WindowState& window, std::shared_ptr<TabState> tab, QWidget* parent = nullptr);

    const std::shared_ptr<TabState>& tab() const { return m_tab; }

    // The title: the active pane's folder name ("/" for the root) or its listing's title.
    static QString title(const TabState& tab);
    // The symbol: the split layout for a split tab, else the folder or the listing's kind.
    static QString icon(const TabState& tab);

    bool isSelected() const;
    bool isDropTarget() const { return m_isDropTarget; }
    bool showsCloseButton() const;
    TabPillCloseButton* closeButton() const { return m_close; }

    // The fill (none: clear) and the border (none: no border) for the current state.
    std::optional<ThemeColor> background() const;
    std::optional<ThemeColor> borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void setDropTarget(bool target);
    void watchActivePane();
    void refresh();
    void placeCloseButton();

    WindowState& m_window;
    std::shared_ptr<TabState> m_tab;
    TabPillCloseButton* m_close;
    bool m_isDropTarget = false;
    bool m_pressed = false;
    QList<QMetaObject::Connection> m_paneWatch;
};
