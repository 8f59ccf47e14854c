#pragma once

#include "views/controls/buttons/HoverWidget.h"
#include "views/panels/PanelCard.h"

#include <QPointer>
#include <QWidget>

class GhostButton;
class PanelButton;
struct PanelRequest;
class QLabel;
class QScrollArea;
class RecentServerRow;
class SettingsLabel;
class TollinField;
class WindowFocus;
class WindowState;

// The Connect to Server panel over one window: a dimmed layer (a click on it
// closes the panel) and a centred card 480 points wide, as high as its
// content while that fits in the window (the recent servers scroll when it
// would not): the header ("Connect to Server" and a close button), the address
// field with its caption, the recent servers (while there are any), and the
// footer with the connecting indicator, Cancel and Connect. It drives the one
// shared `Servers`: the list and the connecting state are read from it, so
// every open panel follows them. A mount that succeeds closes the panel,
// shows the share in the window's active pane and confirms it in a toast; a
// failure is told by `Servers` and leaves the panel open with its text.
class ConnectPanel : public PanelCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 480;
    static constexpr qreal cardRadius = 14;
    static constexpr qreal dimOpacity = 0.22;
    static constexpr int focusDelayMs = 50;
    // The card keeps this much of its window's height free (half above, half
    // below); the recent servers scroll when it would otherwise grow taller.
    static constexpr int windowMargin = 40;

    ConnectPanel(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    QString address() const;
    void setAddress(const QString& address);
    TollinField* field() const { return m_field; }
    PanelButton* connectButton() const { return m_connect; }
    PanelButton* cancelButton() const { return m_cancel; }
    GhostButton* closeButton() const { return m_close; }
    QWidget* recentList() const { return m_recentArea; }
    // The rows' scrolling area inside it.
    QScrollArea* recentScroll() const { return m_recentScroll; }
    QList<RecentServerRow*> rows() const;
    // The spinner and "Connecting…", shown while an attempt runs.
    QWidget* connectingIndicator() const { return m_connecting; }

    // Starts mounting the address of the field (nothing while it gives no
    // address or an attempt runs).
    void connectToAddress();
    // Stops an attempt, closes the panel and gives the keyboard back to the
    // file list.
    void close();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRecent();
    void followState();

    QPointer<WindowState> m_window;
    GhostButton* m_close;
    TollinField* m_field;
    QWidget* m_recentArea;
    QScrollArea* m_recentScroll;
    QWidget* m_recentRows;
    QWidget* m_connecting;
    PanelButton* m_cancel;
    PanelButton* m_connect;
};

// One recent server of the panel's list: the server symbol, the address
// (shortened in the middle), and while the pointer is over the row a button
// that forgets the server. The hover colour lies behind the row while the
// pointer is over it or its address is the field's text. A click chooses the
// address, a double click connects to it.
class RecentServerRow : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;
    static constexpr int inset = 8;
    static constexpr int spacing = 8;

    RecentServerRow(QString address, bool isChosen, std::function<void()> onChoose, std::function<void()> onConnect,
                    std::function<void()> onForget, QWidget* parent = nullptr);

    const QString& address() const { return m_address; }
    bool isChosen() const { return m_isChosen; }
    void setChosen(bool chosen);
    QWidget* forgetButton() const { return m_forget; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeForget();

    QString m_address;
    bool m_isChosen;
    std::function<void()> m_onChoose;
    std::function<void()> m_onConnect;
    QWidget* m_forget;
};
