#pragma once

#include "model/window/TabState.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class WindowState;

// The registry of open browser windows: their models, held weakly in the
// order their windows were shown. Which platform window is the key window
// (the active one) and which is the main window (the browser window
// activated last) is reported by the windows themselves, so the registry
// needs no display. Main thread only.
class Windows {
public:
    Windows() = delete;

    struct Weak {
        QPointer<WindowState> state;
    };

    // Appends `state`, dropping released models and an earlier entry of it.
    // ("register" is a C++ keyword.)
    static void registerWindow(WindowState* state);
    // Drops `state` and released models.
    static void unregisterWindow(WindowState* state);

    // The model of the window the user works in: the key window's, else the
    // main window's, else the first registered; none when none is alive.
    static WindowState* front();
    // Every pane of every tab of every registered window, in registration,
    // tab-strip and flat order.
    static QList<TabState::Pane> allPanes();

    // Opens one more browser window; empty until the first window is shown.
    static const std::function<void()>& openNew();
    static void setOpenNew(std::function<void()> action);

    // The platform windows that are key and main now, reported by the views
    // (null: none). Compared with `WindowState::nsWindow`.
    static QObject* keyWindow();
    static void setKeyWindow(QObject* window);
    static QObject* mainWindow();
    static void setMainWindow(QObject* window);

private:
    static QList<Weak>& all();
    static QList<WindowState*> live();
};
