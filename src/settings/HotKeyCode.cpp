/*
 * Translates shortcuts between Qt key sequences and the stored integer codes. Both directions try
 * the number pad functions first, then walk the shared pair list and take the first match, so the
 * list's order decides which key a shared code reads back as. Modifiers are added as flag bits,
 * and a key without a match gives 0 or an empty sequence.
 */
#include "settings/HotKeyCode.h"

#include <QHash>

namespace {
struct TKeyPair {
  int Qt;
  int Vk;
};

// Built once, on the first call. Return stands before Enter, so 0x0D reads back as Return.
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
    // Qt numbers letters, digits and function keys consecutively, so an offset is enough: F24
    // becomes 0x70 + 23 = 0x87.
    for (int i = 0; i < 26; ++i) p.push_back({Qt::Key_A + i, 0x41 + i});
    for (int i = 0; i < 10; ++i) p.push_back({Qt::Key_0 + i, 0x30 + i});
    for (int i = 0; i < 24; ++i) p.push_back({Qt::Key_F1 + i, 0x70 + i});
    // With Shift, digits and punctuation arrive as the symbol they type (a US layout's);
    // they are the same keys. After the plain keys, so codes read back as those.
    const TKeyPair shifted[] = {
        {Qt::Key_Exclam, 0x31},      {Qt::Key_At, 0x32},          {Qt::Key_NumberSign, 0x33},  {Qt::Key_Dollar, 0x34},
        {Qt::Key_Percent, 0x35},     {Qt::Key_AsciiCircum, 0x36}, {Qt::Key_Ampersand, 0x37},   {Qt::Key_Asterisk, 0x38},
        {Qt::Key_ParenLeft, 0x39},   {Qt::Key_ParenRight, 0x30},  {Qt::Key_Colon, 0xBA},       {Qt::Key_Plus, 0xBB},
        {Qt::Key_Less, 0xBC},        {Qt::Key_Underscore, 0xBD},  {Qt::Key_Greater, 0xBE},     {Qt::Key_Question, 0xBF},
        {Qt::Key_AsciiTilde, 0xC0},  {Qt::Key_BraceLeft, 0xDB},   {Qt::Key_Bar, 0xDC},         {Qt::Key_BraceRight, 0xDD},
        {Qt::Key_QuoteDbl, 0xDE},
    };
    // Ctrl+Shift with Key_Exclam gives 0x6031, which reads back as Ctrl+Shift+1 because Key_1
    // comes earlier.
    for (const TKeyPair& s : shifted) p.push_back(s);
    return p;
  }();
  return pairs;
}

// The number pad's own codes (0x60-0x6F): its digits and operators.
int KeypadCode(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return 0;
  }
}

int KeypadKey(int vk) {
  if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
  switch (vk) {
    case 0x6A: return Qt::Key_Asterisk;
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    default: return 0;
  }
}
}  // namespace

int KeySequenceToHotKeyCode(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  const QKeyCombination chord = sequence[0];
  // A 5 on the number pad gives 0x65, a plain 5 gives 0x35. Pad keys that KeypadCode does not
  // know, such as Enter, give 0 and go on to the list.
  int vk = chord.keyboardModifiers() & Qt::KeypadModifier ? KeypadCode(int(chord.key())) : 0;
  for (const TKeyPair& pair : KeyPairs()) {
    if (vk != 0) break;
    if (pair.Qt == int(chord.key())) {
      vk = pair.Vk;
      break;
    }
  }
  if (vk == 0) return 0;
  const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
  // Ctrl+Alt+N gives 0x4E + 0x4000 + 0x8000 = 0xC04E, or 49230. The Meta modifier has no bit and
  // is dropped.
  return vk | (mods & Qt::ShiftModifier ? scShift : 0) | (mods & Qt::ControlModifier ? scCtrl : 0) |
         (mods & Qt::AltModifier ? scAlt : 0);
}

QKeySequence HotKeyCodeToKeySequence(int code) {
  // The low byte alone names the key; 0 matches nothing and ends as an empty sequence.
  const int vk = code & 0xFF;
  int key = KeypadKey(vk);
  Qt::KeyboardModifiers mods;
  // The pad modifier is not stored as a bit; a code from the pad's own range implies it.
  if (key != 0) mods |= Qt::KeypadModifier;
  for (const TKeyPair& pair : KeyPairs()) {
    if (key != 0) break;
    if (pair.Vk == vk) {
      key = pair.Qt;
      break;
    }
  }
  if (key == 0) return QKeySequence();
  if (code & scShift) mods |= Qt::ShiftModifier;
  if (code & scCtrl) mods |= Qt::ControlModifier;
  if (code & scAlt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}
