/*
 * Turns a shortcut as the command tables write it into Qt's key sequence, and a pressed letter or
 * digit back into a shortcut. keySequence maps the modifiers itself and leaves the key to qtKeyOf;
 * displayString is the native text of that same sequence, so what is shown and what is matched
 * cannot differ.
 */
#include "model/commands/KeyboardShortcut.h"

#include <QChar>

// The initialisers are constant expressions, so these values are ready before any dynamic
// initialisation, such as a static table in another unit, reads them.
const KeyEquivalent KeyEquivalent::upArrow{0xF700};
const KeyEquivalent KeyEquivalent::downArrow{0xF701};
const KeyEquivalent KeyEquivalent::deleteKey{0x08};
const KeyEquivalent KeyEquivalent::tab{0x09};
const KeyEquivalent KeyEquivalent::returnKey{0x0D};
const KeyEquivalent KeyEquivalent::f2{0xF705};
const KeyEquivalent KeyEquivalent::f5{0xF708};
const KeyEquivalent KeyEquivalent::f6{0xF709};

namespace KeyboardShortcutKeys {

Qt::Key qtKeyOf(KeyEquivalent key)
{
    if (key == KeyEquivalent::upArrow)
        return Qt::Key_Up;
    if (key == KeyEquivalent::downArrow)
        return Qt::Key_Down;
    if (key == KeyEquivalent::deleteKey)
        return Qt::Key_Backspace;
    if (key == KeyEquivalent::tab)
        return Qt::Key_Tab;
    if (key == KeyEquivalent::returnKey)
        return Qt::Key_Return;
    if (key == KeyEquivalent::f2)
        return Qt::Key_F2;
    if (key == KeyEquivalent::f5)
        return Qt::Key_F5;
    // The named keys must be sorted out before this point: their stored values are not Qt key
    // codes. A plain 'n' (U+006E) becomes U+004E, which is Qt::Key_N; digits pass unchanged.
    if (key == KeyEquivalent::f6)
        return Qt::Key_F6;
    // Printable keys: Qt's key code is the upper-case code point.
    return Qt::Key(QChar::toUpper(key.character));
}

} // namespace KeyboardShortcutKeys

QKeySequence KeyboardShortcut::keySequence() const
{
    Qt::KeyboardModifiers qtModifiers;
    if (modifiers.testFlag(EventModifier::command))
        qtModifiers |= Qt::ControlModifier;
    if (modifiers.testFlag(EventModifier::option))
        qtModifiers |= Qt::AltModifier;
    if (modifiers.testFlag(EventModifier::shift))
        qtModifiers |= Qt::ShiftModifier;
    // With command held as well, Ctrl is already taken, so control+command+tab keeps Meta and
    // stays distinct from command+tab.
    if (modifiers.testFlag(EventModifier::control)) {
        // Meta+Tab switches windows on Linux desktops: control+tab is Ctrl+Tab.
        if (key == KeyEquivalent::tab && !modifiers.testFlag(EventModifier::command))
            qtModifiers |= Qt::ControlModifier;
        else
            qtModifiers |= Qt::MetaModifier;
    }
    return QKeySequence(QKeyCombination(qtModifiers, KeyboardShortcutKeys::qtKeyOf(key)));
}

std::optional<KeyboardShortcut> KeyboardShortcut::fromKeys(QKeyCombination keys)
{
    const int key = keys.key();
    char32_t character = 0;
    // Letters are stored in lower case, the form to use in a table, because shortcuts compare by
    // exact character: Qt::Key_C gives 'a' + 2, which is 'c'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        character = char32_t(U'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        character = char32_t(U'0' + (key - Qt::Key_0));
    else
        return std::nullopt;
    EventModifiers modifiers;
    const Qt::KeyboardModifiers pressed = keys.keyboardModifiers();
    if (pressed & Qt::ControlModifier)
        modifiers |= EventModifier::command;
    if (pressed & Qt::AltModifier)
        modifiers |= EventModifier::option;
    if (pressed & Qt::ShiftModifier)
        modifiers |= EventModifier::shift;
    if (pressed & Qt::MetaModifier)
        modifiers |= EventModifier::control;
    return KeyboardShortcut(character, modifiers);
}

QString KeyboardShortcut::displayString() const
{
    return keySequence().toString(QKeySequence::NativeText);
}
