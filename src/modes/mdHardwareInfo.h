#pragma once
// A column of facts about this computer near the right edge of a monitor's wallpaper: address,
// free space, up time, system, processor, memory, user and computer; or the corporate column
// with the domain, an administrator's lines and the user's memo.

#include "platform/SystemFacts.h"
#include "settings/ZenloIniFile.h"

#include <QImage>
#include <QStringList>

class TIniFile;

struct THardwareSpecs {
  bool Show = false;
  FontStruct Font{QStringLiteral("Arial"), 8, fsBold, clWhite};
  bool Internal = true;  // kept for the dialog; nothing else reads it
  int Distance = 350;
  bool DropShadow = true;

  void Load(const TIniFile& settings, const QString& section);
  void Save(TIniFile& settings, const QString& section) const;
  // Draws the column over the monitor-sized bitmap.
  void DrawHardwareSpecs(QImage& bmp) const;
};

// Where the corporate column's extra lines come from.
struct TCorporateSources {
  QString Domain;
  QStringList Supports;  // "Support1" … "Support16" that are set, in order
  QString MemoFile;      // the user's memo
};
TCorporateSources ReadCorporateSources();

// The lines as drawn; `maxLines` bounds how much of the memo is read.
QStringList StandardLines(const TSystemFacts& facts);
QStringList CorporateLines(const TSystemFacts& facts, const TCorporateSources& sources, int maxLines);
// The corporate column is chosen by a file "Corporate" in the program's system folder.
bool CorporateColumn();
// How many lines show on a bitmap `height` pixels high.
int HardwareLineCount(int height);
// The column's lines for a bitmap `height` pixels high (no more than can show).
QStringList HardwareLines(int height);
