// Hot keys on X11: passive key grabs on the root window over a connection of our own, read
// through a socket notifier, so they work whether or not Qt itself talks to this display.
// A grab only matches the exact modifier state, so each key is grabbed four times: alone,
// with CapsLock, with NumLock and with both.
#include "platform/HotKeys.h"
#include "platform/XcbReply.h"

#include <QSocketNotifier>
#include <QVector>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr xcb_keysym_t kNumLockSym = 0xff7f;

// X keysyms of the keys a shortcut box gives.
xcb_keysym_t KeySym(QKeyCombination key) {
  const int k = int(key.key());
  const bool keypad = key.keyboardModifiers() & Qt::KeypadModifier;
  // Must come before the plain digits, which have the same Qt key codes: 5 on the keypad gives
  // 0xffb5, 5 in the main row falls through to 0x35.
  if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return 0xffb0 + (k - Qt::Key_0);
  // Qt names letters by their capitals, while the keysym wanted is the unshifted one: Key_C (0x43)
  // becomes 'c' (0x63). The character range below would otherwise return the capital.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'a' + (k - Qt::Key_A);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F35) return 0xffbe + (k - Qt::Key_F1);
  if (k >= 0x20 && k <= 0x7e) return xcb_keysym_t(k);  // Latin-1 keysyms are their characters
  switch (k) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    case Qt::Key_Print: return 0xff61;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_ScrollLock: return 0xff14;
    // Zero stands for no keysym; Register answers it with "no such key".
    default: return 0;
  }
}

