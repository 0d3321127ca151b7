/*
 * Loads, saves and draws the text lines over a wallpaper. ShowTextOverlays stacks them from the
 * top: DrawLine returns the height it used, and that plus five pixels is where the next line
 * begins, so a line that is switched off leaves no gap. Each line is measured with the same font
 * it is drawn with, which its horizontal position relies on.
 */
#include "modes/mdOverlayText.h"

#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "render/rdExif.h"
#include "render/rdText.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Shared by Load and Save so that both use the same key.
const QString kPos = QStringLiteral("OverlayText OverlayPos");
const QColor kDateColor(240, 168, 128);

// One line in the chosen style at the line offset; returns the height the line took.
int DrawLine(QImage& bmp, bool shadow, const QFont& font, const QColor& color, const QString& text, int x, int y) {
  // The band style is given no x, so the position worked out by the caller counts only for
  // shadowed text.
  if (!shadow) return DrawTextOnBand(bmp, font, color, text, true, 2, 20, OverlayGray, y);
  QPainter p(&bmp);
  p.setFont(font);
  ShadowTextOut(p, text, x, y, 2, OverlayGray, Qt::white);
  return p.fontMetrics().height();
}
}  // namespace

void ROverlayText::Load(const TIniFile& s, const QString& section) {
  CustomText = s.ReadString(section, QStringLiteral("OverlayText CustomText"), QString());
  ShowWallName = s.ReadBool(section, QStringLiteral("OverlayText ShowWallName"), false);
  UseShadowText = s.ReadBool(section, QStringLiteral("OverlayText UseShadowText"), true);
  ShowExifDate = s.ReadBool(section, QStringLiteral("OverlayText ShowExifDate"), false);
  const int pos = s.ReadInteger(section, kPos, 0);
  // Tested as an int before the cast: the enum is stored in a quint8, where 256 would wrap round
  // to opLeft.
  if (pos >= opLeft && pos <= opRight) OverlayPos = TOverlayPos(pos);
}

void ROverlayText::Save(TIniFile& s, const QString& section) const {
  s.WriteString(section, QStringLiteral("OverlayText CustomText"), CustomText);
  s.WriteBool(section, QStringLiteral("OverlayText ShowWallName"), ShowWallName);
  s.WriteBool(section, QStringLiteral("OverlayText UseShadowText"), UseShadowText);
  s.WriteBool(section, QStringLiteral("OverlayText ShowExifDate"), ShowExifDate);
  s.WriteInteger(section, kPos, int(OverlayPos));
}

// For a text 200 pixels wide on a bitmap of 1920, the starts are 80, 860 and 1640.
int FileNameLineX(TOverlayPos pos, int bitmapWidth, int textWidth) {
  switch (pos) {
    case opLeft: return 80;
    case opCenter: return (bitmapWidth - textWidth) / 2;
    case opRight: return bitmapWidth - textWidth - 80;
  }
  // The enum's type can hold values beyond its three names; such a value ends here, as the
  // exception type that TMdOverlays::Draw catches.
  throw EKorvexError(QStringLiteral("Unknown overlay position!"));
}

QString ExifDateLine(const QString& fileName) {
  static const QStringList kJpeg = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                    QStringLiteral("jfif"), QStringLiteral("jp")};
  // Compared in lower case, so "IMG.JPG" passes; a file with another suffix is never opened for
  // its EXIF.
  if (!kJpeg.contains(QFileInfo(fileName).suffix().toLower())) return {};
  TExifData exif;
  try {
    exif = LoadExifData(fileName);
  } catch (const EKorvexError&) {
    return {};  // damaged EXIF: no line, the wallpaper still shows
  }
  // The empty result tells ShowTextOverlays to draw no date line.
  if (!exif.DateTaken.isValid()) return {};
  const QDate d = exif.DateTaken.date();
  // Padded by hand, so the order and the slashes stay the same in every locale.
  return QStringLiteral("%1/%2/%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

QFont FileNameFont() { return OverlayFont(QStringLiteral("Arial"), 10, false); }
QFont CustomTextFont() { return OverlayFont(QStringLiteral("Arial"), 12, true); }
QFont DateLineFont() { return OverlayFont(QStringLiteral("Arial"), 16, true); }

void ROverlayText::ShowTextOverlays(QImage& bmp, const QString& fileName) const {
  int lineOffset = 0;
  if (ShowWallName) {
    // Drops only the last suffix: "beach.2019.jpg" is shown as "beach.2019".
    const QString text = QFileInfo(fileName).completeBaseName();
    const QFont font = FileNameFont();
    const int x = FileNameLineX(OverlayPos, bmp.width(), QFontMetrics(font).horizontalAdvance(text));
    lineOffset += DrawLine(bmp, UseShadowText, font, Qt::white, text, x, lineOffset) + 5;
  }
  if (!CustomText.isEmpty()) {
    const QFont font = CustomTextFont();
    const int x = (bmp.width() - QFontMetrics(font).horizontalAdvance(CustomText)) / 2;
    lineOffset += DrawLine(bmp, UseShadowText, font, Qt::white, CustomText, x, lineOffset) + 5;
  }
  if (ShowExifDate) {
    const QString text = ExifDateLine(fileName);
    if (!text.isEmpty()) {
      const QFont font = DateLineFont();
      // Ends 40 pixels short of the right edge: a text 130 wide on a bitmap of 1920 starts at
      // 1750.
      const int x = bmp.width() - QFontMetrics(font).horizontalAdvance(text) - 40;
      DrawLine(bmp, UseShadowText, font, kDateColor, text, x, lineOffset);
    }
  }
}
