#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Delay;

// The bubble of the program's hover tooltip: the text on one line, 8 of
// inset left and right, 22 high, on the elevated colour with a strong border,
// inside a transparent margin of 1. A click-through tooltip window.
class TooltipBubble : public QWidget {
    Q_OBJECT
public:
    explicit TooltipBubble(QString text, QWidget* parent = nullptr);

    // The text as the bubble's one line shows it (`ControlStyle::singleLine`).
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Cut to the bubble's rounded shape where the desktop does not blend windows.
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
};

// The program's own hover tooltip on one view: after the pointer has rested
// on the view for 0.65 s, a bubble with the text is shown centred 6 below the
// view (above it when there is no room below). Leaving the view hides it at
// once; a mouse-down or key-down anywhere in the application hides it too.
// The bubble moves with its window; a view that moves inside the window
// (scrolled) leaves it where it was placed.
// With an area, only that part of the view (a button the view draws itself)
// has the tooltip: resting there shows it, centred below the area, and
// moving out of it counts as leaving.
// Made by `tollinTooltip`; a child of the view. Main thread.
class TooltipModifier : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{650};
    // Space between the view and the bubble, and between the bubble and the screen's edges.
    static constexpr int gap = 6;
    static constexpr int screenInset = 4;

    TooltipModifier(QWidget* view, QString text);
    ~TooltipModifier() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    // The part of the view that has the tooltip, in its coordinates, asked
    // anew at each move of the pointer; an empty rectangle is none at that
    // moment. Without an area the whole view has it.
    void setArea(std::function<QRect()> area);

    bool isHovering() const { return m_isHovering; }
    bool isShown() const { return m_isShown; }

    // The bubble on screen, if any.
    TooltipBubble* bubble() const { return m_panel; }

    // Shows the bubble for `text` under `view` unless one is shown; hides it.
    void show(const QString& text, QWidget* view);
    void hide();

    // The bubble's top-left corner for a bubble of `size` beside `anchor`
    // (global coordinates), kept inside `visible` when there is one.
    static QPoint placement(QSize size, const QRect& anchor, const std::optional<QRect>& visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);
    void updateAnchor();
    // Where the bubble goes under: the area, else the view (global coordinates).
    QRect anchorRect(QWidget* view) const;

    QPointer<QWidget> m_view;
    QString m_text;
    std::function<QRect()> m_area;
    bool m_isHovering = false;
    bool m_isShown = false;
    std::unique_ptr<Delay> m_delay;
    QPointer<TooltipBubble> m_panel;
    // The window the bubble is shown over, and the bubble's place on it.
    QPointer<QWidget> m_window;
    QPoint m_offset;
    bool m_monitoring = false;
};

// Gives `view` the program's hover tooltip with `text`; calling it again
// changes the text. Returns the view's tooltip.
TooltipModifier* tollinTooltip(QWidget* view, const QString& text);

// The same tooltip on one part of `view` only (TooltipModifier::setArea).
TooltipModifier* tollinTooltip(QWidget* view, const QString& text, std::function<QRect()> area);
