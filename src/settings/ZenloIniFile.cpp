/*
 * Ties an ini file to one section, so callers pass only a key name, and spreads a font over
 * several keys that share a prefix: "Font" becomes FontName, FontColor, FontSize and FontStyle.
 * The Name key decides whether a font is stored at all. QFont and FontStruct use the same key
 * names, so either form can read what the other wrote. The functions at the end create a
 * short-lived object on the application's section for each call.
 */
#include "settings/ZenloIniFile.h"

#include "common/ccAppData.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"

#include <QFileInfo>
#include <cmath>

namespace {
const QString kPlace = QStringLiteral("TZenloIniFile.Create");

// Runs while the base class is still waiting for its path, so a failed assertion is shown here and
// turned into an empty path, which the constructor then reports as well.
QString ChoosePath(const QString& forcedPath) {
  if (!forcedPath.isEmpty()) return forcedPath;
  try {
    return IniFilePath();
  } catch (const EAssertionFailed& e) {
    ShowInternalErrorBox(e.Message(), kPlace);
    return QString();
  }
}
}  // namespace

// An empty path, an empty application name or a folder that cannot be created is only reported,
// and construction goes on. A slash or backslash in the application name throws instead.
TZenloIniFile::TZenloIniFile(const QString& sectionName, const QString& forcedPath)
    : TIniFile(ChoosePath(forcedPath)), FSection(sectionName) {
  if (FileName().isEmpty()) ShowInternalErrorBox(QStringLiteral("Path for INI file is empty!"), kPlace);
  if (AppName().isEmpty()) ShowInternalErrorBox(QStringLiteral("AppName is empty!"), kPlace);
  const QString folder = QFileInfo(FileName()).absolutePath();
  if (ForceDirectories(folder) < 0) ShowInternalErrorBox(QStringLiteral("Cannot create folder: ") + folder, kPlace);
  if (AppName().contains(QLatin1Char('\\')) || AppName().contains(QLatin1Char('/')))
    throw EKorvexError(QStringLiteral("\"AppName\" cannot be a full path: ") + AppName());
}

// A missing key gives def, but a stored text that is no colour throws rather than falling back.
TColor TZenloIniFile::ReadColor(const QString& ident, TColor def) const {
  if (!ValueExists(ident)) return def;
  const QString text = ReadString(FSection, ident, QString());
  TColor color = def;
  if (!StringToColor(text, color)) throw EIniFileError(QStringLiteral("'%1' is not a valid colour").arg(text));
  return color;
}

void TZenloIniFile::WriteColor(const QString& ident, TColor value) { Write(ident, ColorToString(value)); }

// bold() is true for any weight above medium, so a demi-bold font comes back as plain bold after
// being stored and read.
int FontStyleBits(const QFont& font) {
  return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0) |
         (font.strikeOut() ? fsStrikeOut : 0);
}

// Sets all four styles, so a clear bit switches off a style the font already had.
void ApplyFontStyleBits(QFont& font, int bits) {
  font.setBold(bits & fsBold);
  font.setItalic(bits & fsItalic);
  font.setUnderline(bits & fsUnderline);
  font.setStrikeOut(bits & fsStrikeOut);
}

namespace {
// A font sized in pixels has no point size and is converted at 96 dots per inch: 16 pixels give 16
// * 72 / 96 = 12 points. Fractions are rounded, 10.5 to 11, because the file holds whole numbers.
int PointSize(const QFont& font) {
  if (font.pointSizeF() > 0) return int(std::lround(font.pointSizeF()));
  return font.pixelSize() > 0 ? int(std::lround(font.pixelSize() * 72.0 / 96.0)) : 8;
}
}  // namespace

