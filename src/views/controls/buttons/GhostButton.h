#pragma once

#include "views/controls/buttons/HoverButton.h"
#include <functional>

// A borderless 28 by 28 symbol button for window and panel headers: the
// symbol in the secondary colour (the accent when active), the hover colour
// behind it while the pointer is over it (the theme's corner radius), the
// title as its tooltip and accessible name. A click runs `action`.
class GhostButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int side = 28;
    static constexpr qreal symbolSize = 13;
    // How strongly a disabled button's symbol is drawn.
    static constexpr qreal disabledOpacity = 0.4;

    GhostButton(QString title, QString symbol, bool isActive, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // Changes the tooltip and the accessible name with it.
    void setTitle(const QString& title);
    const QString& symbol() const { return m_symbol; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    bool m_isActive;
    std::function<void()> m_action;
};
