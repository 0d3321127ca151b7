// The locked folder on real files, changed by real tools while the lock runs.
#include "library/KxFolderLock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Ties a real folder, a wallpaper list and the lock that keeps the two in step. Tests change the
// folder through Make or Shell, then let Shows run the event loop until the list has caught up.
class FolderLock : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(Folder));
    // The files made here are filled with one letter and are no pictures, so reading their
    // dimensions is switched off.
    List.AcquireImageRes = false;
    List.AcquireFileSize = false;
    // Make writes 200 bytes unless told otherwise and so passes this threshold, while the files of
    // 10 and 20 bytes used below fall under it.
    List.FileThreshSmall = 100;
    // Short waits keep the tests quick. Pauses further down are chosen against these values, so
    // raising them means raising those as well.
    Lock.SettleMs = 50;
    Lock.LinkWaitMs = 300;
  }
  QString Make(const QString& name, int bytes = 200) const {
    const QString path = Folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(WriteWholeFile(path, QByteArray(bytes, 'x')));
    return path;
  }
  // Gives paths relative to Folder, sorted, because the order in which files joined does not
  // matter. Duplicates are kept, so a file that joined twice makes the comparison fail.
  QStringList Names() const {
    QStringList names;
    const QString prefix = Folder + QLatin1Char('/');
    for (int i = 0; i < List.Count(); ++i) names << List.Items(i)->LocalFile.mid(prefix.size());
    names.sort();
    return names;
  }
  // The -e option ends the script at its first failing command and turns that into a failed step.
  // Waiting for the process does not run the test's event loop, so the list should be checked
  // through Shows afterwards.
  bool Shell(const QString& script) const {
    QProcess sh;
    sh.setWorkingDirectory(Folder);
    sh.start(QStringLiteral("bash"), {QStringLiteral("-ec"), script});
    return sh.waitForFinished(20000) && sh.exitCode() == 0;
  }
  // The condition is tested once before any waiting, so with ms at 0 this asks about the present
  // moment instead of giving the list time to catch up.
  bool Shows(const QStringList& expected, int ms = 5000) {
    QStringList want = expected;
    want.sort();
    return QTest::qWaitFor([&] { return Names() == want; }, ms);
  }

  // The order of these members matters: Folder is built from Dir, and Lock refers to List.
  // Destruction runs backwards, so the lock ends before the list and the directory it works on.
  TTestDir Dir;
  QString Folder = Dir.Path(QStringLiteral("pics"));
  TWallpaperListIO List;
  TFolderLock Lock{List};
};
}  // namespace