// Yields only the three bits that ReadEvents keeps from a key press, so both sides compare equal.
// Alt is taken to be Mod1; other Qt modifiers, such as Meta, add nothing.
uint16_t ModifierMask(Qt::KeyboardModifiers m) {
  uint16_t mask = 0;
  if (m & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (m & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (m & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  return mask;
}

// What the server matches a press by. The defaulted comparison gives the order that FUsers needs
// as a map key and the equality that ReadEvents tests.
struct TGrabKey {
  xcb_keycode_t Code = 0;
  uint16_t Mods = 0;
  auto operator<=>(const TGrabKey&) const = default;
};

class THotKeysX11 final : public THotKeys {
public:
  explicit THotKeysX11(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    int screen = 0;
    FConn = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screen);
    // xcb_connect hands back a connection object even when it fails, so the destructor has to
    // disconnect in this case as well. The other members stay unset, and a filled FWhy keeps the
    // other methods from using them.
    if (xcb_connection_has_error(FConn)) {
      FWhy = QStringLiteral("not available on this desktop: cannot open the X display");
      return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(FConn));
    // Step to the screen the display name asks for: ":0.1" sets screen to 1 and takes one step.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    FRoot = it.data->root;
    FSymbols = xcb_key_symbols_alloc(FConn);
    ReadLockMasks();
    FNotifier = new QSocketNotifier(xcb_get_file_descriptor(FConn), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &THotKeysX11::ReadEvents);
  }

  ~THotKeysX11() override {
    if (!FWhy.isEmpty()) {
      xcb_disconnect(FConn);
      return;
    }
    // One entry for each held key, however many ids share it.
    for (const auto& [grab, users] : FUsers) Ungrab(grab);
    Sync();
    xcb_key_symbols_free(FSymbols);
    xcb_disconnect(FConn);
  }

  QString NotAvailable() const override { return FWhy; }

  QString Register(int id, QKeyCombination key) override {
    // Done before anything can fail, so id is free whenever a reason is returned.
    Unregister(id);
    if (!FWhy.isEmpty()) return FWhy;
    const xcb_keysym_t sym = KeySym(key);
    // The list is allocated for us and ends with XCB_NO_SYMBOL, so an empty list shows that in its
    // first place. When several keycodes carry the symbol, the first is used.
    std::unique_ptr<xcb_keycode_t, TXcbFree> codes(sym ? xcb_key_symbols_get_keycode(FSymbols, sym) : nullptr);
    if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return QStringLiteral("this keyboard has no such key");
    const TGrabKey grab{codes.get()[0], ModifierMask(key.keyboardModifiers())};
    // Only the first user of a key sends grabs. With ids 1 and 2 both on F5 the count goes from 1
    // to 2, and F5 is given back when the second of them goes. The lookup itself creates an entry
    // with count 0, which is why a failed grab erases it.
    if (FUsers[grab] == 0) {
      if (const QString why = Grab(grab); !why.isEmpty()) {
        FUsers.erase(grab);
        return why;
      }
    }
    ++FUsers[grab];
    FIds[id] = {grab, key};
    return QString();
  }

  void Unregister(int id) override {
    const auto it = FIds.find(id);
    if (it == FIds.end()) return;
    // A copy, because erasing the registration destroys the original.
    const TGrabKey grab = it->second.Grab;
    FIds.erase(it);
    if (--FUsers[grab] > 0) return;
    FUsers.erase(grab);
    Ungrab(grab);
    Sync();
  }

private:
  struct TRegistration {
    TGrabKey Grab;
    QKeyCombination Key;
  };

  std::array<uint16_t, 4> LockVariants() const {
    // With NumLock on Mod2 these are 0, 0x02, 0x10 and 0x12. Grab and Ungrab must go through the
    // same four, or a variant would stay held.
    return {0, uint16_t(XCB_MOD_MASK_LOCK), FNumLock, uint16_t(XCB_MOD_MASK_LOCK | FNumLock)};
  }

  // Checked grabs: another client's grab of the same key answers BadAccess.
  QString Grab(const TGrabKey& grab) {
    // All four requests go out before the first answer is awaited. Every cookie is then checked,
    // even after a refusal, so that each error is collected and freed here.
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t lock : LockVariants())
      cookies.push_back(xcb_grab_key_checked(FConn, 1, FRoot, grab.Mods | lock, grab.Code, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (xcb_void_cookie_t c : cookies) {
      std::unique_ptr<xcb_generic_error_t, TXcbFree> e(xcb_request_check(FConn, c));
      if (e) taken = true;
    }
    if (!taken) return QString();
    Ungrab(grab);  // the variants we did get would keep the key half-held
    Sync();
    return QStringLiteral("another program holds this key");
  }

  // A key given back is free for others the moment this returns.
  void Sync() { std::free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr)); }

  void Ungrab(const TGrabKey& grab) {
    for (uint16_t lock : LockVariants()) xcb_ungrab_key(FConn, grab.Code, FRoot, grab.Mods | lock);
  }

  // NumLock is whichever modifier the keyboard map puts it on (usually Mod2).
  void ReadLockMasks() {
    // The fallback for when the keyboard has no NumLock key or its map cannot be read.
    FNumLock = XCB_MOD_MASK_2;
    std::unique_ptr<xcb_keycode_t, TXcbFree> num(xcb_key_symbols_get_keycode(FSymbols, kNumLockSym));
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, TXcbFree> map(
        xcb_get_modifier_mapping_reply(FConn, xcb_get_modifier_mapping(FConn), nullptr));
    if (!num || !map) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    // The reply is a table of eight rows, one per modifier bit, with perMod keycodes in each. A
    // NumLock keycode found in row 4 gives 1 << 4 = 0x10, which is Mod2.
    const int perMod = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
      for (int i = 0; i < perMod; ++i)
        for (const xcb_keycode_t* n = num.get(); *n != XCB_NO_SYMBOL; ++n)
          if (codes[mod * perMod + i] == *n) {
            FNumLock = uint16_t(1u << mod);
            return;
          }
  }

  void ReadEvents() {
    // Read until nothing is left: one wake-up of the notifier may bring several events into xcb's
    // own queue, and those already taken off the socket would not wake it again.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(FConn)) {
      std::unique_ptr<xcb_generic_event_t, TXcbFree> event(raw);
      // The top bit only marks events that another client sent; the type is in the lower seven.
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_KEY_PRESS) {
        const auto* press = reinterpret_cast<xcb_key_press_event_t*>(raw);
        // The lock bits are dropped, since registrations are stored without them: Ctrl with
        // NumLock on Mod2 arrives as 0x14 and is compared as 0x04.
        const TGrabKey pressed{press->detail,
                               uint16_t(press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1))};
        for (const auto& [id, reg] : FIds)
          if (reg.Grab == pressed) {
            // One press gives one signal even when several ids share the key. Leaving the loop at
            // once also means a slot may register or unregister keys, as the iterator is not used
            // again.
            emit Activated(reg.Key);
            break;
          }
      } else if (type == XCB_MAPPING_NOTIFY) {
        // Keeps the symbol table current for the keycode lookups of later Register calls.
        xcb_refresh_keyboard_mapping(FSymbols, reinterpret_cast<xcb_mapping_notify_event_t*>(raw));
      }
    }
  }

  xcb_connection_t* FConn = nullptr;
  xcb_window_t FRoot = 0;
  xcb_key_symbols_t* FSymbols = nullptr;
  uint16_t FNumLock = 0;
  QSocketNotifier* FNotifier = nullptr;
  // Empty while the connection is usable; otherwise the reason that Register and NotAvailable
  // return.
  QString FWhy;
  // How many ids use each grabbed key. An entry lasts as long as its grab.
  std::map<TGrabKey, int> FUsers;
  std::map<int, TRegistration> FIds;
};

}  // namespace

std::unique_ptr<THotKeys> CreateX11HotKeys(const QString& display) { return std::make_unique<THotKeysX11>(display); }
