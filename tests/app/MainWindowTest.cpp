#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MainWindow, ItsControlsAreTheStoredSettingsWithTheirDefaults) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  {
    TfrmKorvex form(nullptr, QString());
    const QStringList problems = CheckFormAgainstSettingsKeys(&form);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  }
  qunsetenv("XDG_CONFIG_HOME");
}
