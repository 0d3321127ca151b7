/*
 * Finds style sheets in two folders, reads them with a size limit, and stores the chosen name in
 * the application's section of the settings file. Names, not paths, are listed and remembered;
 * SkinFile turns a name into a path that ReadSkinText can open.
 */
#include "settings/Skins.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "settings/ZenloIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kMaxSkinBytes = 1024 * 1024;
const QString kLastSkin = QStringLiteral("LastSkin");
}  // namespace

QString DefaultSkinName() { return QStringLiteral("Windows default theme"); }
QString FirstRunSkinName() { return QStringLiteral("Duviv AzurirarEzovo.qss"); }
QString SystemSkinsFolder() { return SystemFolder() + QStringLiteral("skins/"); }
QString UserSkinsFolder() { return DataFolder() + QStringLiteral("skins/"); }

QStringList SkinNames() {
  QStringList names;
  for (const QString& folder : {SystemSkinsFolder(), UserSkinsFolder()})
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable))
      if (!names.contains(f)) names << f;
  names.sort(Qt::CaseInsensitive);
  // Added after the sort so that it stays first.
  names.prepend(DefaultSkinName());
  return names;
}

QString SkinFile(const QString& name) {
  if (!IsValidFileName(name) || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
  // The user's folder comes first, which is what lets a user's file replace one of the same name.
  for (const QString& folder : {UserSkinsFolder(), SystemSkinsFolder()})
    if (QFileInfo(folder + name).isFile()) return folder + name;
  return QString();
}

// An empty file also gives empty text but leaves *why untouched, so clear it before the call to
// tell the two apart.
QString ReadSkinText(const QString& file, QString* why) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    if (why) *why = f.errorString();
    return QString();
  }
  if (f.size() > kMaxSkinBytes) {
    if (why) *why = QStringLiteral("larger than 1 MB");
    return QString();
  }
  // Asks for one byte over the limit, so a file that grew after the size check is still caught:
  // 1048576 bytes pass, 1048577 do not.
  const QByteArray bytes = f.read(kMaxSkinBytes + 1);
  if (bytes.size() > kMaxSkinBytes) {
    if (why) *why = QStringLiteral("larger than 1 MB");
    return QString();
  }
  return QString::fromUtf8(bytes);
}

// A settings file that cannot be used must not stop the start, so its errors also end in def.
QString SkinToLoadAtStart(const QString& def) {
  try {
    const QString stored = TZenloIniFile(AppName()).Read(kLastSkin, def);
    return stored.isEmpty() ? def : stored;
  } catch (const EKorvexError&) {
    return def;
  }
}

void RememberSkin(const QString& name) {
  try {
    TZenloIniFile(AppName()).Write(kLastSkin, name);
  } catch (const EKorvexError&) {
    // The look is chosen again next time; nothing else depends on it.
  }
}
