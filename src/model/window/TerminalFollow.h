#pragma once

#include "model/window/TabState.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <memory>
#include <optional>

class TerminalSession;
class WindowState;

// The terminal panel's following of the active pane's folder, alive while the
// panel shows a session: the waiting change of folder, the last known folder
// of each of the tab's shells, the handler of changes of the active pane's
// folder, and the follow pass that runs once a second. Main thread.
class TerminalFollow : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds passInterval{1000};

    // Starts following for the window's active tab and the session it shows.
    explicit TerminalFollow(WindowState& window, QObject* parent = nullptr);
    ~TerminalFollow() override;

    // The folder the shown session should move to, not yet typed.
    const std::optional<QString>& pending() const { return m_pending; }
    void setPending(const std::optional<QString>& folder);
    bool isWaiting() const { return m_pending.has_value(); }
    // Each session's last known folder, by id.
    const QHash<QUuid, QString>& folders() const { return m_folders; }
    // Why the last change of folder was not typed; empty once a later one is
    // typed or the pane moves again.
    const QString& note() const { return m_note; }

    // Types a change of folder into `session` whatever it is doing, keeping
    // the note of a refusal; whether it was typed.
    bool changeDirectory(TerminalSession& session, const QString& folder);

    // Makes the active pane's folder the waiting move of `session` (or clears it) and tries to deliver it.
    void paneMoved(TerminalSession& session);
    // Delivers the waiting move to `session` when it can.
    void catchUp(TerminalSession& session);
    // One pass of the follow task: rebuilds `folders` and catches the shown session up.
    void pass();

signals:
    void pendingChanged();
    void foldersChanged();
    void noteChanged();

private:
    void watchActivePane();
    void activePaneFolderMaybeChanged();
    std::optional<QString> activePaneFolder() const;
    void setNote(const QString& note);

    QPointer<WindowState> m_window;
    std::weak_ptr<TabState> m_tab;
    std::weak_ptr<TerminalSession> m_session;
    std::optional<QString> m_pending;
    QHash<QUuid, QString> m_folders;
    QString m_note;
    QString m_lastPaneURL;
    QTimer m_timer;
    QList<QMetaObject::Connection> m_paneWatch;
};
