#pragma once

#include "records/ViewMode.h"
#include "views/controls/buttons/HoverButton.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class PaneState;

// One mode of the view-mode picker: its name, symbol and place (1 to 4).
struct ViewModeChoice {
    ViewMode mode;
    const char16_t* name;
    const char16_t* symbol;
    int position;

    // "Grid (Ctrl+1)": the name and the mode's shortcut.
    QString help() const;
};

// The four buttons that choose the pane's view mode, in a rounded track;
// the current mode's button on the elevated colour. A click always calls
// `PaneState::chooseViewMode`, also for the current mode.
class ViewModePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<ViewModeChoice, 4> choices{{
        {ViewMode::grid, u"Grid", u"square.grid.2x2", 1},
        {ViewMode::list, u"List", u"list.bullet", 2},
        {ViewMode::columns, u"Columns", u"rectangle.split.3x1", 3},
        {ViewMode::table, u"Table", u"tablecells", 4},
    }};
    static constexpr int buttonWidth = 26;
    static constexpr int buttonHeight = 22;
    static constexpr int padding = 2;
    static constexpr int spacing = 1;

    explicit ViewModePicker(std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

    QAbstractButton* button(ViewMode mode) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<PaneState> m_pane;
    QList<QAbstractButton*> m_buttons;
};

// The pane's close button: "xmark" in a 22-point square, the hover colour
// behind it while the pointer is over it; "Close Pane" as its help tag.
class PaneCloseButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int side = 22;

    explicit PaneCloseButton(std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_action;
};
