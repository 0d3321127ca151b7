#pragma once
// Up to three lines over a monitor's wallpaper: the file's name, a text of the user's and the
// date the photo was taken, with a drop shadow or on a darkened band.

#include <QImage>
#include <QString>

class TIniFile;

enum TOverlayPos : quint8 { opLeft, opCenter, opRight };

struct ROverlayText {
  TOverlayPos OverlayPos = opCenter;
  QString CustomText;
  bool ShowWallName = false;
  bool ShowExifDate = false;
  bool UseShadowText = true;

  void Reset() { *this = ROverlayText(); }
  // A position outside the three in the file keeps the one it had.
  void Load(const TIniFile& settings, const QString& section);
  void Save(TIniFile& settings, const QString& section) const;
  // Draws the lines that are on over the monitor-sized bitmap of the wallpaper `fileName`.
  void ShowTextOverlays(QImage& bmp, const QString& fileName) const;
};

// Where a line of that width starts on a bitmap of that width.
int FileNameLineX(TOverlayPos pos, int bitmapWidth, int textWidth);
// The photo's date as the date line shows it ("2019/07/04"); empty without one (or when
// the file is no JPEG, or its EXIF cannot be read).
QString ExifDateLine(const QString& fileName);
// The font of each line.
QFont FileNameFont();
QFont CustomTextFont();
QFont DateLineFont();
