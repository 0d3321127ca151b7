/*
 * Pins down the rules behind the settings windows as plain function calls, with no window or
 * settings file involved. Each test runs a small table of inputs through one rule: cleaning
 * category lines, choosing the internal folder, correcting a short interval, and deciding what a
 * pressed hot key does. Optional results stay empty when there is nothing to change or no command
 * to run.
 */
#include "settings/SettingsRules.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Follows the offending line in the message, so the whole text is compared, line breaks included.
const QString kRejected = QStringLiteral("\r\nThe following characters cannot be used\r\n< >  : \"  /  \\  |  ?  *");

TEST(Categories, LinesAreCheckedAndCleaned) {
  // A colon or backslash is replaced by an underscore, while the other listed characters reject
  // the whole text. A line end after the last line adds no empty category, but an empty line in
  // between is refused.
  const struct {
    const char* Text;
    const char* Error;  // the line named in the message; nullptr when accepted
    QStringList Kept;
  } cases[] = {
      {"Cats\nDogs", nullptr, {"Cats", "Dogs"}},
      {"Cats\r\nDogs\r\n", nullptr, {"Cats", "Dogs"}},
      {"Holiday: 2024\nA\\B", nullptr, {"Holiday_ 2024", "A_B"}},
      {"", nullptr, {}},
      {"Cats\nWhy?\nDogs", "Why?", {}},
      {"Cats\n\nDogs", "", {}},
      {"a/b", "a/b", {}},
      {"say \"hi\"", "say \"hi\"", {}},
      {"x|y", "x|y", {}},
      {"*", "*", {}},
      {"<b>", "<b>", {}},
  };
  for (const auto& c : cases) {
    const TCategoriesCheck check = CheckCategories(QString::fromUtf8(c.Text));
    // Tests the pointer, not the text: an empty string here means that the rejected line was
    // itself empty.
    if (c.Error) {
      EXPECT_EQ(check.Error, QStringLiteral("Invalid characters in ") + QString::fromUtf8(c.Error) + kRejected) << c.Text;
      EXPECT_TRUE(check.Categories.isEmpty()) << c.Text;
    } else {
      EXPECT_TRUE(check.Error.isEmpty()) << c.Text << ": " << check.Error.toStdString();
      EXPECT_EQ(check.Categories, c.Kept) << c.Text;
    }
  }
}

TEST(InternalFolder, AnInvalidPathFallsBackToTheDataFolder) {
  const QString data = QStringLiteral("/home/u/.config/Korvex Wallpaper/");
  // An accepted path gains a closing slash only if it lacks one. Blank text or a forbidden
  // character gives the data folder unchanged.
  const struct {
    const char* Stored;
    QString Expected;
  } cases[] = {
      {"/srv/korvex", QStringLiteral("/srv/korvex/")},
      {"/srv/korvex/", QStringLiteral("/srv/korvex/")},
      {"", data},
      {"   ", data},
      {"/srv/what?", data},
      {"/srv/\"quoted\"", data},
      {"/srv/a|b", data},
  };
  for (const auto& c : cases) EXPECT_EQ(InternalFolderFrom(QString::fromUtf8(c.Stored), data), c.Expected) << c.Stored;
}

TEST(ChangeOnce, AnIntervalUnderFiveSecondsBecomesEight) {
  EXPECT_EQ(ChangeOnceInterval(true, 3), 8);
  EXPECT_EQ(ChangeOnceInterval(true, 4), 8);
  EXPECT_EQ(ChangeOnceInterval(true, 5), std::nullopt);
  EXPECT_EQ(ChangeOnceInterval(false, 3), std::nullopt);
}

TEST(HotKeyDispatch, TheFirstOfFourCommandsAndTheRestoreIndependently) {
  const int n = 49230, i = 49225, t = 49236, p = 49232, r = 49234;
  // Keys are listed as next, icons, taskbar, panic, restore, and the first four are tried in that
  // order. With {n, i, p, p, r}, code p therefore gives the taskbar command. Code 0 matches
  // nothing, even when every key is 0.
  const struct {
    int Code;
    THotKeySet Keys;
    std::optional<THotKeyId> Command;
    bool Restore;
  } cases[] = {
      {n, {n, i, t, p, r}, hkNextWall, false},
      {i, {n, i, t, p, r}, hkHideIcons, false},
      {t, {n, i, t, p, r}, hkTaskBar, false},
      {p, {n, i, t, p, r}, hkPanic, false},
      {r, {n, i, t, p, r}, std::nullopt, true},
      {n, {n, n, n, n, n}, hkNextWall, true},   // one key for all: next wallpaper wins, restore too
      {p, {n, i, p, p, r}, hkTaskBar, false},  // the taskbar comes before panic
      {n, {0, n, t, p, r}, hkHideIcons, false}, // a key switched off never matches
      {0, {0, 0, 0, 0, 0}, std::nullopt, false},
      {12345, {n, i, t, p, r}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const THotKeyDispatch d = DispatchHotKey(c.Code, c.Keys);
    EXPECT_EQ(d.Command, c.Command) << c.Code;
    EXPECT_EQ(d.Restore, c.Restore) << c.Code;
  }
}
}  // namespace
