#pragma once

#include "platform/terminal/TerminalEmulator.h"
#include "services/themes/ResolvedTheme.h"
#include "support/Error.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <expected>
#include <functional>
#include <optional>

// One interactive shell of a tab: the user's login shell on a pseudo-terminal,
// started in a folder, with the terminal that shows it for the session's whole
// life. Compared by identity, identified by `id`. Main thread.
class TerminalSession : public QObject {
    Q_OBJECT
public:
    // Creates the session and starts the shell in `folder`.
    explicit TerminalSession(const QString& folder, QObject* parent = nullptr);
    // Ends a shell still running (hang-up, then kill after a grace period).
    ~TerminalSession() override;

    QUuid id() const { return m_id; }

    // The terminal: the shell's process, the screen and the typed input. The
    // widget that shows it (`TollinTerminalView`) registers itself as `view`;
    // the session deletes that widget with itself.
    TerminalEmulator& terminal() { return m_terminal; }
    const TerminalEmulator& terminal() const { return m_terminal; }
    QPointer<QObject> view;

    // Run on the main thread after the shell has ended; set and cleared by the window model.
    std::function<void()> onExit;

    // Whether the shell follows the active pane's folder.
    bool followsPane() const { return m_followsPane; }
    void setFollowsPane(bool follows);

    // Font and colours from the active theme, for the application's appearance.
    void applyTheme();
    // Font and colours from one palette of a theme.
    void applyTheme(const Palette& palette);

    // The shell's working folder, normalised; none when it can't be read.
    std::optional<QString> currentDirectory() const;
    // The shell runs no command and the user has nothing on the command line.
    bool isIdle() const;
    // Types a change of folder to `to` into the shell (straight to the shell,
    // not as typed input); nothing without a running shell. A path holding a
    // control character (C0, DEL or C1) is never typed: the terminal would act
    // on it (cut the line, stop the output, run a control sequence) before the
    // shell saw any quoting. That is the error, naming the folder.
    std::expected<void, Error> changeDirectory(const QString& to);
    // The text written after "cd" to reach `to` from the folder `from`: the
    // shortest of the absolute path, the "~" forms and a relative path that
    // climbs at most two levels, each quoted for the shell.
    static QString shortestPath(const QString& to, const std::optional<QString>& from);

    // Asks the view to take keyboard focus, when it is in a window.
    void requestFocus() { emit focusRequested(); }

    // The shell to start: "SHELL" when it is set (even empty), else the user's
    // login shell from the password database, else /bin/sh.
    static QString shell(const QProcessEnvironment& environment);
    // The shell's environment, one "NAME=value" per variable: the given one
    // with TERM, COLORTERM and TERM_PROGRAM set, and LANG added when absent.
    static QStringList environment(const QProcessEnvironment& inherited);

signals:
    void followsPaneChanged();
    void focusRequested();

private:
    QUuid m_id;
    TerminalEmulator m_terminal;
    bool m_followsPane = true;
};
