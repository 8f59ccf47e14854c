#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class PopupChrome;
class QAction;

// The top-level window of an open popover: a frameless, translucent
// `Qt::Popup` whose transient parent is the anchor's window, holding the
// chrome around the content. Escape asks to close it (`onEscape`); so does a
// shortcut of the anchor's window that the content leaves alone, which then
// acts in that window (the window's shortcuts are lent to the panel while it
// is shown, since a popup holds the keyboard). A
// mouse-down outside closes it and is then handed to whatever lies under the
// pointer, so the click that closes a popover still acts on its target (X11
// grabs the pointer for a popup and would swallow it). `onClosed` tells the
// owner whenever the panel goes away. Where the desktop does not blend
// windows, the panel is cut to its card's rounded shape (no shadow) instead
// of showing black around it.
class PopupPanel : public QWidget {
    Q_OBJECT
public:
    explicit PopupPanel(QWidget* parentWindow);

    PopupChrome* chrome() const { return m_chrome; }

    std::function<void()> onEscape;
    std::function<void()> onClosed;
    // Called on the next turn of the event loop after the content asked for another size.
    std::function<void()> onResize;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queueResize();
    void cutToShape();
    // This panel and the popovers it was opened from, innermost first; `owner`
    // gets the window under them all.
    QList<QPointer<PopupPanel>> openedFrom(QWidget** owner = nullptr);
    void lendWindowShortcuts();
    void returnWindowShortcuts();

    PopupChrome* m_chrome;
    bool m_resizeQueued = false;
    QList<QPointer<QAction>> m_lent;
};
