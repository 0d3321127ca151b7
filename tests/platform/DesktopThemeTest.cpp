// An offscreen program takes the desktop's colours as the windows do: KDE's, from its settings.
#include "platform/DesktopTheme.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(DesktopTheme, KdesColoursReachAnOffscreenProgram) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  ASSERT_TRUE(QDir().mkpath(config));
  QFile globals(config + QStringLiteral("/kdeglobals"));
  ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
  globals.write("[Colors:Button]\nBackgroundNormal=200,10,10\n[Colors:Window]\nBackgroundNormal=10,200,10\n");
  globals.close();
  // These variables make the session look like KDE's, and the empty platform theme keeps an
  // outside choice from deciding. They are scoped, so later tests get their own values back.
  TScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE"), full("KDE_FULL_SESSION", "true"), version("KDE_SESSION_VERSION", "5"),
      asked("QT_QPA_PLATFORMTHEME", QByteArray());
  // The palette belongs to the whole application, so it is kept here and put back at the end. The
  // check below proves the colour was not there before the adoption.
  const QPalette before = QGuiApplication::palette();
  ASSERT_NE(before.color(QPalette::Button), QColor(200, 10, 10));

  AdoptDesktopTheme();
  EXPECT_EQ(QGuiApplication::palette().color(QPalette::Button), QColor(200, 10, 10));
  EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(10, 200, 10));
  QGuiApplication::setPalette(before);
}
