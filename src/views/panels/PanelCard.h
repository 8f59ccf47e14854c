#pragma once

#include "records/FocusTarget.h"
#include "services/themes/Theme.h"
#include "views/controls/style/CardShadow.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class GhostButton;
class PanelHeader;
struct PanelHeaderSpec;
class QPainter;
class QHBoxLayout;
class QKeyEvent;
class QLayout;
class QVBoxLayout;
class SymbolView;
class WindowFocus;
class WindowState;

// The chrome of a panel that covers a browser window's content (the
// palette, a dialog, Get Info, the settings sheet, the tool panels…): the
// window dimmed by black at `Look::dim`, and a card on it with its shadow,
// filled with the elevated colour and outlined with the strong border. The
// card holds a column (`cardColumn()`) that the panel fills with its
// content, optionally topped by a `PanelHeader` (`addHeader`) and divided by
// rules (`addRule`).
//
// A panel subclasses it and gives, as data:
// - its `Look` (radius, dimming, shadow, whether the card is cut to its
//   rounded shape);
// - its `Placement` (the card's size for the panel's size, or as high as its
//   content; centred, or at a distance from the top);
// - its `Closing` rules: whether Escape closes it (Escape then also comes
//   before the window's shortcuts), whether a press and release both outside
//   the card close it, and what closing does (`close`, also the header's
//   Close button). A press or release on the card never closes; clicks on the
//   card's empty parts go nowhere else;
// - its `Keyboard` rule: which slot of the window's `WindowFocus` it stands
//   for and how it follows it. While the panel covers the panes the keyboard
//   stays with the card or a control inside it (the window's `OverlayStack`
//   hands it back to the top panel whenever it lands under it), so keys never
//   reach a hidden pane.
//
// The panel itself takes the keyboard (`Qt::StrongFocus`) unless it sets
// another policy. Taking or losing the keyboard repaints nothing: the card
// looks the same either way.
class PanelCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal radius = 14;
        // The black laid over the window, 0…1.
        qreal dim = 0.22;
        qreal shadowOpacity = 0.28;
        qreal shadowBlur = 40;
        qreal shadowOffset = 16;
        // Cuts the card's widgets to its rounded shape (for content reaching
        // into its corners).
        bool clipsToShape = false;
    };

    struct Placement {
        // The card's size in a panel of `area` size. A negative height: as
        // high as the card's content at that width.
        std::function<QSize(QSize area)> size;
        // When positive, a content-high card is at most the panel's height
        // less this.
        int heightMargin = 0;
        // The card's distance from the panel's top; none: centred. The card
        // is always centred across.
        std::optional<int> top;

        // A card `width` wide, as high as its content.
        static Placement fixedWidth(int width, std::optional<int> top = std::nullopt);
    };

    struct Closing {
        // Escape closes the panel (it also comes before the window's shortcuts).
        bool onEscape = true;
        // A press and a release both outside the card close the panel.
        bool onOutsidePress = true;
        // What closing does (the panel's model closing it, a dialog's cancel).
        std::function<void()> close;
    };

    // How a claim gives the keyboard to the panel's keyboard widget. No claim
    // takes it from a control inside the card that has it (a field the user
    // has already clicked or stepped into while the claim waited).
    enum class Take {
        always,       // at once
        whenVisible,  // when the panel shows
        unlessInside, // when the panel shows and the keyboard is not in it already
    };

    struct Keyboard {
        // The window's focus slot the panel stands for; none: the panel leaves
        // the slot alone (and makes no claim).
        std::optional<FocusTarget> target;
        // The claim: this long after the panel is made it names `target` in
        // the slot and takes the keyboard as `take` says. Negative: no claim
        // after it is made.
        int claimDelayMs = 50;
        Take take = Take::whenVisible;
        // Claims (after the event loop's turn) each time it is shown and each
        // time another window of the application becomes active.
        bool claimsWhenShown = false;
        // The claim also sets the window's `focusedTarget`.
        bool setsFocusedTarget = false;
        // When the slot names `target` while the keyboard is outside the
        // panel, the keyboard widget takes it back.
        bool takesBackOnSlot = false;
        // When the slot names something else while the panel covers the
        // window, the panel claims it back.
        bool keepsSlot = false;
        // The panel's own keyboard names `target` in the slot as it comes;
        // as it goes (to nothing inside the panel, and not to another window
        // or a popup) the slot is cleared.
        bool slotFollowsKeyboard = false;
        // The slot naming `target` is cleared when the panel goes.
        bool clearsSlotWhenGone = false;
    };

    PanelCard(WindowState& window, WindowFocus& focus, Look look, Placement placement, Closing closing,
              Keyboard keyboard, QWidget* parent);
    // A panel of no window (a dialog): no focus slot to follow.
    PanelCard(Look look, Placement placement, Closing closing, QWidget* parent);
    ~PanelCard() override;

    // The card, in this panel's coordinates.
    QRect cardRect() const;
    QWidget* card() const { return m_card; }
    const Look& look() const { return m_look; }
    const Closing& closing() const { return m_closing; }

    // Runs the closing hook (what Escape, the outside press and Close do).
    void requestClose();

