#pragma once

#include "views/panels/PanelCard.h"

#include <QFuture>
#include <QImage>
#include <QWidget>

// A sheet of the help views over one window: a panel card `cardWidth`
// points wide, as high as its content (at most the window less a margin),
// cut to its rounded shape. Clicks on the card's empty area do nothing; a
// click on the dimmed layer closes the sheet only when `closesOnBackdrop`.
// Escape closes it once it holds the keyboard, which it takes
// (`FocusTarget::customize`) `focusDelayMs` after it is made.
class HelpSheet : public PanelCard {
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

    // Closes the sheet (the subclass's dismissal).
    virtual void close() = 0;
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
