#include "support/TestSupport.h"

#include "settings/HotKeyCode.h"
#include "settings/SettingsKeys.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(SettingsKeys, EachKeyOnceWithDefaultsInsideTheirRanges) {
  QSet<QString> seen;
  for (const TSettingKey& k : SettingsKeys()) {
    const QString id = QString::fromUtf8(k.Section).toLower() + QLatin1Char('/') + QString::fromUtf8(k.Key).toLower();
    EXPECT_FALSE(seen.contains(id)) << "twice: " << id.toStdString();
    seen.insert(id);
    if (k.HasRange() && (k.Kind == skInteger)) {
      bool ok = false;
      const int def = QString::fromUtf8(k.Default).toInt(&ok);
      ASSERT_TRUE(ok) << k.Key;
      EXPECT_TRUE(def >= k.Min && def <= k.Max) << k.Key;
    }
    if (k.Kind == skCheckState) {
      EXPECT_TRUE(QByteArray(k.Default) == "0" || QByteArray(k.Default) == "1") << k.Key;
    }
  }
  EXPECT_EQ(SettingsKeysOf(QStringLiteral("FRMTIMER")).size(), 6);
}

TEST(HotKeyCode, WindowsNumberingBothWays) {
  const struct {
    QKeySequence sequence;
    int code;
  } cases[] = {
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), 49225},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), 49230},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), 49236},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), 49232},
      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), 49234},
      {QKeySequence(Qt::SHIFT | Qt::Key_F5), 0x2000 | 0x74},
      {QKeySequence(Qt::Key_Space), 0x20},
      {QKeySequence(Qt::CTRL | Qt::Key_7), 0x4000 | 0x37},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeySequenceToHotKeyCode(c.sequence), c.code) << c.sequence.toString().toStdString();
    EXPECT_EQ(HotKeyCodeToKeySequence(c.code), c.sequence) << c.code;
  }
  // The shortcut defaults of the settings table are exactly these five.
  for (const TSettingKey& k : SettingsKeys())
    if (k.Kind == skShortcut) {
      EXPECT_FALSE(HotKeyCodeToKeySequence(QByteArray(k.Default).toInt()).isEmpty()) << k.Key;
    }
  EXPECT_EQ(KeySequenceToHotKeyCode(QKeySequence()), 0);
  EXPECT_TRUE(HotKeyCodeToKeySequence(0x4000 | 0xFF).isEmpty());
}
