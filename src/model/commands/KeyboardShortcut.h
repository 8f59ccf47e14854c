#pragma once

#include <QFlags>
#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <optional>

// One key of a shortcut: a character, or one of the named keys below (kept
// as the private-use code points the design gives the arrow and function
// keys, and as control characters for delete, tab and return).
struct KeyEquivalent {
    char32_t character = 0;

    static const KeyEquivalent upArrow;
    static const KeyEquivalent downArrow;
    static const KeyEquivalent deleteKey;   // backward delete (Backspace)
    static const KeyEquivalent tab;
    static const KeyEquivalent returnKey;
    static const KeyEquivalent f2;   // U+F705
    static const KeyEquivalent f5;   // U+F708
    static const KeyEquivalent f6;   // U+F709

    bool operator==(const KeyEquivalent&) const = default;
};

// The modifiers a shortcut is written with. On Linux command is Ctrl, option
// is Alt, shift is Shift and control is Meta (see `keySequence`).
enum class EventModifier : quint8 { control = 1, option = 2, shift = 4, command = 8 };
Q_DECLARE_FLAGS(EventModifiers, EventModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(EventModifiers)

// A command's key: one key and its modifiers.
struct KeyboardShortcut {
    KeyEquivalent key;
    EventModifiers modifiers;

    KeyboardShortcut(char32_t character, EventModifiers modifiers = {})
        : key{character}, modifiers(modifiers) {}
    KeyboardShortcut(KeyEquivalent key, EventModifiers modifiers = {})
        : key(key), modifiers(modifiers) {}

    // The keys pressed on Linux: command → Ctrl, option → Alt, shift →
    // Shift, control → Meta; control with Tab is Ctrl+Tab (the desktop takes
    // Meta+Tab). Letters are matched whatever their case.
    QKeySequence keySequence() const;

    // The shortcut of a letter or digit key pressed with modifiers (Ctrl is
    // command, Alt option, Meta control); none for other keys.
    static std::optional<KeyboardShortcut> fromKeys(QKeyCombination keys);

    // The one text form of the shortcut, in the platform's key names
    // ("Ctrl+Shift+N", "F2", "Ctrl+Up").
    QString displayString() const;

    bool operator==(const KeyboardShortcut&) const = default;
};
