#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class DialogView;
class InfoPanel;
class WindowFocus;
class WindowState;

// Everything that opens inside a browser window above its content: the rows
// of the panel catalog placed over the panes or as sheets (the command
// palette, Get Info, the tool panels, the welcome and settings sheets, the
// in-window dialog). A row's view shows while the window asks for it
// (`PanelCatalog::request`) and goes as soon as it no longer does. Views lie
// on top of each other in the catalog's order (a later row above an earlier
// one), each over the whole host but its menu bar. The stack draws nothing of its own,
// handles no key or click and is hidden while no view shows, so the window
// then behaves as if it were not there.
//
// While a view shows, the keyboard belongs to the top one: focus that lands
// anywhere else in the window under the stack (a pane's list, a view below)
// goes back to the widget of the top view that last held it, and Tab moves
// only among the top view's widgets. So a view whose widget is hidden, or
// that had the keyboard borrowed (by a dialog, the palette, a popover),
// has it again as soon as it is on top; the last view going with the
// keyboard leaves it to the list (never to the next widget in the window).
// Widgets laid over the stack (the
// Shelf, the progress card, toasts) and other windows keep what they take.
class OverlayStack : public QWidget {
    Q_OBJECT
public:
    // The ids of the rows the stack shows, bottom to top.
    static QList<QString> allPanels();

    // Whether the window asks for the view of the row `id` now.
    static bool shows(const QString& id, const WindowState& window);
    // What a view is told apart by: a change rebuilds the shown view from
    // scratch (Get Info by its items, the settings sheet by the theme's
    // revision, the dialog by its request); other views keep theirs.
    static QVariant identity(const QString& id, const WindowState& window);

    OverlayStack(WindowState& window, WindowFocus& focus, QWidget* host);
    ~OverlayStack() override;

    // The view shown for a row, else null.
    QWidget* view(const QString& id) const;
    DialogView* dialogView() const;
    InfoPanel* infoPanel() const;
    // The rows with a view now, bottom to top.
    QList<QString> shownPanels() const;
    // The top view, which holds the keyboard; null while none shows.
    QWidget* topView() const;

signals:
    // The views changed (the window keeps its corners above the stack).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The part of the host the stack lies over: all of it but the menu bar
    // its layout holds.
    QRect coveredArea();
    void place();
    void redraw();
    void followFocus(QWidget* now);
    // Closes the popovers open over this window, innermost first.
    void closePopovers();
    // Whether `widget` lies in the window under the stack's views, where the
    // top view's keyboard must not go (a pane, a view below the top one).
    bool liesUnder(const QWidget* widget) const;
    // Gives the keyboard to the top view: to its widget that held it last,
    // else to the view or its first widget that takes focus.
    void giveKeyboard();

    WindowState& m_window;
    WindowFocus& m_focus;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_menuBar; // the host's, watched as it is laid out
    struct Shown {
        QPointer<QWidget> view;
        QVariant identity;
        // The view's widget that held the keyboard last.
        QPointer<QWidget> keyboard;
    };
    QHash<QString, Shown> m_shown;
    QPointer<QWidget> m_top;
    QMetaObject::Connection m_focusWatch;
};
