/*
 * Runs the korvexctl program as a child process and judges it by exit code, output and the files
 * it leaves, over playlists, pictures, rendering, folder locks, power, sun times and overlays.
 * Each test works in a directory of its own and hands the command a settings folder inside it.
 * What one command stored is mostly checked by asking a second one, such as playlist info or list.
 * Several tests interfere on purpose: a save killed half-way, a lock left behind, a watched folder
 * removed.
 */
#include "support/TestSupport.h"

#include "common/ccFileLock.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QFile>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <vector>
#include <sys/stat.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// The common way to run the command: the offscreen platform spares it a display, home is its
// settings folder, and it gets 60 seconds. Tests that need another environment, or a process to
// talk to or kill, start it themselves.
TRun Korvexctl(const QStringList& args, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return RunProgram(QStringLiteral(KORVEXCTL), args, home, env, 60000);
}
}  // namespace

TEST(KorvexctlPlaylist, CreateAddInfoAndList) {
  TTestDir dir;
  QImage image(400, 300, QImage::Format_RGB32);
  // The uneven pattern compresses badly, which keeps the PNG above the size under which the
  // playlist refuses pictures as too small.
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) image.setPixel(x, y, qRgb(x & 255, (x * y) & 255, (y * 3) & 255));
  QDir().mkpath(dir.Path(QStringLiteral("pics/sub")));
  ASSERT_TRUE(image.save(dir.Path(QStringLiteral("pics/one.png"))));
  ASSERT_TRUE(image.save(dir.Path(QStringLiteral("pics/sub/two.png"))));
  const QString list = dir.Path(QStringLiteral("my list.Korvex"));
  const QString home = dir.Path(QStringLiteral("home"));

  // Two files from the folder, the second from its subfolder, and one address make the 3 items
  // expected below.
  TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, dir.Path(QStringLiteral("pics")),
                        QStringLiteral("https://example.org/a.jpg")},
                       home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("with 3 items")));

  // One path is in the playlist already and the other has an unsupported type, so there is nothing
  // left to add.
  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("add"), list, dir.Path(QStringLiteral("pics/one.png")),
                   dir.Path(QStringLiteral("notes.txt"))},
                  home);
  EXPECT_EQ(run.Code, 1) << "a duplicate and an unsupported file: nothing added";
  EXPECT_TRUE(run.Err.contains(QStringLiteral("File not supported: ")));
  EXPECT_TRUE(run.Err.contains(QStringLiteral("2 pictures were skipped: 1 not supported, 1 already in the playlist\n")))
      << run.Err.toStdString();

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
  ASSERT_EQ(run.Code, 0);
  // Still 3 items: the refused add has not changed the count.
  EXPECT_EQ(run.Out, QStringLiteral("Version: 12.37.00\nItems: 3\nCursor: 0\nShuffle: No\nMin played: 0\n"));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home);
  ASSERT_EQ(run.Code, 0);
  const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  // Items are numbered from 0 in the order they came in, the folder's pictures before the address,
  // which therefore stands third with the number 2.
  EXPECT_TRUE(lines[0].endsWith(dir.Path(QStringLiteral("pics/one.png"))));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2\tOnline file")));

  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), dir.Path(QStringLiteral("none.Korvex"))}, home);
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("no such playlist")));
  // A word that is no playlist command counts as wrong usage, exit 2, while the missing playlist
  // above is a failure at work, exit 1.
  run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("frobnicate"), list}, home);
  EXPECT_EQ(run.Code, 2);
}

// A named picture the admission rules refuse is told on stderr; with nothing added the exit is
// 1 and the playlist file stays as it was.
TEST(KorvexctlPlaylist, AddTellsWhatTheAdmissionRulesRefused) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  const QString list = dir.Path(QStringLiteral("list.Korvex"));
  const QString tiny = dir.Write(QStringLiteral("tiny.jpg"), "small");
  // 20000 bytes are above 15 KB, which is 15360, and the five bytes of the other file are below.
  // Neither holds a real picture, so admission goes by name and size here, not by decoding.
  const QString big = dir.Write(QStringLiteral("big.jpg"), QByteArray(20000, 'x'));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list}, home).Code, 0);
  const QByteArray empty = ReadWholeFile(list);
  const QString told = QStringLiteral("korvexctl: 1 picture was skipped: smaller than 15 KB (Settings > Playlist)\n");
  const struct {
    QStringList Paths;
    int Code;
    int Items;
  } adds[] = {{{tiny}, 1, 0}, {{tiny, big}, 0, 1}};
  for (const auto& a : adds) {
    SCOPED_TRACE(a.Paths.join(QLatin1Char(' ')).toStdString());
    const TRun run = Korvexctl(QStringList{QStringLiteral("playlist"), QStringLiteral("add"), list} + a.Paths, home);
    EXPECT_EQ(run.Code, a.Code) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(told)) << run.Err.toStdString();
    const TRun info = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
    EXPECT_TRUE(info.Out.contains(QStringLiteral("Items: %1\n").arg(a.Items))) << info.Out.toStdString();
    if (a.Code == 1) {
      // Compared byte for byte with the file as created, so even a rewrite with other contents but
      // no new item would show.
      EXPECT_EQ(ReadWholeFile(list), empty);
    }
  }
}

