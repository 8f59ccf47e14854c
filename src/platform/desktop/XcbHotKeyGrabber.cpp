/*
 * Grabs a key on the X root window and reports its presses. grab() turns the key into a keysym,
 * finds the key codes that produce it and requests each code once per lock state. m_codes and
 * m_modifiers then describe the held grab for release() and nativeEventFilter(); an empty m_codes
 * means nothing is held.
 */
#include "platform/desktop/XcbHotKeyGrabber.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// XCB allocates replies with malloc, so they are released with free and not delete.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The X modifier bits of a key's Qt modifiers (Ctrl, Alt, Shift, Meta as the
// Super key).
quint16 xModifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        bits |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        bits |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        bits |= XCB_MOD_MASK_4;
    return bits;
}

// The keysym of a printable Latin key (letters in lower case); 0 otherwise.
quint32 keysymOf(Qt::Key key)
{
    const int code = int(key);
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        return quint32(code - Qt::Key_A + 'a');
    if (code >= 0x20 && code <= 0x7e)
        return quint32(code);
    return 0;
}

// The lock states a press may carry besides the chosen modifiers: Caps Lock
// and Num Lock (Mod2 on every common layout).
constexpr quint16 lockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Lock bits are left out, so that a press with Caps Lock on still compares equal to the chosen
// modifiers.
constexpr quint16 chosenModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

XcbHotKeyGrabber::XcbHotKeyGrabber(xcb_connection_t* connection, QObject* parent)
    : HotKeyGrabber(parent)
    , m_connection(connection)
{
    // The iterator starts at the first screen, and its root is the one window used for grabs.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotKeyGrabber::~XcbHotKeyGrabber()
{
    release();
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

QList<quint8> XcbHotKeyGrabber::keyCodes(quint32 keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, first, quint8(count)), nullptr),
        &std::free);
    QList<quint8> codes;
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return codes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // The reply is a flat table with a fixed number of symbols per key. With 7 symbols and a first
    // code of 8, index 2 reads entry 14 and stands for code 10. The second condition keeps a short
    // reply from being read past its end.
    for (int index = 0; index < count && (index + 1) * mapping->keysyms_per_keycode <= length; ++index) {
        // The key's unshifted symbol.
        if (keysyms[index * mapping->keysyms_per_keycode] == keysym)
            codes.append(quint8(first + index));
    }
    return codes;
}

bool XcbHotKeyGrabber::grab(QKeyCombination key)
{
    release();
    const quint32 keysym = keysymOf(key.key());
    if (keysym == 0)
        return false;
    const QList<quint8> codes = keyCodes(keysym);
    if (codes.isEmpty())
        return false;
    const quint16 modifiers = xModifiers(key.keyboardModifiers());
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 code : codes) {
        // X matches a grab's modifiers exactly, so each lock state needs its own request. Ctrl+Alt
        // is 4 | 8 = 12, which gives the masks 12, 14, 28 and 30.
        for (const quint16 lock : lockVariants)
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, quint16(modifiers | lock), code,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // Every variant must be ours: a key another program holds in any lock
    // state counts as refused.
    bool accepted = true;
    // The loop goes on after a refusal, because each checked request's error has to be collected.
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            accepted = false;
            std::free(error);
        }
    }
    // Stored before the result is looked at: after a partial refusal release() needs them to give
    // back the variants that were granted.
    m_codes = codes;
    m_modifiers = modifiers;
    if (!accepted)
        release();
    return accepted;
}

void XcbHotKeyGrabber::release()
{
    if (m_codes.isEmpty())
        return;
    for (const quint8 code : std::as_const(m_codes)) {
        for (const quint16 lock : lockVariants)
            xcb_ungrab_key(m_connection, code, m_root, quint16(m_modifiers | lock));
    }
    // Ungrab requests are only queued until the flush, and other programs could not take the key
    // before that.
    xcb_flush(m_connection);
    m_codes.clear();
    m_modifiers = 0;
}

bool XcbHotKeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_codes.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is no part of the type.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Grabbed presses are reported on the root window, as the grab asked. With Num Lock on,
    // Ctrl+Alt arrives as 28, and the mask brings it back to 12.
    if (press->event != m_root || !m_codes.contains(press->detail) || (press->state & chosenModifierMask) != m_modifiers)
        return false;
    emit pressed();
    // True keeps Qt from handling the press any further.
    return true;
}
