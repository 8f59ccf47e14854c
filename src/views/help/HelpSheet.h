#pragma once

#include "views/controls/CardShadow.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class WindowFocus;
class WindowState;

// A sheet of the help views over one window: the window dimmed by black at
// `dim` and a centred card `cardWidth` points wide, as high as its content
// (at most the window less a margin), filled with the elevated colour and
// outlined with the strong border. Clicks on the card's empty area do
// nothing; a click on the dimmed layer closes the sheet only when
// `closesOnBackdrop`. Escape closes it once it holds the keyboard, which it
// takes (`FocusTarget::customize`) `focusDelayMs` after it is made.
class HelpSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowMargin = 40;

    struct Look {
        int cardWidth;
        qreal radius;
        qreal dim;
        qreal shadowOpacity;
        qreal shadowBlur;
        qreal shadowOffset;
        int focusDelayMs;
        bool closesOnBackdrop;
    };

    HelpSheet(WindowState& window, WindowFocus& focus, Look look, QWidget* parent);

    QRect cardRect() const;
    QWidget* card() const { return m_card; }
    // Closes the sheet (the subclass's dismissal).
    virtual void close() = 0;

protected:
    QVBoxLayout* cardColumn() const { return m_column; }
    // Sizes and centres the card after its content changed.
    void placeCard();
    WindowState* windowState() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The sheet looks the same with and without the keyboard: taking it
    // repaints nothing (QWidget's own handlers repaint the whole window).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    QPointer<WindowState> m_window;
    QPointer<WindowFocus> m_focus;
    Look m_look;
    QWidget* m_card;
    QVBoxLayout* m_column;
    CardShadow m_shadow;
    bool m_pressedOutside = false;
};

// The program's icon: the desktop's file-manager icon, else the folder symbol
// in the accent colour, `side` points square.
class ApplicationIcon : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationIcon(int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFuture<QImage> m_image; // the theme's icon; the symbol is drawn until it is read, or without one
};