TEST(KorvexctlPlaylist, AFolderWithLinksBackUpAddsOnlyItsOwnPictures) {
  TTestDir dir;
  QImage image(400, 300, QImage::Format_RGB32);  // noise: above the small-file threshold
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) image.setPixel(x, y, qRgb(x & 255, (x * y) & 255, (y * 3) & 255));
  // Two pictures belong to the folder. The other two lie outside it and can be reached through the
  // links alone, so finding either means that a link was followed.
  for (const char* name : {"pics/one.png", "pics/sub/two.png", "home/at-home.png", "beside.png"}) {
    QDir().mkpath(QFileInfo(dir.Path(QString::fromLatin1(name))).path());
    ASSERT_TRUE(image.save(dir.Path(QString::fromLatin1(name))));
  }
  const QString home = dir.Path(QStringLiteral("home"));
  QProcess sh;
  sh.setWorkingDirectory(dir.Path(QStringLiteral("pics")));
  // Links to the whole file system, to the folder itself, to its parent from two depths, into
  // /proc and to the home folder. Following them would loop or take in foreign files. With -e the
  // shell stops at the first failing ln, so exit 0 means that all of them exist.
  sh.start(QStringLiteral("bash"), {QStringLiteral("-ec"), QStringLiteral("ln -s / root; ln -s . self; ln -s .. up; ln -s ../.. sub/back; "
                                                                          "ln -s /proc/self/fdinfo proc; ln -s ") + home +
                                                               QStringLiteral(" home")});
  ASSERT_TRUE(sh.waitForFinished(10000) && sh.exitCode() == 0);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  const QString list = dir.Path(QStringLiteral("links.Korvex"));
  const TRun run = RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), list, dir.Path(QStringLiteral("pics"))},
                              home, env, 60000);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // one.png and sub/two.png, each once: not at-home.png or beside.png, and no second copy by way
  // of self, up or back.
  EXPECT_TRUE(run.Out.contains(QStringLiteral("with 2 items"))) << run.Out.toStdString();
  const TRun listed = Korvexctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home);
  const QStringList lines = listed.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << listed.Out.toStdString();
  EXPECT_TRUE(lines[0].endsWith(dir.Path(QStringLiteral("pics/one.png"))));
  EXPECT_TRUE(lines[1].endsWith(dir.Path(QStringLiteral("pics/sub/two.png"))));
}

namespace {
// The number of a process that has just ended.
qint64 DeadPid() {
  // The child leaves through _exit, so none of the test program's cleanup runs twice. Waiting for
  // it clears its entry from the process table; until then the number would still count as
  // existing.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

QStringList SavingFiles(const QString& folder) {
  // The names begin with a dot, so without the Hidden flag the list would be empty. Sorting lets
  // two lists be compared directly.
  QStringList names = QDir(folder).entryList({QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}
}  // namespace

TEST(KorvexctlPlaylist, SavesKilledHalfWayLeaveNothingForTheNextSave) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  const QString folder = dir.Path(QStringLiteral("lists"));
  const QString list = folder + QStringLiteral("/big.Korvex");
  QStringList args{QStringLiteral("playlist"), QStringLiteral("create"), list};
  // Thousands of items make the file large, so that writing it lasts long enough to be
  // interrupted.
  for (int i = 0; i < 4000; ++i) args << QStringLiteral("https://example.org/photo%1.jpg").arg(i);
  ASSERT_EQ(Korvexctl(args, home).Code, 0);

  // Killed the moment its temporary copy appears, before it can be finished.
  const int watch = inotify_init1(IN_CLOEXEC);
  // The watch has to stand before the command starts, or the creation of its temporary file could
  // be missed.
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
  // A kill can come too late, when the copy has already taken the playlist's place. Up to five
  // tries are made, ending as soon as one leaves a temporary file behind.
  for (int attempt = 0; attempt < 5 && SavingFiles(folder).isEmpty(); ++attempt) {
    QProcess add;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    add.setProcessEnvironment(env);
    add.start(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("add"), list, QStringLiteral("https://example.org/k%1.jpg").arg(attempt)});
    ASSERT_TRUE(add.waitForStarted());
    // The buffer is read through a pointer to inotify_event, so it needs that type's alignment.
    alignas(inotify_event) char buffer[4096];
    // Other files created in the folder report themselves here too and are passed over until a
    // name with ".saving-" comes. After a minute of silence the loop gives up, and the process is
    // killed all the same.
    for (bool seen = false; !seen;) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) break;
      const ssize_t len = ::read(watch, buffer, sizeof buffer);
      // One read can bring several events. Each is a fixed header followed by len bytes of name,
      // so the step to the next is the sum of both. A failed read gives -1 and the loop does not
      // run.
      for (const char* at = buffer; at < buffer + len;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + ev->len;
        if (ev->len && QByteArray(ev->name).contains(".saving-")) seen = true;
      }
    }
    ::kill(pid_t(add.processId()), SIGKILL);
    // Collects the killed process, so that its number no longer stands for a process when the next
    // save looks at the leftovers.
    add.waitForFinished();
  }
  ::close(watch);
  ASSERT_FALSE(SavingFiles(folder).isEmpty()) << "no save was caught half-way";

  // Beside it: one that a live process is writing, one held by a lock (a writer on another
  // machine), an old and a recent one without a process number, another playlist's.
  const qint64 dead = DeadPid();
  // Carries the test's own process number, which is certainly alive while the next command runs.
  const QString live = QStringLiteral(".big.Korvex.saving-%1-live").arg(::getpid());
  // The number says dead, the lock says in use: the lock has to win, as a number from another
  // machine means nothing on this one.
  const QString locked = QStringLiteral(".big.Korvex.saving-%1-locked").arg(dead);
  const QString oldUntagged = QStringLiteral(".big.Korvex.saving-OLDONE");
  const QString newUntagged = QStringLiteral(".big.Korvex.saving-NEWONE");
  // Its writer is dead as well, but it belongs to another playlist, so saving big.Korvex must
  // leave it alone.
  const QString other = QStringLiteral(".other.Korvex.saving-%1-x").arg(dead);
  // The last name, tagged with the dead process and not locked, is meant to disappear, as is
  // OLDONE once its time has been set back.
  for (const QString& name : {live, locked, oldUntagged, newUntagged, other, QStringLiteral(".big.Korvex.saving-%1-dead").arg(dead)})
    ASSERT_TRUE(WriteWholeFile(folder + QLatin1Char('/') + name, "partial"));
  QFile old(folder + QLatin1Char('/') + oldUntagged);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // An hour old: without a process number, age is what separates an abandoned copy from one being
  // written. NEWONE keeps its fresh time and stays.
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  old.close();
  // flock works on a descriptor opened for reading. The lock lasts until the descriptor is closed,
  // which comes after the command has finished.
  const int held = ::open(QFile::encodeName(folder + QLatin1Char('/') + locked).constData(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("add"), list, QStringLiteral("https://example.org/last.jpg")}, home);
  ::close(held);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // Four of the six files made above remain; the dead one, OLDONE and the copy left by the kill
  // are gone.
  QStringList kept{live, locked, newUntagged, other};
  kept.sort();
  EXPECT_EQ(SavingFiles(folder), kept);
  const TRun info = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
  // The 4000 items of the creation and last.jpg. The interrupted save has added nothing and
  // damaged nothing.
  EXPECT_TRUE(info.Out.contains(QStringLiteral("Items: 4001\n"))) << info.Out.toStdString();
}

