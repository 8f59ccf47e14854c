#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>

class PaneState;
class TabState;
class WindowState;

// Tells when what the catalog's enabled tests read of a window may have
// changed: the window's tabs, flags, panel and dialog, whether its palette is open, its
// active tab's grid and active pane, that pane's folder, listing, selection,
// items, history, rename and view mode, the shared services the tests read,
// and the root of that pane's folder once the git service has found it (the
// tests never wait on a file system: they read caches, which tell when their
// answers come). It follows the active tab and pane as they change. Main
// thread only.
class CommandObservation : public QObject {
    Q_OBJECT
public:
    explicit CommandObservation(WindowState& window, QObject* parent = nullptr);
    ~CommandObservation() override;

signals:
    // Something a test reads changed; tests may give other answers now.
    void changed();

private:
    void follow();
    void notify();

    QPointer<WindowState> m_window;
    std::weak_ptr<TabState> m_tab;
    std::weak_ptr<PaneState> m_pane;
    QList<QMetaObject::Connection> m_tabConnections;
    QList<QMetaObject::Connection> m_paneConnections;
};
