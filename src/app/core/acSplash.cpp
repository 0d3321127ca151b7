/*
 * Decides whether the start logo shows from the first-run flag and file checks alone, without
 * decoding the picture.
 */
#include "app/core/acSplash.h"

#include <QFileInfo>

bool SplashWanted(const QString& systemFolder, bool firstRun, qint64 expectedBytes) {
  if (firstRun || QFileInfo::exists(systemFolder + QStringLiteral("NoSplashScreen"))) return false;
  const QFileInfo logo(systemFolder + QStringLiteral("Splash.png"));
  return logo.isFile() && logo.size() == expectedBytes;
}