TEST(KorvexctlRender, AnOnlinePictureWithALongNameIsKeptAndAFailedDownloadIsNamed) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  TTestDir site;
  // 83 three-byte characters: a name the server can keep, too long with our prefix.
  const QString base = QString(83, QChar(0x65E5));
  const QString folder = QString(30, QLatin1Char('d'));
  QImage image(200, 150, QImage::Format_RGB32);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (x * y) & 255, (y * 5) & 255));
  QDir().mkpath(site.Path(folder));
  ASSERT_TRUE(image.save(site.Path(folder + QLatin1Char('/') + base + QStringLiteral(".jpg"))));
  THttpTestServer server(site.Path());
  const QString url = server.Url(QLatin1Char('/') + folder + QLatin1Char('/') + base + QStringLiteral(".jpg"));
  ASSERT_GE(url.toUtf8().size(), 300);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("DISPLAY"));
  // The monitor is given as text, one of 640x480, so the result does not depend on a real screen.
  auto render = [&](const QString& list) {
    return RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("render"), list, QStringLiteral("--screens"), QStringLiteral("640x480+0+0"),
                                                  QStringLiteral("--out"), dir.Path(QStringLiteral("out.bmp"))},
                      home, env, 60000);
  };
  const QString list = dir.Path(QStringLiteral("online.Korvex"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, url}, home).Code, 0);
  TRun run = render(list);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  QStringList copies;
  // Searches all of the settings folder, so the test does not depend on where below it the copies
  // are kept.
  for (QDirIterator it(home, {QStringLiteral("127.0.0.1_*")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) copies << it.next();
  ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
  const QByteArray name = QFile::encodeName(QFileInfo(copies[0]).fileName());
  EXPECT_LE(name.size(), 200);
  // A cut inside a three-byte character would turn into a replacement sign on decoding, and
  // encoding it again would give other bytes.
  EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name);  // whole characters only
  // The 10 bytes of the prefix and 50 characters of 3 bytes are 160, so this much fits under the
  // limit of 200 along with the ending.
  EXPECT_TRUE(QString::fromUtf8(name).startsWith(QStringLiteral("127.0.0.1_") + base.left(50))) << name.constData();
  EXPECT_TRUE(name.endsWith(".jpg"));
  // The copy is found again: the next use needs no server.
  QFile::remove(site.Path(folder + QLatin1Char('/') + base + QStringLiteral(".jpg")));
  // The server still runs but no longer has the picture, so a second download would fail; exit 0
  // shows that the shortened name was worked out the same way again.
  run = render(list);
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();

  const QString missing = server.Url(QStringLiteral("/missing.jpg"));
  const QString broken = dir.Path(QStringLiteral("broken.Korvex"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), broken, missing}, home).Code, 0);
  // The playlist's one picture cannot be had, so the command fails, and it names the full address
  // along with the server's answer.
  run = render(broken);
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("cannot download ") + missing + QStringLiteral(" (the server answered 404)"))) << run.Err.toStdString();
}

