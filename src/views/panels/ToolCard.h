#pragma once

#include "views/panels/PanelCard.h"

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

// A tool panel over its window (Find in Files, Find Duplicates, Clean Up,
// Space Used, Compare): a panel card of a fixed size (or the window less a
// margin) whose header row is the tool's symbol, title and folder. Escape and
// a click on the dimmed backdrop call the panel's closing; clicks on empty
// parts of the card do nothing. It takes the keyboard for its slot (the
// customize slot unless the tool names another) shortly after it is made.
// The card's column is `column()`: the panel fills it with its header, rules,
// list and footer.
class ToolCard : public PanelCard {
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

    // `close` is what Escape, the backdrop and the Close button do.
    ToolCard(WindowState& window, WindowFocus& focus, const Look& look, std::function<void()> close, QWidget* parent,
             FocusTarget target = FocusTarget::customize());

    QVBoxLayout* column() const { return cardColumn(); }
    // Ctrl+Backspace (the design's Command-Delete): the panel's trash button.
    std::function<void()> onCommandDelete;

    // A row `height` high with `inset` at both ends and `spacing` between its items.
    QHBoxLayout* addRow(int height, int spacing);
    // The header row: the symbol in the accent colour, the title when given
    // and "in " and the folder when given (taking the row's free width).
    PanelHeader* addToolHeader(const QString& symbol, const QString& title = {}, const QString& folder = {});

protected:
    bool takesShortcut(const QKeyEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
};
