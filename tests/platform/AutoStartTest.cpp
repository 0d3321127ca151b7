#include "platform/AutoStart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(AutoStart, WritesAndRemovesTheLoginEntry) {
  // Both quoting levels of the Exec key: the argument's (" ` $ \) and the string's (\, %).
  const QString program = QStringLiteral("/opt/My \"Korvex\" 100%$HOME\\x/korvex");
  const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart/korvex.desktop");
  ASSERT_TRUE(AutoStartWithWindows(program, true));
  EXPECT_TRUE(AutoStartIsOn(program));
  const QByteArray text = ReadWholeFile(entry);
  EXPECT_TRUE(text.contains(R"(
Exec="/opt/My \\"Korvex\\" 100%%\\$HOME\\\\x/korvex"
)")) << text.toStdString();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  // TryExec is a plain string: only its backslash is escaped.
  EXPECT_TRUE(text.contains(R"(
TryExec=/opt/My "Korvex" 100%$HOME\\x/korvex
)")) << text.toStdString();
  ASSERT_TRUE(AutoStartWithWindows(program, false));
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_TRUE(AutoStartWithWindows(program, false));  // already off is not a failure
}
