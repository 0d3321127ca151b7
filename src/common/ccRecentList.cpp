/*
 * Loads, saves and reorders the recent items through TIniFile, numbering keys from 1.
 */
#include "common/ccRecentList.h"

#include "common/ccIniFile.h"

namespace {
const QString kSection = QStringLiteral("MRU List");
}

void TRecentList::Load(const TIniFile& ini) {
  FItems.clear();
  for (int i = 1; i <= FMax; ++i) {
    const QString item = ini.ReadString(kSection, QString::number(i), QString());
    // A missing key also reads as empty, so a gap in the numbering ends the list.
    if (item.isEmpty()) break;
    if (!FItems.contains(item)) FItems << item;
  }
}

void TRecentList::Save(TIniFile& ini) const {
  ini.BeginUpdate();
  // Without this, a list shortened from 12 to 3 would leave keys 4 to 12 to be loaded again.
  ini.EraseSection(kSection);
  for (int i = 0; i < FItems.size(); ++i) ini.WriteString(kSection, QString::number(i + 1), FItems[i]);
  ini.EndUpdate();
}

void TRecentList::Add(const QString& item) {
  if (item.isEmpty()) return;
  FItems.removeAll(item);
  FItems.prepend(item);
  while (FItems.size() > FMax) FItems.removeLast();
}

void TRecentList::Remove(const QString& item) { FItems.removeAll(item); }
