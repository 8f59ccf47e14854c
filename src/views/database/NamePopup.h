#pragma once

#include <QWidget>
#include <functional>

class PaneState;
class PopupRow;

// The Name column's menu: "Sort" with name A to Z, Z to A and newest first,
// the sort in force checked; a choice sorts the pane and closes the menu.
class NamePopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 220;
    static constexpr int inset = 8;
    static constexpr int spacing = 2;

    NamePopup(PaneState& pane, std::function<void()> close, QWidget* parent = nullptr);
    QList<PopupRow*> rows() const { return m_rows; }

private:
    QList<PopupRow*> m_rows;
};
