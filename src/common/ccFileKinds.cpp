#include "common/ccFileKinds.h"

#include <QFileInfo>
#include <QSet>

namespace {
bool ExtIn(const QString& file, const QSet<QString>& exts) { return exts.contains(UpperExt(file)); }

QSet<QString> Exts(std::initializer_list<const char*> list) {
  QSet<QString> set;
  for (const char* e : list) set.insert(QString::fromLatin1(e));
  return set;
}
}  // namespace

QString UpperExt(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool IsJpeg(const QString& file) {
  static const auto exts = Exts({".JPG", ".JPEG", ".JPE", ".JFIF", ".JP"});
  return ExtIn(file, exts);
}

bool IsJpeg2000(const QString& file) {
  static const auto exts = Exts({".J2K", ".JPC", ".JP2"});
  return ExtIn(file, exts);
}

bool IsBmp(const QString& file) { return UpperExt(file) == QLatin1String(".BMP"); }
bool IsGif(const QString& file) { return UpperExt(file) == QLatin1String(".GIF"); }
bool IsPng(const QString& file) { return UpperExt(file) == QLatin1String(".PNG"); }
bool IsWB1(const QString& file) { return UpperExt(file) == QLatin1String(".WB1"); }

bool IsImage(const QString& file) {
  return IsJpeg(file) || IsJpeg2000(file) || IsBmp(file) || IsGif(file) || IsPng(file);
}

bool IsVideo(const QString& file) {
  static const auto exts = Exts({".AVI", ".MKV", ".MPEG", ".MP4", ".MP", ".MPG", ".WMV", ".VOB", ".ASF", ".OGM", ".AVS",
                                 ".MOV", ".3GP", ".RM", ".RMVB", ".NSV", ".TP", ".TS", ".FLV", ".DAT", ".AVM"});
  return ExtIn(file, exts);
}

bool IsVideoWide(const QString& file) {
  static const auto exts =
      Exts({".AVI", ".MKV", ".DIVX", ".VOB", ".MPG", ".MPEG", ".MP4", ".MP2", ".MP", ".M4P", ".ASF", ".WMA", ".WM", ".ASX",
            ".WMV", ".WVX", ".WMX", ".WPL", ".WMD", ".IVF", ".WAX", ".M1V", ".DRV-MS", ".WEBM", ".F4V", ".FLV", ".OGV",
            ".QT", ".MOV", ".RM", ".AMV", ".3GP", ".NSV", ".AVM", ".AVS", ".DAT", ".RP", ".OGM", ".RMVB", ".TS"});
  return ExtIn(file, exts);
}
