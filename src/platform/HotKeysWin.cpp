// Hot keys on Windows: RegisterHotKey for the thread; WM_HOTKEY arrives in the thread's queue
// and is picked out by a native event filter.
#include "platform/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <map>

namespace {
// Zero means no match, and Register then refuses the key.
UINT VirtualKey(QKeyCombination key) {
  const int k = int(key.key());
  // Qt and Windows both use the character codes for A to Z and 0 to 9, so these pass through. With
  // the keypad modifier 5 becomes VK_NUMPAD0 + 5.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return UINT(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return key.keyboardModifiers() & Qt::KeypadModifier ? UINT(VK_NUMPAD0 + (k - Qt::Key_0)) : UINT(k);
  // Both sides number the function keys in sequence: F5 is VK_F1 + 4.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return UINT(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    default: return 0;
  }
}

UINT Modifiers(Qt::KeyboardModifiers m) {
  // MOD_NOREPEAT keeps a held key from sending more than one WM_HOTKEY.
  UINT mods = MOD_NOREPEAT;
  if (m & Qt::ShiftModifier) mods |= MOD_SHIFT;
  if (m & Qt::ControlModifier) mods |= MOD_CONTROL;
  if (m & Qt::AltModifier) mods |= MOD_ALT;
  return mods;
}

// A null window ties each hot key to the calling thread, so Register, Unregister and the
// destructor must run on the same one, and it must handle messages.
class THotKeysWin final : public THotKeys, public QAbstractNativeEventFilter {
public:
  THotKeysWin() { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~THotKeysWin() override {
    for (const auto& [id, key] : FKeys) UnregisterHotKey(nullptr, id);
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  QString NotAvailable() const override { return QString(); }
  QString Register(int id, QKeyCombination key) override {
    // The old key goes first, so the id is free if either check below fails.
    Unregister(id);
    const UINT vk = VirtualKey(key);
    if (vk == 0) return QStringLiteral("this keyboard has no such key");
    if (!RegisterHotKey(nullptr, id, Modifiers(key.keyboardModifiers()), vk))
      return QStringLiteral("another program holds this key");
    FKeys[id] = key;
    return QString();
  }
  void Unregister(int id) override {
    // Only ids that Windows accepted are in FKeys, so an unknown one makes no system call.
    if (FKeys.erase(id) > 0) UnregisterHotKey(nullptr, id);
  }
  bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY) return false;
    // wParam carries the id given to RegisterHotKey. An id not in FKeys is left for others to
    // handle; true ends the handling of our own.
    const auto it = FKeys.find(int(msg->wParam));
    if (it == FKeys.end()) return false;
    emit Activated(it->second);
    return true;
  }

private:
  std::map<int, QKeyCombination> FKeys;
};
}  // namespace

std::unique_ptr<THotKeys> CreateWindowsHotKeys() { return std::make_unique<THotKeysWin>(); }
