#pragma once

#include "views/controls/CardShadow.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class GhostButton;
class QBoxLayout;
class QHBoxLayout;
class QKeyEvent;
class QVBoxLayout;
class WindowFocus;
class WindowState;

// The frame of a tool panel: a modal card of a fixed size over its window
// on a dimmed backdrop. A click on the backdrop and Escape call `onClose`;
// clicks on empty parts of the card do nothing. The card's column is
// `column()`: the panel fills it with its header, rules, list and footer.
class ToolCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        // The card's distance from the top; negative: centred.
        int top = -1;
        qreal radius = 14;
        qreal dim = 0.22;
        qreal shadowOpacity = 0.28;
        qreal shadowBlur = 40;
        qreal shadowOffset = 16;
        // When positive, the card fills the window less this margin on every
        // side, never smaller than `size`.
        int margin = 0;
    };
    static constexpr int focusDelayMs = 50;
    static constexpr int headerHeight = 52;
    static constexpr int inset = 16;

    ToolCard(const Look& look, QWidget* parent);

    QRect cardRect() const;
    QWidget* card() const { return m_card; }
    QVBoxLayout* column() const { return m_column; }
    std::function<void()> onClose;
    // Ctrl+Backspace (the design's Command-Delete): the panel's trash button.
    std::function<void()> onCommandDelete;

    // A row `height` high with `inset` at both ends and `spacing` between its items.
    QHBoxLayout* addRow(int height, int spacing);
    // A 1-point rule in the theme's border colour.
    void addRule();
    // A header row: the symbol in the accent colour and the title; the caller
    // adds the rest to the returned row.
    QHBoxLayout* addTitle(const QString& symbol, const QString& title);
    // A header: the symbol in the accent colour, the title, "in " and the
    // folder, then a stretch; the caller adds the rest to the returned row.
    QHBoxLayout* addHeader(const QString& symbol, const QString& title, const QString& folder);
    // A header row that holds only the symbol so far; the caller adds the rest.
    QHBoxLayout* addSymbolHeader(const QString& symbol);
    // The "Close (Esc)" button.
    GhostButton* closeButton();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Takes the keyboard for the card (by default the card itself, as the window's customize target).
    virtual void takeFocus(WindowState& window, WindowFocus& focus);
    void takeFocusLater(WindowState& window, WindowFocus& focus);

private:
    Look m_look;
    QWidget* m_card;
    QVBoxLayout* m_column;
    CardShadow m_shadow;
    bool m_pressedOutside = false;
};
