// The uninstaller's window, offscreen: "Uninstall" waits for its countdown and a valid
// folder, and a No to the first question changes nothing.
#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "support/TestSupport.h"
#include "uninstaller/TfrmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(UninstallWindow, UninstallWaitsForTheCountdownAndAValidFolder) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  const QString prefix = dir.Path(QStringLiteral("prefix"));
  QDir().mkpath(prefix + QStringLiteral("/share/korvex"));
  ASSERT_TRUE(WriteWholeFile(prefix + QStringLiteral("/share/korvex/installed-files"), "share/korvex/installed-files\n"));
  TfrmMain w(prefix, dir.Path(QStringLiteral("data")), false, 200);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex Wallpaper Changer uninstaller - This program is provided \"as is\""));
  auto* uninstall = w.findChild<QPushButton*>(QStringLiteral("btnUninstall"));
  EXPECT_FALSE(uninstall->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return uninstall->isEnabled(); }, 5000));
  auto* path = w.findChild<QLineEdit*>();
  path->setText(dir.Path(QStringLiteral("nowhere")));
  EXPECT_FALSE(uninstall->isEnabled());
  path->setText(prefix);
  EXPECT_TRUE(uninstall->isEnabled());

  boxes->QueueAnswer(false);  // "Are you sure …?" No
  EXPECT_FALSE(w.Uninstall());
  EXPECT_EQ(w.Log().Lines().last().Text, QStringLiteral("Uninstall process aborted by user."));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));

  boxes->QueueAnswer(true);
  boxes->QueueAnswer(false);  // the list of items: No
  EXPECT_FALSE(w.Uninstall());
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));
}
