#pragma once
// A few values the program writes about itself where other programs (the uninstaller, the
// desktop) can find them: the registry on Windows, a small INI file in the data folder here.
// Keys look like registry keys ("Software\ZenloDesign\Korvex Wallpaper Changer").

#include <QString>

bool WriteSystemValue(const QString& key, const QString& name, const QString& value);
QString ReadSystemValue(const QString& key, const QString& name, const QString& def = QString());
// Where the values live on this platform (for messages and tests).
QString SystemStoreLocation();
