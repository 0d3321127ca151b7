// The minimal remote, clicked and dragged.
#include "app/TFrmRemote.h"
#include "common/ccAppData.h"
#include "settings/ZenloIniFile.h"
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// The remote gets pointers to the three actions. As fixture members they outlive each remote made
// in a test body.
class Remote : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
  TTestDir Dir;
  QAction Next, Start, Stop;
};

TEST_F(Remote, ABorderlessBarAboveEverythingWithTheMainCommands) {
  TFrmRemote remote(&Next, &Start, &Stop);
  const QStringList problems = CheckFormAgainstSettingsKeys(&remote);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(remote.windowTitle(), QStringLiteral("Korvex Remote Control"));
  EXPECT_TRUE(remote.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(remote.windowFlags() & Qt::WindowStaysOnTopHint);
  // 235 of 255 is about 0.92; the tolerance allows for rounding when the opacity is stored.
  EXPECT_NEAR(remote.windowOpacity(), 235 / 255.0, 0.01);
  remote.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&remote));

  // The spies listen to the actions themselves, so a count shows that a click reached the command
  // and not just the button.
  QSignalSpy next(&Next, &QAction::triggered), start(&Start, &QAction::triggered), stop(&Stop, &QAction::triggered);
  QSignalSpy restore(&remote, &TFrmRemote::RestoreRequested);
  for (const char* name : {"btnNext", "btnStart", "btnStop", "btnRestore"})
    QTest::mouseClick(remote.findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
  EXPECT_EQ(next.count(), 1);
  EXPECT_EQ(start.count(), 1);
  EXPECT_EQ(stop.count(), 1);
  EXPECT_EQ(restore.count(), 1);
  QTest::mouseDClick(remote.findChild<QLabel*>(QStringLiteral("lblLogo")), Qt::LeftButton);
  // One request from the restore button and one from the double click on the logo.
  EXPECT_EQ(restore.count(), 2);
}

TEST_F(Remote, DraggedByItsLogoItKeepsItsPlace) {
  QPoint moved;
  {
    TFrmRemote remote(&Next, &Start, &Stop);
    remote.move(100, 100);
    remote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remote));
    auto* logo = remote.findChild<QLabel*>(QStringLiteral("lblLogo"));
    const QPoint at = logo->rect().center();
    // Read back instead of assuming 100, 100, since the window may have been placed elsewhere. The
    // test compares distances only.
    const QPoint before = remote.pos();
    QTest::mousePress(logo, Qt::LeftButton, {}, at);
    // Built by hand to say that the left button is held during the move: no button changes, but
    // Left is down. The global position moves by the same 40 and 25 pixels as the local one.
    QMouseEvent drag(QEvent::MouseMove, QPointF(at + QPoint(40, 25)), logo->mapToGlobal(QPointF(at + QPoint(40, 25))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered before the call returns, so the window has moved by the time the button is
    // released.
    QApplication::sendEvent(logo, &drag);
    QTest::mouseRelease(logo, Qt::LeftButton, {}, at + QPoint(40, 25));
    moved = remote.pos();
    EXPECT_EQ(moved - before, QPoint(40, 25));
    remote.hide();
  }
  // Read once the remote is hidden and destroyed, when its place has to be in the settings. The
  // default of -1 stands for a missing key.
  TZenloIniFile ini(QStringLiteral("FrmRemote"));
  EXPECT_EQ(ini.Read(QStringLiteral("Left"), -1), moved.x());
  EXPECT_EQ(ini.Read(QStringLiteral("Top"), -1), moved.y());
  TFrmRemote again(&Next, &Start, &Stop);
  // Never shown: the constructor alone has to restore the stored place.
  EXPECT_EQ(again.pos(), moved);
}
}  // namespace
