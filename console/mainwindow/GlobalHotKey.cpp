/*
 * Makes one key work across the whole X11 desktop by grabbing it on the root window over Qt's own
 * XCB connection. registerKey turns a virtual key code into a keysym and that into a keycode,
 * grabs it and installs this object as native event filter; nativeEventFilter then emits activated
 * for a matching press. m_keycode and m_root describe the grab in force, and an m_keycode of 0
 * means there is none.
 */
#include "GlobalHotKey.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *x11Connection()
{
    // The interface is null when Qt runs on another platform than X11, such as Wayland.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Num Lock (Mod2) and Caps Lock must not stop the key from working.
constexpr quint16 kIgnoredModifiers[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

// The reply is a flat table with perCode keysyms for each keycode. With min_keycode 8 and perCode
// 7, keycode 67 has index 59 and owns entries 413 to 419. The first keycode that carries the
// keysym wins; 0 can mean "none" because X keycodes start at 8.
quint8 keycodeFor(xcb_connection_t *connection, quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr);
    if (!reply)
        return 0;
    quint8 found = 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count && !found; ++code) {
        for (int i = 0; i < perCode; ++i) {
            if (syms[code * perCode + i] == keysym) {
                found = quint8(setup->min_keycode + code);
                break;
            }
        }
    }
    // syms points into the reply, so the reply is freed only after the search.
    std::free(reply);
    return found;
}

void ungrab(xcb_connection_t *connection, quint8 keycode, xcb_window_t root)
{
    for (const quint16 modifiers : kIgnoredModifiers)
        xcb_ungrab_key(connection, keycode, root, modifiers);
    // XCB buffers requests; the flush sends the releases now.
    xcb_flush(connection);
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject *parent)
    : QObject(parent)
{
}

GlobalHotKey::~GlobalHotKey()
{
    unregisterKey();
}

bool GlobalHotKey::isAvailable()
{
    return x11Connection() != nullptr;
}

quint32 GlobalHotKey::keysymFor(int vk)
{
    // F5 is 0x74, which gives 0xffbe + 4 = 0xffc2.
    if (vk >= 0x70 && vk <= 0x87) // F1 … F24
        return 0xffbe + quint32(vk - 0x70);
    // Letters map to the lower-case keysym, the one the key carries without Shift.
    if (vk >= 'A' && vk <= 'Z')
        return quint32('a' + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return quint32(vk);
    if (vk >= 0x60 && vk <= 0x69) // numeric keypad 0 … 9
        return 0xffb0 + quint32(vk - 0x60);
    switch (vk) {
    case 0x08: return 0xff08; // Backspace
    case 0x09: return 0xff09; // Tab
    case 0x0d: return 0xff0d; // Enter
    case 0x13: return 0xff13; // Pause
    case 0x1b: return 0xff1b; // Escape
    case 0x20: return 0x0020; // Space
    case 0x21: return 0xff55; // Page Up
    case 0x22: return 0xff56; // Page Down
    case 0x23: return 0xff57; // End
    case 0x24: return 0xff50; // Home
    case 0x25: return 0xff51; // Left
    case 0x26: return 0xff52; // Up
    case 0x27: return 0xff53; // Right
    case 0x28: return 0xff54; // Down
    case 0x2c: return 0xff61; // Print
    case 0x2d: return 0xff63; // Insert
    case 0x2e: return 0xffff; // Delete
    case 0x91: return 0xff14; // Scroll Lock
    default: return 0;
    }
}

bool GlobalHotKey::registerKey(int virtualKey)
{
    // The old key is released first, so a failed registration leaves no key active.
    unregisterKey();
    xcb_connection_t *connection = x11Connection();
    const quint32 keysym = keysymFor(virtualKey);
    if (!connection || !keysym)
        return false;
    const quint8 keycode = keycodeFor(connection, keysym);
    if (!keycode)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    bool ok = true;
    // A grab matches one exact modifier state, hence one grab per lock combination. The checked
    // request waits for the server's answer, so a refusal is known here.
    for (const quint16 modifiers : kIgnoredModifiers) {
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
        if (error) {
            ok = false; // taken by another program
            std::free(error);
        }
    }
    if (!ok) {
        // Some of the combinations may have been granted, so all are released.
        ungrab(connection, keycode, root);
        return false;
    }
    m_keycode = keycode;
    m_root = root;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void GlobalHotKey::unregisterKey()
{
    // Makes repeated calls harmless, including the one from the destructor.
    if (!m_keycode)
        return;
    if (xcb_connection_t *connection = x11Connection())
        ungrab(connection, m_keycode, m_root);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    m_keycode = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_keycode || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client and is masked off.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    // With Num Lock and Caps Lock on, state 0x12 becomes 0 and passes; Control (0x04) remains and
    // is refused. The mask 0xff below leaves the mouse button bits out of the test.
    const quint16 relevant = key->state & ~quint16(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK);
    if (key->detail != m_keycode || key->event != m_root || (relevant & 0xff) != 0)
        return false;
    Q_EMIT activated();
    // True keeps Qt from handling the key press any further.
    return true;
}