TEST(KorvexctlPlaylist, PropertiesAreShownAndChangedAllOrNone) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  const QString list = dir.Path(QStringLiteral("p.Korvex"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, QStringLiteral("https://example.org/a.jpg"),
                       QStringLiteral("https://example.org/b.jpg")},
                      home)
                .Code,
            0);
  // Adds its arguments to "playlist props" for this list. With an item alone the command shows the
  // properties; with Name=value pairs it changes them.
  auto props = [&](QStringList more) {
    return Korvexctl(QStringList{QStringLiteral("playlist"), QStringLiteral("props"), list} + more, home);
  };
  // Items count from 0, so this is the second one, b.jpg. It still inherits and shows the global
  // values.
  TRun run = props({QStringLiteral("1")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Saturation=255\n")));
  EXPECT_TRUE(run.Out.endsWith(QStringLiteral("InheritProp=1\n"))) << run.Out.toStdString();

  // The global set first; then the item leaves it, starting from it.
  ASSERT_EQ(props({QStringLiteral("default"), QStringLiteral("Flip=1")}).Code, 0);
  // Flip is not among the changes, yet it reads 1 afterwards: the item takes over the global
  // values when it stops inheriting, and the given ones are laid over them. -128 is the lowest
  // Darkness allowed.
  run = props({QStringLiteral("1"), QStringLiteral("InheritProp=0"), QStringLiteral("Darkness=-128"), QStringLiteral("ZoomType=3")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  run = props({QStringLiteral("1")});
  for (const char* line : {"Flip=1\n", "Darkness=-128\n", "ZoomType=3\n", "InheritProp=0\n"})
    EXPECT_TRUE(run.Out.contains(QLatin1String(line))) << line << run.Out.toStdString();
  // The change has stayed with item 1; its neighbour inherits as before.
  EXPECT_TRUE(props({QStringLiteral("0")}).Out.contains(QStringLiteral("InheritProp=1")));

  // Refusals leave the file as it was, byte for byte.
  const QByteArray before = ReadWholeFile(list);
  // The first case pairs a valid Flip=0 with a Darkness one above the limit, which shows that the
  // valid half is not written either. Item 2 is one past the last of the two.
  const struct {
    QStringList Args;
    const char* Says;
  } refused[] = {{{QStringLiteral("1"), QStringLiteral("Flip=0"), QStringLiteral("Darkness=128")}, "Darkness goes from -128 to 127"},
                 {{QStringLiteral("1"), QStringLiteral("Colour=3")}, "unknown property: Colour"},
                 {{QStringLiteral("2")}, "no item 2"},
                 {{QStringLiteral("x")}, "no item x"},
                 {{QStringLiteral("default"), QStringLiteral("InheritProp=0")}, "inherit from nothing"}};
  for (const auto& r : refused) {
    run = props(r.Args);
    EXPECT_NE(run.Code, 0) << r.Says;
    EXPECT_TRUE(run.Err.contains(QLatin1String(r.Says))) << run.Err.toStdString();
    EXPECT_EQ(ReadWholeFile(list), before) << r.Says;
  }
}

TEST(KorvexctlImage, InfoAndThumb) {
  TTestDir dir;
  QString output;
  ASSERT_TRUE(RunPython({SourcePath(QStringLiteral("tests/fixtures/make_images.py")), dir.Path(QStringLiteral("fx")),
                         QStringLiteral("anim.gif"), QStringLiteral("big4000.jpg")},
                        &output))
      << output.toStdString();
  const QString home = dir.Path(QStringLiteral("home"));
  TRun run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/orient6.jpg"))}, home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // The header gives the stored size. The picture is to be turned by a quarter, so width and
  // height change places once it is decoded.
  EXPECT_EQ(run.Out, QStringLiteral("Format: 4 JPEG\nHeader resolution: 64x48\nDecoded: 48x64\nFrames: 1\n"));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/anim.gif"))}, home);
  EXPECT_TRUE(run.Out.endsWith(QStringLiteral("Frames: 3\n")));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/notes.txt"))}, home);
  EXPECT_EQ(run.Code, 1);

  // The out folder is not made by the test, so the command has to create it.
  const QString thumb = dir.Path(QStringLiteral("out/thumb.jpg"));
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("thumb"), dir.Path(QStringLiteral("fx/big4000.jpg")),
                   QStringLiteral("--width"), QStringLiteral("192"), QStringLiteral("--out"), thumb},
                  home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // Width is all that is given, and the height follows the picture's 4:3 shape: 192 x 3 / 4 = 144.
  EXPECT_EQ(QImage(thumb).size(), QSize(192, 144));
  // Without --out there is nowhere to write, which is wrong usage, not a failed picture.
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("thumb"), dir.Path(QStringLiteral("fx/big4000.jpg"))}, home);
  EXPECT_EQ(run.Code, 2);

  // A decompression bomb is refused, not decoded.
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("info"), dir.Path(QStringLiteral("fx/bomb16k.jpg"))}, home);
  EXPECT_EQ(run.Code, 1);

  // One missing input fails on its own; the rest of the batch is made.
  run = Korvexctl({QStringLiteral("image"), QStringLiteral("thumbs"), dir.Path(QStringLiteral("batch")), QStringLiteral("--width"),
                   QStringLiteral("32"), dir.Path(QStringLiteral("fx/quarters.jpg")), dir.Path(QStringLiteral("fx/missing.jpg")),
                   dir.Path(QStringLiteral("fx/quarters.png"))},
                  home);
  // A single failure makes the whole exit code 1, so a script cannot take the number of files made
  // for success.
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Out.contains(QStringLiteral("1 failed"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Err.contains(QStringLiteral("missing.jpg"))) << run.Err.toStdString();
  EXPECT_EQ(QImage(dir.Path(QStringLiteral("batch/quarters.jpg"))).width(), 32);
}

TEST(KorvexctlPlaylist, LookingChangesNothingAndNamesCannotDriveTheTerminal) {
  TTestDir dir;
  QImage image(100, 100, QImage::Format_RGB32);  // 30 KB as a BMP: above the small-file filter
  image.fill(Qt::red);
  QDir().mkpath(dir.Path(QStringLiteral("pics")));
  // The file name carries the terminal sequence that clears the screen. Printed as it is, a
  // listing would wipe what the user sees.
  ASSERT_TRUE(image.save(dir.Path(QStringLiteral("pics/\x1b[2Jcleared.bmp")), "BMP"));
  const QString list = dir.Path(QStringLiteral("l.Korvex"));
  const QString home = dir.Path(QStringLiteral("home"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, dir.Path(QStringLiteral("pics"))}, home).Code, 0);
  TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home);
  ASSERT_EQ(run.Code, 0);
  EXPECT_FALSE(run.Out.contains(QChar(0x1b)));
  // The escape character appears as the four visible characters \x1b, so the name can still be
  // recognised.
  EXPECT_TRUE(run.Out.contains(QStringLiteral("\\x1b[2Jcleared.bmp"))) << run.Out.toStdString();
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home).Code, 0);
  // Nothing under the user's settings remembers the playlist: only the program opening it may.
  QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(ReadWholeFile(it.next()).contains("l.Korvex")) << it.filePath().toStdString();
}

