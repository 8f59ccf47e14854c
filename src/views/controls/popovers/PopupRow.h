#pragma once

#include "views/controls/buttons/HoverButton.h"
#include <functional>
#include <optional>

// One row of a popover menu: a symbol in a column of its own (an empty name
// keeps the column, so titles line up), the title, and at the trailing end a
// check mark when checked and a key hint when given. The hover colour fills
// it while the pointer is over it; a disabled row is dimmed and takes no
// clicks. A click runs `action`; the row never closes its popover itself.
class PopupRow : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;
    static constexpr int padding = 6;
    static constexpr int spacing = 8;
    static constexpr int symbolColumn = 16;
    static constexpr qreal symbolSize = 11;
    static constexpr qreal checkSize = 10;
    static constexpr qreal radius = 5;
    static constexpr qreal disabledOpacity = 0.4;

    PopupRow(QString title, QString symbol, bool isChecked, bool isDestructive, std::optional<QString> shortcut,
             bool isEnabled, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& symbol() const { return m_symbol; }
    bool isChecked() const { return m_isChecked; }
    bool isDestructive() const { return m_isDestructive; }
    const std::optional<QString>& shortcut() const { return m_shortcut; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    bool m_isChecked;
    bool m_isDestructive;
    std::optional<QString> m_shortcut;
    std::function<void()> m_action;
};