TEST_F(FolderLock, ChangesMadeByToolsReachTheList) {
  Make(QStringLiteral("a.jpg"));
  Make(QStringLiteral("sub/b.jpg"));
  Make(QStringLiteral("tiny.jpg"), 10);  // under the size threshold
  ASSERT_TRUE(Lock.Start(Folder, Dir.Path(QStringLiteral("Lock.Korvex"))));
  // Checked without waiting: Start has to have filled the list by the time it returns.
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "sub/b.jpg"}));

  // One change to the folder and the complete list expected after it. The steps build on each
  // other, so adding, removing or moving a row changes what the later rows must expect.
  struct TStep {
    const char* What;
    const char* Script;
    QStringList Expected;
  };
  // Lies beside the watched folder in the same temporary directory, so mv is a plain rename. The
  // file or folder leaves or enters as a whole, without being written again.
  const QString outside = Dir.Path(QStringLiteral("outside"));
  QDir().mkpath(outside);
  const TStep steps[] = {
      {"copied in", "cp a.jpg c.jpg", {"a.jpg", "c.jpg", "sub/b.jpg"}},
      {"same name but for case", "cp a.jpg A.jpg", {"A.jpg", "a.jpg", "c.jpg", "sub/b.jpg"}},
      {"renamed within", "mv c.jpg d.jpg", {"A.jpg", "a.jpg", "d.jpg", "sub/b.jpg"}},
      {"moved out", "mv A.jpg ../outside/", {"a.jpg", "d.jpg", "sub/b.jpg"}},
      {"moved in", "mv ../outside/A.jpg e.jpg", {"a.jpg", "d.jpg", "e.jpg", "sub/b.jpg"}},
      {"deleted", "rm d.jpg", {"a.jpg", "e.jpg", "sub/b.jpg"}},
      {"into an existing subfolder", "cp a.jpg sub/f.jpg", {"a.jpg", "e.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a new subfolder with a file", "mkdir -p new/deep && cp a.jpg new/deep/g.jpg",
       {"a.jpg", "e.jpg", "new/deep/g.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a small file", "head -c 20 a.jpg > small.jpg", {"a.jpg", "e.jpg", "new/deep/g.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a hard link, never written", "ln a.jpg h.jpg", {"a.jpg", "e.jpg", "h.jpg", "new/deep/g.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a subfolder moved out", "mv new ../outside/", {"a.jpg", "e.jpg", "h.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a subfolder with files moved in", "mv ../outside/new back", {"a.jpg", "back/deep/g.jpg", "e.jpg", "h.jpg", "sub/b.jpg", "sub/f.jpg"}},
      {"a subfolder deleted", "rm -r sub", {"a.jpg", "back/deep/g.jpg", "e.jpg", "h.jpg"}},
      {"not a picture", "cp a.jpg notes.txt", {"a.jpg", "back/deep/g.jpg", "e.jpg", "h.jpg"}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    ASSERT_TRUE(Shell(QString::fromLatin1(step.Script)));
    EXPECT_TRUE(Shows(step.Expected)) << Names().join(QLatin1Char(' ')).toStdString();
  }
  // Nothing turns up twice once things are quiet.
  QTest::qWait(500);
  EXPECT_TRUE(Shows(steps[std::size(steps) - 1].Expected, 0));
  EXPECT_TRUE(Lock.Running());
}

TEST_F(FolderLock, AFileWrittenInHalvesJoinsOnceAndWhole) {
  ASSERT_TRUE(Lock.Start(Folder, Dir.Path(QStringLiteral("Lock.Korvex"))));
  const QString path = Folder + QStringLiteral("/slow.jpg");
  const QByteArray whole(4000, 'y');
  // Stays at -1 until the file joins, so a file that never joined cannot pass for one that joined
  // at some size.
  qint64 sizeWhenJoined = -1;
  int joins = 0;
  QObject::connect(&Lock, &TFolderLock::Applied, [&](int added, int) {
    // The signal also reports changes that added nothing; those are not joins.
    if (added == 0) return;
    ++joins;
    sizeWhenJoined = QFileInfo(path).size();
  });
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(whole.left(2000)), 2000);
  // Puts the first half into the file while the handle stays open. The lock can see a file of 2000
  // bytes, well over the threshold, and still has to hold it back until it is closed.
  ASSERT_TRUE(f.flush());
  QTest::qWait(2000);  // longer than a link waits
  EXPECT_EQ(List.Count(), 0);
  ASSERT_EQ(f.write(whole.mid(2000)), 2000);
  f.close();
  ASSERT_TRUE(Shows({"slow.jpg"}));
  // Leaves time for a wrong second join to turn up before the count is checked.
  QTest::qWait(300);
  EXPECT_EQ(joins, 1);
  EXPECT_EQ(sizeWhenJoined, whole.size());
}

TEST_F(FolderLock, DeletingTheFolderEndsTheLock) {
  Make(QStringLiteral("a.jpg"));
  Make(QStringLiteral("sub/b.jpg"));
  ASSERT_TRUE(Lock.Start(Folder, Dir.Path(QStringLiteral("Lock.Korvex"))));
  QSignalSpy stopped(&Lock, &TFolderLock::Stopped);
  ASSERT_TRUE(QDir(Folder).removeRecursively());
  // The signal may have come before wait began, in which case wait times out with false; the count
  // covers that.
  ASSERT_TRUE(stopped.wait(5000) || stopped.count() == 1);
  EXPECT_TRUE(stopped.first().first().toString().startsWith(QStringLiteral("Folder does not exist:")));
  EXPECT_FALSE(Lock.Running());
  EXPECT_EQ(List.Count(), 0);  // the files went first, and their removal was applied
}

TEST_F(FolderLock, LostEventsAreFoundByARescanAndTheLockStaysOn) {
  Make(QStringLiteral("old.jpg"));
  Make(QStringLiteral("gone.jpg"));
  ASSERT_TRUE(Lock.Start(Folder, Dir.Path(QStringLiteral("Lock.Korvex"))));
  // The limit differs between systems, so the number of files is worked out from it. With 16384,
  // 16384 / 3 + 200 gives 5661 files and 16983 events, more than the queue holds. An unreadable
  // limit becomes 0 and stops the test.
  const int queue = QString::fromLatin1(ReadWholeFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events")).trimmed()).toInt();
  ASSERT_GT(queue, 0);
  QSignalSpy overflow(&Lock.Watch(), &TDirectoryWatch::Overflow);
  // With the reader paused nothing drains the kernel's queue, so it has to overflow.
  Lock.Watch().PauseReaderForTest(true);
  // Each new file makes three events (created, written, closed).
  const int files = queue / 3 + 200;
  QStringList expected{"old.jpg"};
  for (int i = 0; i < files; ++i) expected << QStringLiteral("n%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
  // Starts at 1 because the first entry, old.jpg, is there already.
  for (int i = 1; i < expected.size(); ++i) Make(expected[i]);
  // Removed when the queue is already full, so its event is lost as well. The name can leave the
  // list only if the rescan also looks for files that have gone.
  ASSERT_TRUE(QFile::remove(Folder + QStringLiteral("/gone.jpg")));
  Lock.Watch().PauseReaderForTest(false);
  EXPECT_TRUE(Shows(expected, 30000)) << List.Count();
  EXPECT_GE(overflow.count(), 1);
  EXPECT_TRUE(Lock.Running());
}

TEST_F(FolderLock, RefusesWhatItCannotWatch) {
  // The third path exists but is a file, and it must be refused with the same reason as a missing
  // folder.
  const struct {
    QString Path;
    QString Reason;
  } cases[] = {
      {QString(), QStringLiteral("Folder does not exist:")},
      {Dir.Path(QStringLiteral("missing")), QStringLiteral("Folder does not exist:")},
      {Make(QStringLiteral("a.jpg")), QStringLiteral("Folder does not exist:")},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(Lock.Start(c.Path, Dir.Path(QStringLiteral("Lock.Korvex")), &why)) << c.Path.toStdString();
    EXPECT_TRUE(why.startsWith(c.Reason)) << why.toStdString();
    EXPECT_FALSE(Lock.Running());
  }
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(FolderLock, LinkedFoldersAreFollowedButNeverBackUpOrIntoTheSystem) {
  Make(QStringLiteral("a.jpg"));
  const QString elsewhere = Dir.Path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(WriteWholeFile(elsewhere + QStringLiteral("/far.jpg"), QByteArray(200, 'x')));
  ASSERT_TRUE(WriteWholeFile(Dir.Path(QStringLiteral("beside.jpg")), QByteArray(200, 'x')));
  // Here self and up would lead back into the tree, and root and proc into the system. Following
  // up would also list beside.jpg, which is why that file was made.
  ASSERT_TRUE(Shell(QStringLiteral("ln -s / root && ln -s . self && ln -s .. up && ln -s /proc/self/fdinfo proc && ln -s ") +
                    elsewhere + QStringLiteral(" linked")));
  ASSERT_TRUE(Lock.Start(Folder, Dir.Path(QStringLiteral("Lock.Korvex"))));
  // A file behind a link is listed under the link's path inside the folder, not under the path of
  // its target.
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "linked/far.jpg"}));
  // The linked folder is watched too; the folders it must not follow are not.
  ASSERT_TRUE(Shell(QStringLiteral("cp a.jpg ../elsewhere/near.jpg && cp a.jpg ../beside2.jpg")));
  EXPECT_TRUE(Shows({"a.jpg", "linked/far.jpg", "linked/near.jpg"})) << Names().join(QLatin1Char(' ')).toStdString();
  // The wanted file has arrived by now; this pause gives beside2.jpg the chance to appear wrongly
  // before the list is compared again.
  QTest::qWait(300);
  EXPECT_TRUE(Shows({"a.jpg", "linked/far.jpg", "linked/near.jpg"}, 0)) << Names().join(QLatin1Char(' ')).toStdString();
}
