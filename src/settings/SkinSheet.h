#pragma once
// A shared skin may change the look only. Qt style sheets can also set any property of any
// widget ("qproperty-checked: true" ticks every box, and the settings are saved from them)
// and read any file (url(/dev/zero)); both are taken out before a sheet reaches the toolkit.

#include <QString>
#include <QStringList>
#include <functional>

struct RCleanSkin {
  QString Sheet;
  QStringList Dropped;  // each removed declaration (or rule), as it was written
};

// The path a url() of the sheet should use, or empty to drop the declaration that holds it.
using TSkinUrlCheck = std::function<QString(const QString& url)>;

// Removes every declaration naming a "qproperty-" (escapes and case do not hide it), every
// declaration whose url() the check refuses, and "@import"; a selector that hides either
// goes with its block. Comments and strings are kept and never mistaken for either. A url
// the check keeps is written as the path it returns, quoted.
RCleanSkin CleanSkinSheet(const QString& sheet, const TSkinUrlCheck& checkUrl);
