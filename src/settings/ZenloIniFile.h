#pragma once
// The settings file: typed values in the user's one INI file, a default section per object.

#include "common/ccColors.h"
#include "common/ccIniFile.h"

#include <QDate>
#include <QFont>

enum TFontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font kept outside a font object.
struct FontStruct {
  QString Name = QStringLiteral("Arial");
  int Size = 8;
  int Style = 0;  // TFontStyleBit set
  TColor Color = clBlack;
  bool operator==(const FontStruct&) const = default;
};

class TZenloIniFile : public TIniFile {
public:
  // ForcedPath empty: the user's settings file.
  explicit TZenloIniFile(const QString& sectionName, const QString& forcedPath = QString());

  const QString& Section() const { return FSection; }

  QString Read(const QString& ident, const QString& def) const { return ReadString(FSection, ident, def); }
  QString Read(const QString& ident, const char* def) const { return Read(ident, QString::fromUtf8(def)); }
  int Read(const QString& ident, int def) const { return ReadInteger(FSection, ident, def); }
  bool Read(const QString& ident, bool def) const { return ReadBool(FSection, ident, def); }
  void Write(const QString& ident, const QString& value) { WriteString(FSection, ident, value); }
  void Write(const QString& ident, const char* value) { Write(ident, QString::fromUtf8(value)); }
  void Write(const QString& ident, int value) { WriteInteger(FSection, ident, value); }
  void Write(const QString& ident, bool value) { WriteBool(FSection, ident, value); }

  QDate ReadDate(const QString& ident, const QDate& def) const { return TIniFile::ReadDate(FSection, ident, def); }
  void WriteDate(const QString& ident, const QDate& value) { TIniFile::WriteDate(FSection, ident, value); }
  double ReadFloat(const QString& ident, double def) const { return TIniFile::ReadFloat(FSection, ident, def); }
  void WriteFloat(const QString& ident, double value) { TIniFile::WriteFloat(FSection, ident, value); }

  // A missing key gives the default; a present but unparsable value throws EKorvexError.
  TColor ReadColor(const QString& ident, TColor def) const;
  void WriteColor(const QString& ident, TColor value);

  // Six keys: marker, Name, CharSet, Color, Size, Style. Reading does nothing and returns
  // false unless ident + "Name" exists.
  bool Read(const QString& ident, QFont& font, TColor* color = nullptr) const;
  void Write(const QString& ident, const QFont& font, TColor color = clBlack);
  // The same keys without CharSet. Left unchanged when ident + "Name" is missing.
  void Read(const QString& ident, FontStruct& font) const;
  void Write(const QString& ident, const FontStruct& font);

  bool ValueExists(const QString& ident) const { return TIniFile::ValueExists(FSection, ident); }
  using TIniFile::ValueExists;

  QString GetRightSide() const { return QString(); }

protected:
  QString FSection;
};

// Single values of the general section (named after the application).
void WriteAppString(const QString& key, const QString& value);
QString ReadAppString(const QString& key, const QString& def);
void WriteAppBool(const QString& key, bool value);
bool ReadAppBool(const QString& key, bool def);
void WriteAppDate(const QString& key, const QDate& value);
QDate ReadAppDate(const QString& key, const QDate& def);

// The FontStruct keys of `ident` in any section of any settings file.
void ReadFontStruct(const TIniFile& ini, const QString& section, const QString& ident, FontStruct& font);
void WriteFontStruct(TIniFile& ini, const QString& section, const QString& ident, const FontStruct& font);

int FontStyleBits(const QFont& font);
void ApplyFontStyleBits(QFont& font, int bits);
