// "Copy all" on a real X server: another program (xclip) reads what it put on the clipboard.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "info/ui/TfrmAboutKx.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

// Runs only where Qt sits on xcb and xclip is on the path, because the point is what a second
// process receives, which reading QClipboard in this process would not prove.
TEST(InfoClipboard, AnotherProgramReadsTheReportAndTheSettingsSavedNow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "skipped: no X server";
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "skipped: xclip not installed";
  TTestDir home;
  // Set before the first path is asked for, so that the folders and the ini file worked out below
  // belong to the temporary directory.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.Path()));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  SetStartupInProgress(false);
  QDir().mkpath(DataFolder());
  // SaveSettings below overwrites this value with "this run", so the copied text shows whether the
  // file was read after the save or before it.
  TIniFile(IniFilePath()).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Changed"), QStringLiteral("before"));
  TIniFile(IniFilePath()).WriteString(QStringLiteral("frmSmtpSettings"), QStringLiteral("edtPsw"), QStringLiteral("scrambled"));
  TInfoWindowHost host;
  host.InternalPath = [] { return QStringLiteral("/tmp/"); };
  host.ScreenReport = [] { return QStringLiteral(" [SCREEN]"); };
  host.PanelText = [] { return QString(); };
  host.SaveSettings = [] { TIniFile(IniFilePath()).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Changed"), QStringLiteral("this run")); };
  host.FullLayout = [] { return true; };
  TfrmAboutKx w(host);
  w.ShowPage(QStringLiteral("tabSysInfo"));  // the report is made for the page
  ASSERT_TRUE(w.CopyAll());

  // We own the selection: our event loop must answer xclip while it asks.
  QProcess xclip;
  // A blocking waitForFinished here would stop the event loop that has to hand over the selection.
  // The loop below polls instead, and its 10 seconds keep a stuck xclip from hanging the run.
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  QElapsedTimer clock;
  clock.start();
  while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) QTest::qWait(20);
  const QString copied = QString::fromUtf8(xclip.readAllStandardOutput());
  // The heading divides the copy into report and settings. A missing heading gives -1 and a copy
  // without a report gives 0, so both fail the check.
  const qsizetype ini = copied.indexOf(QStringLiteral("INI FILE (from previous run!)"));
  ASSERT_GT(ini, 0) << copied.toStdString();
  EXPECT_TRUE(copied.left(ini).contains(QStringLiteral("Internal path:")));
  EXPECT_TRUE(copied.mid(ini).contains(QStringLiteral("Changed=this run")));
  EXPECT_FALSE(copied.contains(QStringLiteral("edtPsw")));
  qunsetenv("XDG_CONFIG_HOME");
}
