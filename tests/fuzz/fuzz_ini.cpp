// Any bytes as a settings file: reading every section and key in every typed form, and
// writing one value back, must neither crash nor hang.

#include "common/ccColors.h"
#include "common/ccIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  ForgetIniCache();
  TIniFile ini(path);
  for (const QString& section : ini.ReadSections()) {
    for (const QString& key : ini.ReadSection(section)) {
      const QString text = ini.ReadString(section, key, QString());
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0.0);
      ini.ReadDate(section, key, QDate());
      TColor color = 0;
      StringToColor(text, color);
    }
  }
  ini.WriteString(QStringLiteral("fuzz"), QStringLiteral("k"), QStringLiteral("v"));
  if (ini.ReadString(QStringLiteral("FUZZ"), QStringLiteral("K"), QString()) != QStringLiteral("v")) __builtin_trap();
  return 0;
}