TEST(KorvexctlRender, APictureThatCannotBeOpenedFailsAloneNotTheCommand) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  QImage image(320, 200, QImage::Format_RGB32);
  // Plain green, so a single pixel of the result tells whether the picture was read after all.
  image.fill(Qt::green);
  const QString picture = dir.Path(QStringLiteral("locked.bmp"));
  ASSERT_TRUE(image.save(picture));
  const QString list = dir.Path(QStringLiteral("l.Korvex"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list, picture}, home).Code, 0);
  // Nobody may read the picture. Root reads everything, so the command then runs without the
  // power to override permissions (still as root: the build tree may be in root's own home).
  ::chmod(QFile::encodeName(picture).constData(), 0);
  QStringList command{QStringLiteral(KORVEXCTL), QStringLiteral("render"), list, QStringLiteral("--screens"),
                      QStringLiteral("*320x200+0+0"), QStringLiteral("--out"), dir.Path(QStringLiteral("out.bmp"))};
  if (::geteuid() == 0)
    command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), QStringLiteral("--")} +
              command;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  // The argument list is taken by reference, so by the time start reads it, takeFirst has removed
  // the program's name from it.
  p.start(command.takeFirst(), command);
  ASSERT_TRUE(p.waitForFinished(60000));
  // The picture is lost but the rendering is not: the command writes its output and reports
  // success.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage out(dir.Path(QStringLiteral("out.bmp")));
  ASSERT_EQ(out.size(), QSize(320, 200));
  EXPECT_EQ(out.pixel(5, 5), qRgb(0, 0, 0));  // the "Cannot load wallpaper" picture, not green
}

