/*
 * Turns the stored choice of a system-wide shortcut into a key grabbed from the desktop, and each
 * press of that key into hiding, showing or opening windows. `choose` stores a choice and calls
 * `registerKey`, which releases the old key before it grabs the new one. The outcome comes at once
 * from `grab` or later through `answered`, and both paths end in `registrationChanged`. The
 * constructor only reads the stored choice, so nothing is grabbed until `registerKey` runs.
 */
#include "model/GlobalHotKey.h"

#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/desktop/HotKeyGrabber.h"

#include <QGuiApplication>

std::optional<KeyboardShortcut> GlobalHotKey::key(Choice choice)
{
    switch (choice) {
    case Choice::off:
        return std::nullopt;
    case Choice::optionCommandB:
        return KeyboardShortcut(U'b', EventModifier::option | EventModifier::command);
    case Choice::controlOptionSpace:
        return KeyboardShortcut(U' ', EventModifier::control | EventModifier::option);
    case Choice::optionSpace:
        return KeyboardShortcut(U' ', EventModifier::option);
    case Choice::controlBacktick:
        return KeyboardShortcut(U'`', EventModifier::control);
    }
    // Reached only by a value outside the enum, which then counts as off.
    return std::nullopt;
}

QString GlobalHotKey::title(Choice choice)
{
    const std::optional<KeyboardShortcut> shortcut = key(choice);
    return shortcut ? shortcut->displayString() : QStringLiteral("Off");
}

GlobalHotKey::Stored& GlobalHotKey::stored()
{
    static Stored* const declared = new Stored{
        .choice{QStringLiteral("globalHotKey"), Choice::optionCommandB, SettingCodecs::rawValues(choiceRawValues)},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> GlobalHotKey::settings()
{
    return {&stored().choice};
}

GlobalHotKey::GlobalHotKey()
    : m_choice(stored().choice.value())
{
}

GlobalHotKey& GlobalHotKey::shared()
{
    static GlobalHotKey* const instance = new GlobalHotKey; // kept for the life of the process
    return *instance;
}

bool GlobalHotKey::isAvailable() const
{
    return HotKeyGrabber::shared().isAvailable();
}

bool GlobalHotKey::asksUser() const
{
    return HotKeyGrabber::shared().asksUser();
}

void GlobalHotKey::registerKey()
{
    HotKeyGrabber& grabber = HotKeyGrabber::shared();
    // Release and both resets come before the choice is looked at, so off ends with nothing
    // registered and nothing waiting.
    grabber.release();
    m_isRegistered = false;
    m_isWaiting = false;
    if (const std::optional<KeyboardShortcut> shortcut = key(m_choice)) {
        // Connecting on every registration would stack up connections, and one press would then
        // toggle twice.
        if (m_listening != &grabber) {
            m_listening = &grabber;
            // Each press is handled on a later turn of the event loop, never
            // inside the desktop's event delivery.
            connect(&grabber, &HotKeyGrabber::pressed, this, &GlobalHotKey::toggle, Qt::QueuedConnection);
            connect(&grabber, &HotKeyGrabber::answered, this, [this](bool taken) {
                // An answer that comes while none is awaited, for example after a switch to off,
                // changes nothing.
                if (!m_isWaiting)
                    return;
                m_isWaiting = false;
                m_isRegistered = taken;
                emit registrationChanged();
            });
        }
        m_isRegistered = grabber.grab(shortcut->keySequence()[0]);
        // Where the desktop asks the user, false from `grab` is not yet a refusal: the answer
        // follows through `answered`.
        m_isWaiting = !m_isRegistered && grabber.asksUser();
    }
    emit registrationChanged();
}

void GlobalHotKey::choose(Choice choice)
{
    m_choice = choice;
    stored().choice.set(choice);
    registerKey();
}

void GlobalHotKey::toggle()
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && Windows::keyWindow()) {
        if (m_actions.hide)
            m_actions.hide();
        return;
    }
    WindowState* front = Windows::front();
    // A front window without an `nsWindow` counts as none, so the press opens a new one.
    if (front && front->nsWindow) {
        if (m_actions.show)
            m_actions.show(*front);
        return;
    }
    if (const std::function<void()>& openNew = Windows::openNew())
        openNew();
}
