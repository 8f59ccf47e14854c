#pragma once

#include "model/commands/KeyboardShortcut.h"
#include "platform/settings/Setting.h"
#include "support/RawValues.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class HotKeyGrabber;
class WindowState;

// The one system-wide key that shows and hides the program from anywhere:
// pressed while the program is active with a key window, it hides the
// program's windows; pressed anywhere else, it brings the front window
// forward (opening one when none is open). Keeps the user's choice
// ("globalHotKey") and takes the key from the desktop through
// `HotKeyGrabber`. One shared instance; main thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    enum class Choice : quint8 { off, optionCommandB, controlOptionSpace, optionSpace, controlBacktick };
    static constexpr RawValueTable<Choice, 5> choiceRawValues{{
        {Choice::off, u"off"},
        {Choice::optionCommandB, u"optionCommandB"},
        {Choice::controlOptionSpace, u"controlOptionSpace"},
        {Choice::optionSpace, u"optionSpace"},
        {Choice::controlBacktick, u"controlBacktick"},
    }};
    static_assert(RawValues::isComplete(choiceRawValues));
    static constexpr std::array<Choice, 5> allChoices() { return RawValues::allCases(choiceRawValues); }

    // The key of a choice; none for off.
    static std::optional<KeyboardShortcut> key(Choice choice);
    // The title a choice is listed under: "Off", else its key in the
    // platform's key names ("Ctrl+Alt+B").
    static QString title(Choice choice);

    struct Stored {
        Setting<Choice> choice; // "globalHotKey" (optionCommandB)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static GlobalHotKey& shared();

    // What showing and hiding does to the windows (installed by the program
    // at launch, by tests in their place): hiding minimises every browser
    // window; showing brings them back and makes `front` the key window.
    struct WindowActions {
        std::function<void()> hide;
        std::function<void(WindowState& front)> show;
    };
    void setWindowActions(WindowActions actions) { m_actions = std::move(actions); }

    Choice choice() const { return m_choice; }
    // Whether the desktop took the current key.
    bool isRegistered() const { return m_isRegistered; }
    // Whether the desktop is still asking the user to confirm the key.
    bool isWaiting() const { return m_isWaiting; }
    // Whether this desktop lets a program take a system-wide key at all.
    bool isAvailable() const;
    // Whether the desktop asks the user to confirm the key in its own dialog.
    bool asksUser() const;

    // Gives back the key taken before and takes the chosen one (nothing for
    // off). ("register" is a C++ keyword.)
    void registerKey();
    // Stores `choice` and registers it; a refused key stays chosen and stored.
    // Where the desktop asks the user first, the key counts as not registered
    // while it waits (`isWaiting`), and `registrationChanged` tells the
    // answer.
    void choose(Choice choice);
    // Hides the program when it is active with a key window; otherwise
    // brings the front window forward, or opens a window when none is left.
    void toggle();

signals:
    // `isRegistered` or `choice` may have changed.
    void registrationChanged();

private:
    GlobalHotKey();

    Choice m_choice;
    bool m_isRegistered = false;
    bool m_isWaiting = false;
    WindowActions m_actions;
    // The grabber whose presses reach `toggle` (connected once per grabber).
    QPointer<HotKeyGrabber> m_listening;
};
