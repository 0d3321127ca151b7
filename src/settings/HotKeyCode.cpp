#include "settings/HotKeyCode.h"

#include <QHash>

namespace {
struct TKeyPair {
  int Qt;
  int Vk;
};

const QVector<TKeyPair>& KeyPairs() {
  static const QVector<TKeyPair> pairs = [] {
    QVector<TKeyPair> p = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
        {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},      {Qt::Key_Home, 0x24},
        {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},
        {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},   {Qt::Key_Semicolon, 0xBA},
        {Qt::Key_Equal, 0xBB},     {Qt::Key_Comma, 0xBC},    {Qt::Key_Minus, 0xBD},    {Qt::Key_Period, 0xBE},
        {Qt::Key_Slash, 0xBF},     {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_ScrollLock, 0x91}, {Qt::Key_NumLock, 0x90},
    };
    for (int i = 0; i < 26; ++i) p.push_back({Qt::Key_A + i, 0x41 + i});
    for (int i = 0; i < 10; ++i) p.push_back({Qt::Key_0 + i, 0x30 + i});
    for (int i = 0; i < 24; ++i) p.push_back({Qt::Key_F1 + i, 0x70 + i});
    return p;
  }();
  return pairs;
}
}  // namespace

int KeySequenceToHotKeyCode(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  const QKeyCombination chord = sequence[0];
  int vk = 0;
  for (const TKeyPair& pair : KeyPairs()) {
    if (pair.Qt == int(chord.key())) {
      vk = pair.Vk;
      break;
    }
  }
  if (vk == 0) return 0;
  const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
  return vk | (mods & Qt::ShiftModifier ? scShift : 0) | (mods & Qt::ControlModifier ? scCtrl : 0) |
         (mods & Qt::AltModifier ? scAlt : 0);
}

QKeySequence HotKeyCodeToKeySequence(int code) {
  const int vk = code & 0xFF;
  int key = 0;
  for (const TKeyPair& pair : KeyPairs()) {
    if (pair.Vk == vk) {
      key = pair.Qt;
      break;
    }
  }
  if (key == 0) return QKeySequence();
  Qt::KeyboardModifiers mods;
  if (code & scShift) mods |= Qt::ShiftModifier;
  if (code & scCtrl) mods |= Qt::ControlModifier;
  if (code & scAlt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}
