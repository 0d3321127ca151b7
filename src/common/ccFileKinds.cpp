/*
 * Judges names by their text alone, without touching the disk. Most extension tests go through
 * ExtIn, which puts the ending in upper case into a stack buffer and looks it up in a set built on
 * the test's first call and then kept. UpperExt and IsPlaylistFile work on the QString directly.
 * Both IsWebAddress forms share one template that examines just the start of the text.
 */
#include "common/ccFileKinds.h"

#include <string_view>
#include <unordered_set>

namespace {
using TExtSet = std::unordered_set<std::string_view>;

// The extension in upper case in a small buffer: no allocation for the many names of a folder.
std::string_view UpperExtView(const QString& file, char (&buffer)[16]) {
  const qsizetype slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  // The first test covers a missing dot (-1) as well as a dot in a folder name, as in "a.b/file".
  // An ending may have 16 characters with its dot; a longer or non-ASCII one gives an empty view,
  // which ExtIn takes as no match.
  if (dot <= slash || file.size() - dot > qsizetype(sizeof(buffer))) return {};
  size_t n = 0;
  for (qsizetype i = dot; i < file.size(); ++i) {
    const char16_t c = file[i].unicode();
    if (c > 127) return {};
    buffer[n++] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  // The view points into the caller's buffer and must not outlive it. "photo.Jpg" gives ".JPG".
  return std::string_view(buffer, n);
}

bool ExtIn(const QString& file, const TExtSet& exts) {
  char buffer[16];
  const std::string_view ext = UpperExtView(file, buffer);
  return !ext.empty() && exts.count(ext) > 0;
}

// The set keeps views, not copies, so pass string literals, which last as long as the program.
TExtSet Exts(std::initializer_list<const char*> list) {
  TExtSet set;
  for (const char* e : list) set.insert(std::string_view(e));
  return set;
}
}  // namespace

QString UpperExt(const QString& file) {
  // Called for every name of large folders: no file-system object, just the text.
  const qsizetype slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot <= slash ? QString() : file.mid(dot).toUpper();
}

bool IsJpeg(const QString& file) {
  static const auto exts = Exts({".JPG", ".JPEG", ".JPE", ".JFIF", ".JP"});
  return ExtIn(file, exts);
}

bool IsJpeg2000(const QString& file) {
  static const auto exts = Exts({".J2K", ".JPC", ".JP2"});
  return ExtIn(file, exts);
}

bool IsBmp(const QString& file) {
  static const auto exts = Exts({".BMP"});
  return ExtIn(file, exts);
}
bool IsGif(const QString& file) {
  static const auto exts = Exts({".GIF"});
  return ExtIn(file, exts);
}
bool IsPng(const QString& file) {
  static const auto exts = Exts({".PNG"});
  return ExtIn(file, exts);
}
bool IsPlaylistFile(const QString& file) { return file.endsWith(QLatin1String(".Korvex"), Qt::CaseInsensitive); }

bool IsWB1(const QString& file) {
  static const auto exts = Exts({".WB1"});
  return ExtIn(file, exts);
}

bool IsImage(const QString& file) {
  // Repeats the endings of the separate picture tests above; a change there has to be made here
  // too.
  static const auto exts = Exts({".JPG", ".JPEG", ".JPE", ".JFIF", ".JP", ".J2K", ".JPC", ".JP2", ".BMP", ".GIF", ".PNG"});
  return ExtIn(file, exts);
}

bool IsVideo(const QString& file) {
  static const auto exts = Exts({".AVI", ".MKV", ".MPEG", ".MP4", ".MP", ".MPG", ".WMV", ".VOB", ".ASF", ".OGM", ".AVS",
                                 ".MOV", ".3GP", ".RM", ".RMVB", ".NSV", ".TP", ".TS", ".FLV", ".DAT", ".AVM"});
  return ExtIn(file, exts);
}

bool IsVideoWide(const QString& file) {
  // A list of its own, not derived from IsVideo: .WMA and .ASX count here but not there.
  static const auto exts =
      Exts({".AVI", ".MKV", ".DIVX", ".VOB", ".MPG", ".MPEG", ".MP4", ".MP2", ".MP", ".M4P", ".ASF", ".WMA", ".WM", ".ASX",
            ".WMV", ".WVX", ".WMX", ".WPL", ".WMD", ".IVF", ".WAX", ".M1V", ".DRV-MS", ".WEBM", ".F4V", ".FLV", ".OGV",
            ".QT", ".MOV", ".RM", ".AMV", ".3GP", ".NSV", ".AVM", ".AVS", ".DAT", ".RP", ".OGM", ".RMVB", ".TS"});
  return ExtIn(file, exts);
}

namespace {
// The first ten characters decide; ASCII compared without regard to case, by hand: this runs
// for every name of every list. Works on UTF-16 and UTF-8 alike.
template <typename C>
bool IsWebAddressOf(const C* text, qsizetype size) {
  if (size > 0 && text[0] == C('/')) return false;  // an absolute local path, whatever its folders are called
  char head[16];
  const qsizetype n = qMin<qsizetype>(size, 15);
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = text[i];
    // Characters beyond ASCII become a filler that matches nothing but keeps the positions.
    head[i] = c >= C('A') && c <= C('Z') ? char(c + 32) : (c < 128 ? char(c) : '\x01');
  }
  head[n] = 0;
  const std::string_view h(head, size_t(n));
  if (h.starts_with("http://") || h.starts_with("https://")) return true;
  const size_t www = h.find("www.");
  return www != std::string_view::npos && www <= 8;
}
}  // namespace

bool IsWebAddress(const QString& address) {
  return IsWebAddressOf(reinterpret_cast<const char16_t*>(address.constData()), address.size());
}

// Unsigned, because as signed char the bytes from 128 up would be negative and pass the ASCII
// test.
bool IsWebAddress(QByteArrayView utf8) { return IsWebAddressOf(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()); }
