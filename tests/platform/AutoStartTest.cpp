#include "platform/AutoStart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(AutoStart, WritesAndRemovesTheLoginEntry) {
  const QString program = QStringLiteral("/opt/My \"Korvex\"/korvex");
  const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart/korvex.desktop");
  ASSERT_TRUE(AutoStartWithWindows(program, true));
  EXPECT_TRUE(AutoStartIsOn(program));
  const QByteArray text = ReadWholeFile(entry);
  EXPECT_TRUE(text.contains("\nExec=\"/opt/My \\\"Korvex\\\"/korvex\"\n")) << text.toStdString();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  ASSERT_TRUE(AutoStartWithWindows(program, false));
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_TRUE(AutoStartWithWindows(program, false));  // already off is not a failure
}
