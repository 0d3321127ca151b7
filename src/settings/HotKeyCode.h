#pragma once
// Shortcuts as settings files store them: the Windows virtual-key code in the low byte,
// Shift 0x2000, Ctrl 0x4000, Alt 0x8000. Files stay interchangeable between platforms.

#include <QKeySequence>

constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;

// 0 for an empty sequence or a key with no virtual-key code. Only the first chord counts.
int KeySequenceToHotKeyCode(const QKeySequence& sequence);
QKeySequence HotKeyCodeToKeySequence(int code);