TEST(KorvexctlPlaylist, ConcurrentChangesAreAllKeptAndADeadHolderBlocksNobody) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  const QString list = dir.Path(QStringLiteral("shared.Korvex"));
  ASSERT_EQ(Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), list}, home).Code, 0);
  // Twenty scripts add at the same time; each reads, adds and writes the whole file.
  std::vector<std::unique_ptr<QProcess>> runs;
  // All twenty are started before the first is waited for, so their work overlaps. Each adds
  // another address, so none can be dropped as a duplicate.
  for (int i = 0; i < 20; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("add"), list,
                                         QStringLiteral("https://example.org/photo%1.jpg").arg(i)});
    runs.push_back(std::move(p));
  }
  // Two minutes each, since a command may have to wait its turn for the lock behind the others.
  for (auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  TRun info = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
  // Had two commands read the same state and written one after the other, the later write would
  // have lost the earlier item and the count would be below 20.
  EXPECT_TRUE(info.Out.contains(QStringLiteral("Items: 20\n"))) << info.Out.toStdString();

  // A holder killed while it holds the lock leaves it behind; the next writer takes it over.
  const pid_t child = ::fork();
  if (child == 0) {
    // Uses the lock file that the command itself uses for this playlist. SIGKILL leaves no chance
    // for the destructor to run, so the file stays with a dead owner's number in it.
    QLockFile held(LockFileOf(list));
    held.lock();
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Makes sure that the child died from the signal; after an ordinary exit the lock would have
  // been given back and nothing would be tested.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(QFileInfo::exists(LockFileOf(list)));
  // (A lock still held would make the command give up with an error after its wait.)
  const TRun after = Korvexctl({QStringLiteral("playlist"), QStringLiteral("add"), list, QStringLiteral("https://example.org/late.jpg")}, home);
  EXPECT_EQ(after.Code, 0) << after.Err.toStdString();
  info = Korvexctl({QStringLiteral("playlist"), QStringLiteral("info"), list}, home);
  EXPECT_TRUE(info.Out.contains(QStringLiteral("Items: 21\n"))) << info.Out.toStdString();
  // A playlist in a folder that does not exist yet: the folder is made for it and its lock.
  const TRun fresh = Korvexctl({QStringLiteral("playlist"), QStringLiteral("create"), dir.Path(QStringLiteral("new/folder/n.Korvex"))}, home);
  EXPECT_EQ(fresh.Code, 0) << fresh.Err.toStdString();
}

namespace {
// The items of a playlist file by their names inside `folder`, sorted.
QStringList ItemsIn(const QString& list, const QString& folder, const QString& home) {
  // The path is the last tab-separated field of each line. Cutting the folder and one slash turns
  // ".../pics/sub/b.jpg" into "sub/b.jpg". Sorting removes the playlist's order from the
  // comparison.
  const TRun run = Korvexctl({QStringLiteral("playlist"), QStringLiteral("list"), list}, home);
  QStringList names;
  for (const QString& line : run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    names << line.section(QLatin1Char('\t'), -1).mid(folder.size() + 1);
  names.sort();
  return names;
}
}  // namespace

// Keeps one lock command running in the background, changes the folder with shell scripts and
// reads the playlist with separate commands, as another program would. It ends with the three ways
// out: stopped by a signal, folder removed, folder missing from the start.
TEST(KorvexctlLock, ThePlaylistFollowsTheFolderUntilStopped) {
  TTestDir dir;
  const QString folder = dir.Path(QStringLiteral("pics"));
  const QString list = dir.Path(QStringLiteral("locked.Korvex"));
  const QString home = dir.Path(QStringLiteral("home"));
  QDir().mkpath(folder + QStringLiteral("/sub"));
  // Runs a script inside the folder. With -e the first failing step ends it, so true means that
  // all steps were done.
  auto shell = [&](const QString& script) {
    QProcess sh;
    sh.setWorkingDirectory(folder);
    sh.start(QStringLiteral("bash"), {QStringLiteral("-ec"), script});
    return sh.waitForFinished(30000) && sh.exitCode() == 0;
  };
  // Random bytes above the 15 KB limit; the name and size are enough for the playlist to take
  // them.
  ASSERT_TRUE(shell(QStringLiteral("head -c 20000 /dev/urandom > a.jpg; head -c 20000 /dev/urandom > sub/b.jpg")));

  QProcess lock;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  lock.setProcessEnvironment(env);
  lock.start(QStringLiteral(KORVEXCTL), {QStringLiteral("lock"), folder, list});
  ASSERT_TRUE(lock.waitForReadyRead(30000)) << lock.readAllStandardError().toStdString();
  EXPECT_TRUE(lock.readAllStandardOutput().startsWith("Locked on"));
  // Read at once, without polling: by the time the command reports the lock, the playlist already
  // holds what was in the folder, subfolders included.
  EXPECT_EQ(ItemsIn(list, folder, home), (QStringList{"a.jpg", "sub/b.jpg"}));

  // A script busy in the folder while the lock runs.
  ASSERT_TRUE(shell(QStringLiteral("for i in $(seq 1 30); do cp a.jpg c$i.jpg; done; mv c1.jpg renamed.jpg; rm c2.jpg; "
                                   "mkdir new; cp a.jpg new/d.jpg; rm sub/b.jpg")));
  // c1 was renamed and c2 removed, so c3 to c30 remain, 28 names and these three, 31 in all.
  // sub/b.jpg is gone.
  QStringList expected{"a.jpg", "new/d.jpg", "renamed.jpg"};
  for (int i = 3; i <= 30; ++i) expected << QStringLiteral("c%1.jpg").arg(i);
  expected.sort();
  QStringList seen;
  // The changes are taken in some time after they happen, so the list is read up to 50 times with
  // pauses of 100 ms, ending at the first match.
  for (int i = 0; i < 50 && seen != expected; ++i) {
    QThread::msleep(100);
    seen = ItemsIn(list, folder, home);
  }
  EXPECT_EQ(seen, expected);

  // The last changes before a stop are saved too.
  ASSERT_TRUE(shell(QStringLiteral("cp a.jpg last.jpg")));
  // Long enough for news of the file to arrive, but the list is not polled this time, so whatever
  // is still unsaved has to be written by the stop itself.
  QThread::msleep(100);
  lock.terminate();
  ASSERT_TRUE(lock.waitForFinished(10000));
  // terminate() sends SIGTERM, which by default would kill the process and count as a crash. A
  // normal exit shows that the command catches it and finishes its work.
  EXPECT_EQ(lock.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(lock.exitCode(), 0) << lock.readAllStandardError().toStdString();
  expected << QStringLiteral("last.jpg");
  expected.sort();
  EXPECT_EQ(ItemsIn(list, folder, home), expected);

  // Started again, and the folder goes away: saved, told why, exit 1.
  lock.start(QStringLiteral(KORVEXCTL), {QStringLiteral("lock"), folder, list});
  // The first output tells that the folder is being followed; removed any earlier, it would test
  // the start and not the loss.
  ASSERT_TRUE(lock.waitForReadyRead(30000));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(lock.waitForFinished(10000));
  EXPECT_EQ(lock.exitCode(), 1);
  EXPECT_TRUE(lock.readAllStandardError().contains("Folder does not exist"));
  // The files went before the folder did, and the emptied list is on disk although the command
  // ended with an error.
  EXPECT_TRUE(ItemsIn(list, folder, home).isEmpty());

  const TRun missing = Korvexctl({QStringLiteral("lock"), folder, list}, home);
  EXPECT_EQ(missing.Code, 1);
  EXPECT_TRUE(missing.Err.contains(QStringLiteral("Folder does not exist")));
}

TEST(KorvexctlPower, StatusAndTheCountdownsQuestionFromASupplyFolder) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("config"));
  // Changing on batteries is forbidden, and the CPU limit of 101 percent cannot be reached, so the
  // supply alone decides the check however busy this computer is.
  dir.Write(QStringLiteral("config/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"),
            "[frmPower]\r\nchkBatteries=1\r\nspnMaxCPU=101\r\n");
  // Laid out as Linux shows supplies under /sys/class/power_supply, one folder each: here the
  // mains adapter is offline and a battery stands at 31 percent.
  dir.Write(QStringLiteral("battery/AC/type"), "Mains\n");
  dir.Write(QStringLiteral("battery/AC/online"), "0\n");
  dir.Write(QStringLiteral("battery/BAT0/type"), "Battery\n");
  dir.Write(QStringLiteral("battery/BAT0/capacity"), "31\n");
  dir.Write(QStringLiteral("mains/AC/type"), "Mains\n");
  dir.Write(QStringLiteral("mains/AC/online"), "1\n");
  const QString battery = dir.Path(QStringLiteral("battery")), mains = dir.Path(QStringLiteral("mains"));

  // The option replaces the computer's own supplies, so the test gives the same answer on a
  // laptop, a desktop or a server.
  TRun run = Korvexctl({QStringLiteral("power"), QStringLiteral("status"), QStringLiteral("--power-supply"), battery}, home);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3) << run.Out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Power status: Running on batteries!"));
  EXPECT_EQ(lines[1], QStringLiteral("Battery status: Battery left: 31%"));
  // The load differs from run to run, so just the beginning of the line is fixed.
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("CPU: "))) << lines[2].toStdString();

  run = Korvexctl({QStringLiteral("power"), QStringLiteral("check"), QStringLiteral("--power-supply"), battery}, home);
  // For check, exit 1 means "do not change the wallpaper now", and the reason goes to standard
  // error.
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("Wallpaper not changed because the computer is running on batteries.")))
      << run.Err.toStdString();
  run = Korvexctl({QStringLiteral("power"), QStringLiteral("check"), QStringLiteral("--power-supply"), mains}, home);
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();  // limit 101: never too busy
  // An option without its value and an unknown option are both wrong usage.
  EXPECT_EQ(Korvexctl({QStringLiteral("power"), QStringLiteral("status"), QStringLiteral("--power-supply")}, home).Code, 2);
  EXPECT_EQ(Korvexctl({QStringLiteral("power"), QStringLiteral("status"), QStringLiteral("--bogus")}, home).Code, 2);
}