// Returns false with font and colour untouched when no Name key exists. Once it exists, other
// missing keys get the defaults here, not the values the caller's font had.
bool TZenloIniFile::Read(const QString& ident, QFont& font, TColor* color) const {
  if (!ValueExists(ident + QStringLiteral("Name"))) return false;
  font.setFamily(Read(ident + QStringLiteral("Name"), QStringLiteral("Arial")));
  Read(ident + QStringLiteral("CharSet"), 0);  // Qt fonts are Unicode; kept for other readers of the file
  // A font's colour is stored as a plain integer, unlike the text form used by ReadColor and
  // WriteColor.
  const int c = Read(ident + QStringLiteral("Color"), 0);
  if (color) *color = TColor(c);
  const int size = Read(ident + QStringLiteral("Size"), 8);
  // A size outside 1 to 1000 is ignored and the font keeps the one it came with; Qt does not
  // accept point sizes of zero or less.
  if (size > 0 && size <= 1000) font.setPointSize(size);
  ApplyFontStyleBits(font, Read(ident + QStringLiteral("Style"), 0));
  return true;
}

void TZenloIniFile::Write(const QString& ident, const QFont& font, TColor color) {
  BeginUpdate();
  // The bare key gets an empty value; the font readers here never look at it and go by the Name
  // key.
  Write(ident, QString());
  Write(ident + QStringLiteral("Name"), font.family());
  Write(ident + QStringLiteral("CharSet"), 1);  // the platform's "default character set"
  Write(ident + QStringLiteral("Color"), int(color));
  Write(ident + QStringLiteral("Size"), PointSize(font));
  Write(ident + QStringLiteral("Style"), FontStyleBits(font));
  EndUpdate();
}

void TZenloIniFile::Read(const QString& ident, FontStruct& font) const { ReadFontStruct(*this, FSection, ident, font); }

void TZenloIniFile::Write(const QString& ident, const FontStruct& font) { WriteFontStruct(*this, FSection, ident, font); }

// Without a Name key the struct keeps what it held, so callers can fill in their defaults first.
// The size is taken as stored, with no range check.
void ReadFontStruct(const TIniFile& ini, const QString& section, const QString& ident, FontStruct& font) {
  if (!ini.ValueExists(section, ident + QStringLiteral("Name"))) return;
  font.Name = ini.ReadString(section, ident + QStringLiteral("Name"), QStringLiteral("Arial"));
  font.Color = TColor(ini.ReadInteger(section, ident + QStringLiteral("Color"), 0));
  font.Size = ini.ReadInteger(section, ident + QStringLiteral("Size"), 8);
  // Keeps the four low bits only: a stored 19 becomes 3.
  font.Style = ini.ReadInteger(section, ident + QStringLiteral("Style"), 0) & 0xF;
}

void WriteFontStruct(TIniFile& ini, const QString& section, const QString& ident, const FontStruct& font) {
  ini.BeginUpdate();
  ini.WriteString(section, ident, QString());
  ini.WriteString(section, ident + QStringLiteral("Name"), font.Name);
  ini.WriteInteger(section, ident + QStringLiteral("Color"), int(font.Color));
  ini.WriteInteger(section, ident + QStringLiteral("Size"), font.Size);
  ini.WriteInteger(section, ident + QStringLiteral("Style"), font.Style);
  ini.EndUpdate();
}

// Each of these runs the constructor's checks, so even a read may create the settings folder, and
// an application name holding a slash throws from here.
void WriteAppString(const QString& key, const QString& value) { TZenloIniFile(AppName()).Write(key, value); }
QString ReadAppString(const QString& key, const QString& def) { return TZenloIniFile(AppName()).Read(key, def); }
void WriteAppBool(const QString& key, bool value) { TZenloIniFile(AppName()).Write(key, value); }
bool ReadAppBool(const QString& key, bool def) { return TZenloIniFile(AppName()).Read(key, def); }
void WriteAppDate(const QString& key, const QDate& value) { TZenloIniFile(AppName()).WriteDate(key, value); }
QDate ReadAppDate(const QString& key, const QDate& def) { return TZenloIniFile(AppName()).ReadDate(key, def); }
