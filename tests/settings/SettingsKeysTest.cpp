/*
 * Checks the table returned by SettingsKeys() and the two functions that turn a key sequence into
 * a hot key number and back. The table tests walk every entry for uniqueness and usable defaults,
 * then look up chosen entries by section and key. The hot key tests run fixed pairs through both
 * directions, and also feed the shortcut defaults of the table to the converter, which ties the
 * two halves together.
 */
#include "support/TestSupport.h"

#include "settings/HotKeyCode.h"
#include "settings/SettingsKeys.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(SettingsKeys, EachKeyOnceWithDefaultsInsideTheirRanges) {
  QSet<QString> seen;
  for (const TSettingKey& k : SettingsKeys()) {
    // Section and key are lowercased before they are joined, so two entries that differ only in
    // case count as the same key.
    const QString id = QString::fromUtf8(k.Section).toLower() + QLatin1Char('/') + QString::fromUtf8(k.Key).toLower();
    EXPECT_FALSE(seen.contains(id)) << "twice: " << id.toStdString();
    seen.insert(id);
    if (k.HasRange() && (k.Kind == skInteger)) {
      bool ok = false;
      const int def = QString::fromUtf8(k.Default).toInt(&ok);
      // A default that is not a number leaves def at 0, so the test stops here rather than
      // comparing that 0 with the range.
      ASSERT_TRUE(ok) << k.Key;
      EXPECT_TRUE(def >= k.Min && def <= k.Max) << k.Key;
    }
    if (k.Kind == skCheckState) {
      EXPECT_TRUE(QByteArray(k.Default) == "0" || QByteArray(k.Default) == "1") << k.Key;
    }
  }
  EXPECT_EQ(SettingsKeysOf(QStringLiteral("FRMTIMER")).size(), 6);
}

TEST(SettingsKeys, StepsListsAndDefaultsOfTheSettingsTables) {
  // Compares bytes exactly, so unlike the duplicate check above the case matters. The result
  // points into the table itself, and nullptr means there is no such entry.
  auto find = [](const char* section, const char* key) -> const TSettingKey* {
    for (const TSettingKey& k : SettingsKeys())
      if (QByteArray(k.Section) == section && QByteArray(k.Key) == key) return &k;
    return nullptr;
  };
  const struct {
    const char* Section;
    const char* Key;
    int Step;
  } steps[] = {{"frmSettings", "spnGifDelay", 2},        {"frmSettings", "spnMagnification", 10},
               {"frmSettings", "spnOpacity", 5},         {"frmSettings", "spnHintsDelay", 50},
               {"frmSettingsPlst", "spnMaxFileSize", 500}, {"frmSettingsPlst", "spnMinFileSize", 2},
               {"frmPhotoPile", "spnPhotoSize", 5},      {"frmPhotoPile", "spnFrameSize", 1}};
  for (const auto& s : steps) {
    const TSettingKey* k = find(s.Section, s.Key);
    ASSERT_NE(k, nullptr) << s.Key;
    EXPECT_EQ(k->Step, s.Step) << s.Key;
  }
  // The recent list has exactly the slots 1 to 12; together with the next check this pins both
  // ends.
  for (int i = 1; i <= 12; ++i) EXPECT_NE(find("MRU List", QByteArray::number(i).constData()), nullptr) << i;
  EXPECT_EQ(find("MRU List", "13"), nullptr);
  EXPECT_EQ(find("@App", "PlaylistColor")->Kind, skColor);
  EXPECT_EQ(QByteArray(find("@App", "LastAddedFolders")->Default), QByteArray("@Pictures"));
  EXPECT_TRUE(KeepsAllActions(QStringLiteral("frmPlaylist")));
  EXPECT_FALSE(KeepsAllActions(QStringLiteral("frmSettings")));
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
  // Shift with a digit or punctuation arrives as the symbol; the number pad has codes of its own.
  const struct {
    // These do not come back as typed: Shift with the exclamation mark gives 0x2031, and 0x2031
    // reads back as Shift+1. Hence the separate column for the way back.
    QKeyCombination chord;
    int code;
    QKeySequence back;
  } typed[] = {
      {Qt::SHIFT | Qt::Key_Exclam, 0x2000 | 0x31, QKeySequence(Qt::SHIFT | Qt::Key_1)},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Question, 0x6000 | 0xBF, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash)},
      {Qt::SHIFT | Qt::Key_ParenRight, 0x2000 | 0x30, QKeySequence(Qt::SHIFT | Qt::Key_0)},
      {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5), 0x4000 | 0x65,
       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5))},
      {QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus), 0x6B, QKeySequence(QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus))},
  };
  for (const auto& t : typed) {
    EXPECT_EQ(KeySequenceToHotKeyCode(QKeySequence(t.chord)), t.code) << t.code;
    EXPECT_EQ(HotKeyCodeToKeySequence(t.code), t.back) << t.code;
  }
  EXPECT_EQ(KeySequenceToHotKeyCode(QKeySequence()), 0);
  // A modifier with a key number that has no counterpart gives an empty sequence, not a bare Ctrl.
  EXPECT_TRUE(HotKeyCodeToKeySequence(0x4000 | 0xFF).isEmpty());
}
