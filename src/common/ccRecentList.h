#pragma once
// A most-recently-used list kept in an INI section ("MRU List", keys "1" to "12"): newest
// first, no repeats, at most Max entries. An empty value ends the list when reading.

#include <QStringList>

class TIniFile;

class TRecentList {
public:
  explicit TRecentList(int max = 12) : FMax(max) {}
  void Load(const TIniFile& ini);
  void Save(TIniFile& ini) const;
  void Add(const QString& item);
  void Remove(const QString& item);
  const QStringList& Items() const { return FItems; }

private:
  int FMax;
  QStringList FItems;
};