TEST(KorvexctlInfo, MemoryFiguresOfThisComputer) {
  TTestDir dir;
  const TRun run = Korvexctl({QStringLiteral("info"), QStringLiteral("memory")}, dir.Path());
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 14) << run.Out.toStdString();
  // The amounts depend on the computer, so the form is tested: the label, the unit and the number
  // of lines.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Physical mem (RAM): ")) && lines[0].endsWith(QStringLiteral(" GB")));
  EXPECT_FALSE(lines[7].contains(QStringLiteral("n/a"))) << lines[7].toStdString();  // this process is there
}

TEST(KorvexctlInfo, TheSystemReportOfGivenMonitors) {
  TTestDir dir;
  // The second monitor lies to the left of the starred one, at x -1280, so negative positions are
  // covered as well.
  const TRun run = Korvexctl({QStringLiteral("info"), QStringLiteral("report"), QStringLiteral("--screens"),
                              QStringLiteral("*1920x1080+0+0,1280x1024-1280+0")},
                             dir.Path());
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // Lines end with a carriage return and a line feed, and the report opens with these sections in
  // this order.
  EXPECT_TRUE(run.Out.startsWith(QStringLiteral("Initializing: No\r\n\r\n [ EXTRA ]\r\n  Internal path: \t"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral("Total monitors: \t2"))) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(QStringLiteral(" [ MONITOR PANEL ]\r\n")));
  EXPECT_FALSE(run.Out.contains(QStringLiteral("!!! ")));
  EXPECT_EQ(Korvexctl({QStringLiteral("info"), QStringLiteral("report"), QStringLiteral("--screens"), QStringLiteral("bogus")}, dir.Path()).Code, 1);
}

TEST(KorvexctlSun, TheDaysSunriseAndSunsetInTheLocalZone) {
  TTestDir dir;
  const QString home = dir.Path(QStringLiteral("home"));
  // Sets the time zone for the child alone. The test's own zone stays as it is, which does not
  // matter, since both sides of each comparison are plain wall-clock times built in the same
  // process.
  auto sun = [&](const char* zone, QStringList args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    return RunProgram(QStringLiteral(KORVEXCTL), QStringList{QStringLiteral("sun")} + args, home, env);
  };
  // Reykjavik's midsummer sunset falls after midnight: the next day's date.
  TRun run = sun("Atlantic/Reykjavik", {QStringLiteral("--location"), QStringLiteral("64.1466,-21.9426"), QStringLiteral("--date"), QStringLiteral("2026-06-21")});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  // Checks the leading word and reads the rest of the line as date and time.
  auto minuteOf = [](const QString& line, const char* word) {
    EXPECT_TRUE(line.startsWith(QLatin1String(word) + QLatin1Char(' '))) << line.toStdString();
    return QDateTime::fromString(line.section(QLatin1Char(' '), 1), QStringLiteral("yyyy-MM-ddTHH:mm"));
  };
  // Two minutes either way leave room for rounding to whole minutes and small differences between
  // methods of calculation.
  EXPECT_LE(std::abs(minuteOf(lines[0], "sunrise").secsTo(QDateTime(QDate(2026, 6, 21), QTime(2, 55)))), 120);
  // The expected date is the 22nd although the 21st was asked for. An answer of 00:04 on the 21st
  // would be off by a whole day and fail.
  EXPECT_LE(std::abs(minuteOf(lines[1], "sunset").secsTo(QDateTime(QDate(2026, 6, 22), QTime(0, 4)))), 120);
  // London in its summer time.
  run = sun("Europe/London", {QStringLiteral("--location"), QStringLiteral("51.5074,-0.1278"), QStringLiteral("--date"), QStringLiteral("2026-06-21")});
  ASSERT_EQ(run.Code, 0);
  EXPECT_LE(std::abs(minuteOf(run.Out.section(QLatin1Char('\n'), 0, 0), "sunrise").secsTo(QDateTime(QDate(2026, 6, 21), QTime(4, 43)))), 120);

  // At nearly 70 degrees north the sun does not set in June nor rise in late December, so there is
  // no time to print and a sentence takes its place.
  run = sun("Europe/Oslo", {QStringLiteral("--location"), QStringLiteral("69.6492,18.9553"), QStringLiteral("--date"), QStringLiteral("2026-06-21")});
  EXPECT_EQ(run.Out, QStringLiteral("sun up all day\n"));
  run = sun("Europe/Oslo", {QStringLiteral("--location"), QStringLiteral("69.6492,18.9553"), QStringLiteral("--date"), QStringLiteral("2026-12-21")});
  EXPECT_EQ(run.Out, QStringLiteral("sun down all day\n"));

  // In turn: no place at all, a latitude above 90, one coordinate without the other, a date not
  // written year first, and an unknown option.
  for (const QStringList& bad : {QStringList{}, QStringList{QStringLiteral("--location"), QStringLiteral("91,0")},
                                 QStringList{QStringLiteral("--location"), QStringLiteral("51.5")},
                                 QStringList{QStringLiteral("--location"), QStringLiteral("51.5,-0.1"), QStringLiteral("--date"), QStringLiteral("21.06.2026")},
                                 QStringList{QStringLiteral("--location"), QStringLiteral("51.5,-0.1"), QStringLiteral("--when"), QStringLiteral("now")}}) {
    run = sun("UTC", bad);
    EXPECT_EQ(run.Code, 2) << bad.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("usage: korvexctl sun"))) << run.Err.toStdString();
  }
}