protected:
    QVBoxLayout* cardColumn() const { return m_column; }
    WindowState* windowState() const;
    WindowFocus* windowFocus() const;

    // Adds a header row to the card's column (see `PanelHeader`).
    PanelHeader* addHeader(const PanelHeaderSpec& spec);
    // Adds a one-point rule in the border colour across the column.
    void addRule();

    // The widget a claim gives the keyboard to; the panel itself unless set.
    void setKeyboardWidget(QWidget* widget);
    QWidget* keyboardWidget() const;
    // Names the slot and takes the keyboard now, as the `Keyboard` rule says.
    void claimKeyboard();
    // Whether the panel still covers the window: a panel whose model has
    // closed it waits hidden or shown for its deletion and claims nothing.
    virtual bool isCovering() const { return true; }

    // Sizes and places the card after its content or the panel's size changed.
    // A panel not shown yet is placed by the resize event that showing it
    // sends, with its content as it is then: laying the card out before
    // that as well would do it twice.
    void placeCard();
    void setPlacement(Placement placement);

    // Keys besides Escape that come to the panel before the window's shortcuts.
    virtual bool takesShortcut(const QKeyEvent* event) const;
    // Draws on the card's fill, under its outline (dividers the card paints).
    virtual void paintOnCard(QPainter& painter, const QRectF& card);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeCardNow();
    // Places a card as high as its content again when that height changed.
    void followContent();
    void setUp();
    int contentHeight(int width) const;
    void followSlot();
    void takeBackUnlessInside();
    void claimLater(int delayMs);

    QPointer<WindowState> m_window;
    QPointer<WindowFocus> m_focus;
    Look m_look;
    Placement m_placement;
    Closing m_closing;
    Keyboard m_keyboard;
    QWidget* m_card;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_keyboardWidget;
    CardShadow m_shadow;
    bool m_pressedOutside = false;
    // The content's height at the card's width when the card was last placed
    // (a card as high as its content); -1 before.
    int m_placedContentHeight = -1;
    QObject* m_layoutWatch = nullptr; // tells of the content's layout requests
};

// What a panel's header row shows, leading to trailing: the symbol (or a
// picture in its place), the title, the subtitle, the panel's own widgets
// (`PanelHeader::add`) and the Close button, all centred on the row.
// Given with designated initializers, it names `symbol` first (`.symbol = {}`
// without one): g++ warns of a leading member left out.
struct PanelHeaderSpec {
    // The symbol, in a square frame unless `symbolFrameWidth` is positive.
    QString symbol;
    qreal symbolSize = 14;
    ThemeColor symbolColor = Theme::accent;
    int symbolFrameWidth = 0;
    // A widget in the symbol's place (a thumbnail), when set.
    QWidget* picture = nullptr;
    // The texts, made by the panel in its own text style; either may be null.
    QWidget* title = nullptr;
    int titleStretch = 0;
    QWidget* subtitle = nullptr;
    int subtitleStretch = 0;
    // The Close button's tooltip; none: no Close button. It runs the panel's closing.
    std::optional<QString> closeTitle = QStringLiteral("Close (Esc)");
    // The row: a fixed height (0: as high as its content), its margins and spacing.
    int height = 0;
    QMargins margins{16, 16, 16, 16};
    int spacing = 10;
};

// A panel's header row (see `PanelHeaderSpec`).
class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(const PanelHeaderSpec& spec, std::function<void()> close, QWidget* parent);

    SymbolView* symbol() const { return m_symbol; }
    QWidget* title() const { return m_title; }
    QWidget* subtitle() const { return m_subtitle; }
    GhostButton* closeButton() const { return m_close; }
    QHBoxLayout* row() const { return m_row; }

    // Adds after the texts, before the Close button.
    void add(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::AlignVCenter);
    void add(QLayout* layout, int stretch = 0, Qt::Alignment alignment = Qt::AlignVCenter);
    void addStretch(int stretch = 1);
    void addSpacing(int size);

private:
    int insertionIndex() const;

    QHBoxLayout* m_row;
    SymbolView* m_symbol = nullptr;
    QWidget* m_title = nullptr;
    QWidget* m_subtitle = nullptr;
    GhostButton* m_close = nullptr;
};
