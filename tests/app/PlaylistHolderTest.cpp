// The running program's playlist against a file other processes change meanwhile.
#include "app/core/acPlaylistHolder.h"
#include "common/ccAppData.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
QStringList Items(const QString& file, int* cursor = nullptr) {
  TWallpaperListIO list;
  list.RememberAsLast = false;
  int c = 0;
  EXPECT_TRUE(list.Load(file, c));
  if (cursor) *cursor = c;
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << QFileInfo(list.Items(i)->LocalFile).fileName();
  return names;
}
}  // namespace

TEST(RunningPlaylist, ASaveKeepsWhatOthersAddedAndRemovedAndItsOwnCursor) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QStringList pictures;
  for (const char* name : {"a", "b", "c", "d"}) {
    QImage image(120, 100, QImage::Format_RGB32);  // as BMP above the small-file filter
    image.fill(qRgb(name[0], 10, 20));
    pictures << dir.Path(QString::fromLatin1(name) + QStringLiteral(".bmp"));
    ASSERT_TRUE(image.save(pictures.last()));
  }
  const QString file = dir.Path(QStringLiteral("shared.Korvex"));
  {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(file);
    for (int i = 0; i < 3; ++i) list.AppendFile(pictures[i]);
    ASSERT_EQ(list.Count(), 3);
    ASSERT_TRUE(list.Save(0));
  }
  TPlaylistHolder program;
  program.List.RememberAsLast = false;
  ASSERT_TRUE(program.Load(file));
  program.Playlist.SetCursorPosition(2);  // on c

  {  // another process: b goes, d comes
    TWallpaperListIO other;
    other.RememberAsLast = false;
    int cursor = 0;
    ASSERT_TRUE(other.Load(file, cursor));
    other.DeleteItem(1);
    other.AppendFile(pictures[3]);
    ASSERT_TRUE(other.Save(0));
  }
  ASSERT_TRUE(program.Save());
  int cursor = -1;
  EXPECT_EQ(Items(file, &cursor), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("c.bmp"), QStringLiteral("d.bmp")}));
  EXPECT_EQ(cursor, 1);  // still on c

  // Nothing changed outside since: the program's own removal stands.
  program.List.DeleteItem(0);
  ASSERT_TRUE(program.Save());
  EXPECT_EQ(Items(file), (QStringList{QStringLiteral("c.bmp"), QStringLiteral("d.bmp")}));
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(RunningPlaylist, AListFilledAnewIsSavedAsItIsNotMergedWithTheOldFile) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(dir.Path(QStringLiteral("folder")));
  QStringList pictures;
  for (const char* name : {"folder/kept", "gone"}) {
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    pictures << dir.Path(QString::fromLatin1(name) + QStringLiteral(".bmp"));
    ASSERT_TRUE(image.save(pictures.last()));
  }
  // The lock's playlist from an earlier run still lists a file that is not in the folder.
  const QString lockFile = dir.Path(QStringLiteral("LockOnFolder.Korvex"));
  {
    TWallpaperListIO old;
    old.RememberAsLast = false;
    old.NewPlaylist(lockFile);
    old.AppendFile(pictures[1]);
    ASSERT_TRUE(old.Save(0));
  }
  const QString before = dir.Path(QStringLiteral("before.Korvex"));
  {
    TWallpaperListIO list;
    list.RememberAsLast = false;
    list.NewPlaylist(before);
    ASSERT_TRUE(list.Save(0));
  }
  TPlaylistHolder program;  // the playlist open before the lock went on
  program.List.RememberAsLast = false;
  ASSERT_TRUE(program.Load(before));
  program.List.LockOnFolder(dir.Path(QStringLiteral("folder/")), lockFile);
  program.Detach();  // as the playlist window does after every load
  ASSERT_TRUE(program.Save());
  EXPECT_EQ(Items(lockFile), QStringList{QStringLiteral("kept.bmp")});
}