TEST(KorvexctlOverlays, TheCalendarAsTheOverlayHoldsItAndTheHardwareLines) {
  TTestDir dir;
  const TRun january = Korvexctl({QStringLiteral("calendar"), QStringLiteral("--at"), QStringLiteral("2021-01-01"),
                                  QStringLiteral("--weeks"), QStringLiteral("--week-start"), QStringLiteral("monday")},
                                 dir.Path(QStringLiteral("home")));
  ASSERT_EQ(january.Code, 0) << january.Err.toStdString();
  const QStringList lines = january.Out.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 9);
  // The first line is the date, the second the column heads, and week rows follow from index 2.
  // With --weeks each row starts with the week's number.
  EXPECT_EQ(lines[0], QStringLiteral("01 January 2021"));
  EXPECT_EQ(lines[1], QStringLiteral("KW\tMo\tTu\tWe\tTh\tFr\tSa\tSu"));
  // 1 January 2021 was a Friday, so its Monday week began on 28 December and still counts as week
  // 53 of the old year. A minus marks days of the month before, a plus those of the month shown.
  EXPECT_EQ(lines[2], QStringLiteral("53\t-28\t-29\t-30\t-31\t+1\t+2\t+3"));
  EXPECT_EQ(lines[3], QStringLiteral("1\t+4\t+5\t+6\t+7\t+8\t+9\t+10"));
  // The five weeks from 28 December to 31 January fill indexes 2 to 6. The sixth row is kept but
  // blank: seven tabs between eight empty cells.
  EXPECT_EQ(lines[7], QStringLiteral("\t\t\t\t\t\t\t"));
  // Counted from 0 with the week number as the first cell: 53, -28, -29, -30, -31, then +1 at
  // index 5.
  EXPECT_EQ(lines[8], QStringLiteral("today\t5"));

  // A year that begins on a Thursday: with Sunday weeks its first week holds 1 January.
  const TRun thursday = Korvexctl({QStringLiteral("calendar"), QStringLiteral("--at"), QStringLiteral("2026-01-15"),
                                   QStringLiteral("--weeks"), QStringLiteral("--week-start"), QStringLiteral("sunday")},
                                  dir.Path(QStringLiteral("home")));
  ASSERT_EQ(thursday.Code, 0) << thursday.Err.toStdString();
  const QStringList rows = thursday.Out.split(QLatin1Char('\n'));
  ASSERT_GE(rows.size(), 7);
  QStringList weeks;
  // The rows at 2 to 6 are the five weeks from 28 December to 31 January, and their first field is
  // the week number.
  for (int r = 2; r <= 6; ++r) weeks << rows[r].section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(weeks, QStringList({"1", "2", "3", "4", "5"})) << thursday.Out.toStdString();

  // The locale names the month and the days, and its first day starts the week.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  const TRun german = RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("calendar"), QStringLiteral("--at"), QStringLiteral("2024-03-05T10:00")},
                                 dir.Path(QStringLiteral("home")), env);
  ASSERT_EQ(german.Code, 0) << german.Err.toStdString();
  // 1 March 2024 was a Friday, the fifth column when the week starts on Monday, so four empty
  // cells come before it. No week numbers were asked for, so the column for them is absent.
  EXPECT_TRUE(german.Out.startsWith(QStringLiteral("05 März 2024\nMo\tDi\tMi\tDo\tFr\tSa\tSo\n\t\t\t\t+1\t+2\t+3\n"))) << german.Out.toStdString();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
  const TRun american = RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("calendar"), QStringLiteral("--at"), QStringLiteral("2024-03-05"), QStringLiteral("--short")},
                                   dir.Path(QStringLiteral("home")), env);
  // The same Friday is the sixth column in a week that starts on Sunday, hence five tabs. --short
  // cuts the month's name.
  EXPECT_TRUE(american.Out.startsWith(QStringLiteral("05 Mar 2024\nSu\tMo\tTu\tWe\tTh\tFr\tSa\n\t\t\t\t\t+1\t+2\n"))) << american.Out.toStdString();

  // A month 13, a week start that is not accepted, a height of 0 and a stray word are each refused
  // as wrong usage.
  for (const QStringList& bad : {QStringList{QStringLiteral("calendar"), QStringLiteral("--at"), QStringLiteral("2024-13-01")},
                                 QStringList{QStringLiteral("calendar"), QStringLiteral("--week-start"), QStringLiteral("friday")},
                                 QStringList{QStringLiteral("sysinfo"), QStringLiteral("--height"), QStringLiteral("0")},
                                 QStringList{QStringLiteral("sysinfo"), QStringLiteral("extra")}})
    EXPECT_EQ(Korvexctl(bad, dir.Path(QStringLiteral("home"))).Code, 2) << bad.join(' ').toStdString();

  const TRun facts = Korvexctl({QStringLiteral("sysinfo")}, dir.Path(QStringLiteral("home")));
  ASSERT_EQ(facts.Code, 0) << facts.Err.toStdString();
  const QStringList column = facts.Out.trimmed().split(QLatin1Char('\n'));
  ASSERT_EQ(column.size(), 9);
  EXPECT_TRUE(column[0].startsWith(QStringLiteral("Local IP: ")));
  EXPECT_TRUE(column[1].startsWith(QStringLiteral("/ free space: ")));
  // The system's own id command supplies the expected name, so the check does not rest on an
  // environment variable that may be unset or differ.
  QProcess id;
  id.start(QStringLiteral("id"), {QStringLiteral("-un")});
  id.waitForFinished();
  EXPECT_EQ(column[7], QStringLiteral("Logon name: ") + QString::fromUtf8(id.readAllStandardOutput()).trimmed());
  const TRun corporate = Korvexctl({QStringLiteral("sysinfo"), QStringLiteral("--corporate"), QStringLiteral("--height"), QStringLiteral("200")},
                                   dir.Path(QStringLiteral("home")));
  // The host's name differs between computers, so the comparison stops after the first six
  // characters of the label.
  EXPECT_EQ(corporate.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).first().left(6), QStringLiteral("Host N")) << corporate.Out.toStdString();
  // Six lines from 80 to 180 are 20 pixels apart; the next would start at 200, already past the
  // last row, and is left out.
  EXPECT_EQ(corporate.Out.count(QLatin1Char('\n')), 6);  // lines at 80 … 180 show on 200 pixels
}
