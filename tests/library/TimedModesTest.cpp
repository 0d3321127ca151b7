// The day/night and timed play modes choose by name: dark words by night, a time at the
// name's end by the clock.
#include "common/ccLog.h"
#include "common/ccNameTime.h"
#include "library/KxPlayList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

// The rows pin down the accepted form: once the last extension is gone, the final six characters
// must be a blank and then HH-MM, with the hour up to 23 and the minute up to 59. A one-digit hour
// needs a second blank in place of its missing digit, so "Wallpaper  7-05" passes while "Wallpaper
// 7-05" ends in "r 7-05".
TEST(NameTime, TheTimeAtTheEndOfAName) {
  const struct {
    const char* Name;
    int Hour;  // -1: no time
    int Minute;
  } cases[] = {
      {"Good morning 07-00.jpg", 7, 0},
      {"/pics/Wallpaper 23-59.jpg", 23, 59},
      {"Midnight 00-00.jpg", 0, 0},  // a time, not "none"
      {"Late 00-30.jpg", 0, 30},
      {"Wallpaper  7-05.jpg", 7, 5},
      {"Wallpaper 7-05.jpg", -1, 0},  // the six characters start with a letter
      {"Wallpaper_23-59.jpg", -1, 0},
      {"abc7-00.jpg", -1, 0},
      {"Evening 24-00.jpg", -1, 0},
      {"Evening 12-60.jpg", -1, 0},
      {"07-00.jpg", -1, 0},  // five characters
      {"My 20-15", 20, 15},  // no extension
      {"archive 08-30.tar.gz", -1, 0},  // only the last extension goes
      {"Dots.in.name 08-30.png", 8, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<QTime> t = ExtractTimeFromName(QString::fromUtf8(c.Name));
    // The marker is negative because 0 is a real hour; in such a row Minute is not looked at.
    if (c.Hour < 0) {
      EXPECT_FALSE(t.has_value());
    } else {
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ(*t, QTime(c.Hour, c.Minute));
    }
  }
}

namespace {
class TimedModes : public ::testing::Test {
protected:
  void SetUp() override {
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    LibraryEnv().DownloadFolder = Dir.Path(QStringLiteral("Downloads"));
    // The files that Add writes hold a few bytes of text, so no minimum size may apply.
    List.FileThreshSmall = 0;
    List.AcquireImageRes = false;
  }
  // Assigning a whole new environment also undoes what single tests override, such as Random and
  // DownloadLimits.
  void TearDown() override { LibraryEnv() = TLibraryEnv(); }
  void Add(const QStringList& names) {
    QStringList files;
    for (const QString& n : names) files << (n.startsWith(QLatin1String("http")) ? n : Dir.Write(n, "picture " + n.toUtf8()));
    List.AppendFiles(files, false);
  }
  QString NameOf(PWallpaper w) const { return w ? w->ItemNameShort() : QStringLiteral("(none)"); }
  bool Logged(const QString& text) const {
    for (const TLogLine& l : Log.Lines())
      if (l.Text.contains(text)) return true;
    return false;
  }
  TRichLog Log;
  TTestDir Dir;
  TWallpaperListIO List;
  // Built from List, so it must stay declared after it: members are constructed in declaration
  // order and destroyed in reverse.
  TPlayList Playlist{List};
};
}  // namespace

// The search starts after the cursor. From 1 the next light name is 2 and the next dark one is 3,
// although 1 itself is dark; from 3 it wraps past the light 0 to 1. "BLACKBIRD" shows that dark
// words match whatever their case.
TEST_F(TimedModes, DayAndNightTakeTheNextSuitableItemAndLeaveTheCursor) {
  Add({QStringLiteral("Beach at noon.jpg"), QStringLiteral("Sunset beach.jpg"), QStringLiteral("Meadow.jpg"), QStringLiteral("BLACKBIRD.png")});
  Playlist.SetCursorPosition(1);
  EXPECT_EQ(NameOf(Playlist.DayNightWallpaper(false)), QStringLiteral("Meadow.jpg"));
  EXPECT_EQ(NameOf(Playlist.DayNightWallpaper(true)), QStringLiteral("BLACKBIRD.png"));
  EXPECT_EQ(NameOf(Playlist.DayNightWallpaper(true)), QStringLiteral("BLACKBIRD.png"));  // same period, same choice
  EXPECT_EQ(Playlist.CursorPosition(), 1);
  Playlist.SetCursorPosition(3);
  EXPECT_EQ(NameOf(Playlist.DayNightWallpaper(true)), QStringLiteral("Sunset beach.jpg"));  // wraps
}

TEST_F(TimedModes, OnlyLightItemsAtNightChangeNothingAndSaySo) {
  Add({QStringLiteral("Beach at noon.jpg"), QStringLiteral("Meadow.jpg")});
  Playlist.SetCursorPosition(0);
  EXPECT_EQ(Playlist.DayNightWallpaper(true), nullptr);
  EXPECT_TRUE(Logged(QStringLiteral("No 'night' wallpapers found in playlist.")));
}

TEST_F(TimedModes, ShuffleFindsALoneDarkItemTheDrawsMiss) {
  QStringList names;
  for (int i = 0; i < 200; ++i) names << QStringLiteral("Day %1.jpg").arg(i);
  names[137] = QStringLiteral("Dusk 137.jpg");
  Add(names);
  List.Shuffle = true;
  // With the draws stuck on one item, position 137 can only be found by a search that does not
  // depend on Random.
  LibraryEnv().Random = [](quint32) { return 0u; };  // every draw lands on the same light item
  Playlist.SetCursorPosition(0);
  EXPECT_EQ(NameOf(Playlist.DayNightWallpaper(true)), QStringLiteral("Dusk 137.jpg"));
  EXPECT_FALSE(Logged(QStringLiteral("No 'night' wallpapers")));
}

TEST_F(TimedModes, TheClockPicksTheFirstNameOfItsHourAndMovesTheCursor) {
  Add({QStringLiteral("Sky.jpg"), QStringLiteral("A 09-00.jpg"), QStringLiteral("B 09-30.jpg"), QStringLiteral("Midnight 00-00.jpg"),
       QStringLiteral("Late 00-30.jpg"), QStringLiteral("Gone 14-00.jpg")});
  // Removed only after it was listed, so the record stays and the search has to notice that its
  // file is gone.
  ASSERT_TRUE(QFile::remove(Dir.Path(QStringLiteral("Gone 14-00.jpg"))));
  const struct {
    const char* At;
    bool IgnoreMinute;
    const char* Chosen;  // nullptr: none
  } cases[] = {
      {"09:00", true, "A 09-00.jpg"},  {"09:59", true, "A 09-00.jpg"},  {"09:30", false, "B 09-30.jpg"},
      {"09:15", false, nullptr},       {"00:05", true, "Midnight 00-00.jpg"}, {"00:30", false, "Late 00-30.jpg"},
      {"14:00", true, nullptr},  // its file is gone
      {"10:00", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.At);
    // When minutes are ignored the hour alone decides, so 09:59 takes "A 09-00", the first of the
    // two names for nine. Otherwise both must agree: 09:30 finds B and 09:15 finds nothing.
    List.IgnoreMinute = c.IgnoreMinute;
    // A hit moves the cursor, so each row has to start from the same place.
    Playlist.SetCursorPosition(0);
    PWallpaper w = Playlist.NextTimedWallpaper(QTime::fromString(QString::fromLatin1(c.At), QStringLiteral("HH:mm")));
    if (!c.Chosen) {
      EXPECT_EQ(w, nullptr);
      EXPECT_EQ(Playlist.CursorPosition(), 0);
      EXPECT_TRUE(Logged(QStringLiteral("Time could not be extracted from wallpaper's name.")));
    } else {
      EXPECT_EQ(NameOf(w), QString::fromLatin1(c.Chosen));
      EXPECT_EQ(Playlist.CurrentWallpaper(), w);
    }
  }
}

TEST_F(TimedModes, AnOnlineItemIsJudgedByItsAddressAndOnlyAMatchIsDownloaded) {
  TTestDir root;
  QByteArray picture(5000, '\0');
  for (int i = 0; i < picture.size(); ++i) picture[i] = char(i * 13);
  root.Write(QStringLiteral("Dawn 06-00.jpg"), picture);
  root.Write(QStringLiteral("Noon 12-00.jpg"), picture);
  THttpTestServer server(root.Path());
  LibraryEnv().DownloadLimits.TotalTimeoutMs = 1500;
  // The blank before the time arrives as %20, so the address must be decoded before its name can
  // match.
  Add({server.Url(QStringLiteral("/Noon%2012-00.jpg")), server.Url(QStringLiteral("/Dawn%2006-00.jpg"))});
  ASSERT_EQ(List.Count(), 2);
  int downloads = 0;
  // Counts fetches: judging the noon item must not cost one.
  List.OnBeforeDownload = [&downloads](PWallpaper) { ++downloads; };
  PWallpaper w = Playlist.NextTimedWallpaper(QTime(6, 20));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, List.Items(1));
  EXPECT_EQ(ReadWholeFile(w->LocalFile), picture);
  EXPECT_EQ(downloads, 1);
}
