#pragma once
// WB1: a JPEG whose first 100 bytes are scrambled with the next 100 and a key byte chosen by
// the signature.

#include <QByteArray>
#include <QImage>
#include <QString>

class TWb1Obj {
public:
  const QString& FileName() const { return FFileName; }
  QByteArray JpgStream;  // the rebuilt JPEG bytes
  QImage InternalJPG;

  void Clear();
  // False for a missing file, a foreign signature, a file too short or an undecodable JPEG.
  bool LoadFromFile(const QString& fullFileName);
  bool SaveAsJpg(const QString& fullFileName) const;

private:
  QString FFileName;
};

// The container around JPEG bytes (at least 200 of them); `variant1111` picks "WWBB1111".
QByteArray MakeWb1(const QByteArray& jpeg, bool variant1111 = false);
