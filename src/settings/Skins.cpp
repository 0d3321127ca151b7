/*
 * Finds skin files by name, reads them as cleaned style sheets and keeps the chosen name in the
 * settings. A name goes through SkinFile to become a path, and ReadSkinText turns that path into a
 * sheet. While cleaning, each url() is passed to SkinUrlPath, which decides whether it stays and
 * under which path. Failures come back as empty strings or the default, and the settings functions
 * swallow EKorvexError, so a settings problem of that kind does not stop the caller.
 */
#include "settings/Skins.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "settings/SkinSheet.h"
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
  // Sorting comes before the default's name is added, so that name stays first whatever the files
  // are called.
  names.sort(Qt::CaseInsensitive);
  names.prepend(DefaultSkinName());
  return names;
}

// The user's folder is searched first, which is what lets a user's file replace a system one of
// the same name. The default skin's name gets no special treatment here.
QString SkinFile(const QString& name) {
  if (!IsValidFileName(name) || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
  for (const QString& folder : {UserSkinsFolder(), SystemSkinsFolder()})
    if (QFileInfo(folder + name).isFile()) return folder + name;
  return QString();
}

// On success *why is left untouched, so a caller that wants to tell a failure from an empty sheet
// must clear it beforehand.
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
  // Asks for one byte more than allowed: size() can be 0 for a device or outdated for a growing
  // file, and the extra byte shows that the limit was passed.
  const QByteArray bytes = f.read(kMaxSkinBytes + 1);
  if (bytes.size() > kMaxSkinBytes) {
    if (why) *why = QStringLiteral("larger than 1 MB");
    return QString();
  }
  const QString skinFolder = QFileInfo(file).absolutePath();
  RCleanSkin clean = CleanSkinSheet(QString::fromUtf8(bytes), [&](const QString& url) { return SkinUrlPath(url, skinFolder); });
  if (!clean.Dropped.isEmpty()) {
    // A hostile sheet may hold thousands; the first few say what it tried.
    const qsizetype count = clean.Dropped.size();
    QStringList shown = clean.Dropped.mid(0, 10);
    // Folding line breaks into spaces keeps the entries on one log line; ten entries of 200
    // characters bound the sheet text logged to 2000.
    for (QString& d : shown) d = d.simplified().left(200);
    LogIfReady(lvWarnings, QStringLiteral("The skin \"%1\" may change the look only; dropped %2 of its lines: %3%4")
                               .arg(QFileInfo(file).fileName())
                               .arg(count)
                               .arg(shown.join(QStringLiteral(" | ")), count > shown.size() ? QStringLiteral(" …") : QString()));
  }
  return clean.Sheet;
}

QString SkinUrlPath(const QString& url, const QString& skinFolder) {
  // No schemes and no resources: only files of the skins folders.
  if (url.isEmpty() || url.startsWith(QLatin1Char(':')) || url.contains(QLatin1String("://")))
    return QString();
  for (const char* scheme : {"file:", "qrc:", "data:"})
    if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return QString();
  // An absolute url is kept as it is by absoluteFilePath, so the folder test below has to judge it
  // too.
  const QFileInfo target(QDir(skinFolder).absoluteFilePath(url));
  // Resolves links and ".." before the comparison, and is empty when the target does not exist.
  const QString real = target.canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isFile()) return QString();
  for (const QString& folder : {SystemSkinsFolder(), UserSkinsFolder()}) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash matters: with root "/data/skins", the file "/data/skins-old/a.png" would
    // otherwise count as inside.
    if (!root.isEmpty() && real.startsWith(root + QLatin1Char('/'))) return real;
  }
  return QString();
}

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
