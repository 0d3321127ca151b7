// korvexctl animate on Xvfb: a desktop-type window over the primary monitor (on the right),
// below an application mapped earlier, showing the frames in order as they are stepped.
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {
// A plain connection of the test's own to the server, used to see windows as the server holds
// them, independent of Qt. Replies come from xcb as malloc'ed blocks, so each method copies what
// it needs and frees the reply.
struct TXcb {
  xcb_connection_t* C;
  xcb_window_t Root;
  explicit TXcb(const QString& display) {
    C = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  }
  ~TXcb() { xcb_disconnect(C); }
  xcb_atom_t Atom(const char* name) {
    // The 0 asks the server to create the atom when the name is new, so a name nobody has used yet
    // still yields a usable atom.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
  }
  // Returns the raw bytes, or an empty array when the window is gone, the property is absent or
  // has another type. The limit of 1024 counts four-byte units, so up to 4096 bytes are read.
  QByteArray Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(C, xcb_get_property(C, 0, w, property, type, 0, 1024), nullptr);
    QByteArray out = r ? QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r)) : QByteArray();
    free(r);
    return out;
  }
  // The root's children, bottom first.
  QList<xcb_window_t> Children() {
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(C, xcb_query_tree(C, Root), nullptr);
    QList<xcb_window_t> out;
    if (r) {
      // The pointer leads into the reply, so the numbers are copied out before the reply is freed.
      const xcb_window_t* w = xcb_query_tree_children(r);
      for (int i = 0; i < xcb_query_tree_children_length(r); ++i) out << w[i];
    }
    free(r);
    return out;
  }
  // Whether the window or one of its descendants has this name (under a window manager a
  // client sits inside the manager's frame).
  bool Holds(xcb_window_t w, const QByteArray& name, int depth = 0) {
    // WM_NAME has to match as a whole. WM_CLASS holds two zero-ended strings, and the added zero
    // makes the first of them match as a whole: "pcmanfm" does not match a program called
    // "pcmanfm2".
    if (Property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == name || Property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).startsWith(name + '\0'))
      return true;
    // The root's child is depth 0. Windows at depth 4 are still compared by name, but nothing
    // below them is looked at.
    if (depth > 3) return false;
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr);
    bool found = false;
    if (r)
      for (int i = 0; i < xcb_query_tree_children_length(r) && !found; ++i) found = Holds(xcb_query_tree_children(r)[i], name, depth + 1);
    free(r);
    return found;
  }
  // The index (bottom first) of the root's child holding the named window, -1 when none.
  int StackIndex(const QByteArray& name) {
    // Each call takes its own picture of the stack, so two results can be compared as long as
    // nothing is restacked between the calls.
    const QList<xcb_window_t> all = Children();
    for (int i = 0; i < all.size(); ++i)
      if (Holds(all[i], name)) return i;
    return -1;
  }
  QRect Geometry(xcb_window_t w) {
    // The position is relative to the parent, which makes it a screen position for the root's
    // children. A vanished window gives an empty rectangle.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, w), nullptr);
    const QRect r = g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    free(g);
    return r;
  }
};

// A test file made by a tool (ImageMagick, ffmpeg).
bool Made(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  // A tool that cannot be started, runs over a minute, crashes or ends with an error counts as a
  // failure alike.
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Waits in slices of 50 ms until a whole line is there. After the time limit it returns what has
// come, perhaps nothing, so a silent program fails the comparison in place of hanging the test.
QByteArray ReadLine(QProcess& p, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!p.canReadLine() && clock.elapsed() < ms) p.waitForReadyRead(50);
  return p.readLine().trimmed();
}

// Drives the animate command through its standard input and answers on standard output, and checks
// the result from outside through xcb and pictures of the root. No window manager runs, so windows
// stay direct children of the root and their order is the stacking order.
TEST(KorvexctlAnimate, ADesktopWindowOnThePrimaryBelowApplicationsShowsTheFramesInOrder) {
  if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) GTEST_SKIP() << "skipped: ImageMagick not installed";
  TTestDir dir;
  const QString gif = dir.Path(QStringLiteral("rgb.gif"));
  // Three frames of one plain colour each, so a single pixel tells which frame is showing. The
  // delay of 20 is a fifth of a second per frame.
  ASSERT_TRUE(Made(QStringLiteral("convert"), {QStringLiteral("-delay"), QStringLiteral("20"), QStringLiteral("-size"), QStringLiteral("64x48"),
                                               QStringLiteral("xc:red"), QStringLiteral("xc:lime"), QStringLiteral("xc:blue"), gif}));
  TXvfb x({640, 240});
  ASSERT_TRUE(x.Started());
  // Two monitors of 320x240 side by side fill the 640x240 screen. With the primary starting at x
  // 320, a window placed at 0,0 by mistake would be noticed.
  ASSERT_EQ(x.SetMonitors({QStringLiteral("B 320x240+0+0"), QStringLiteral("*A 320x240+320+0")}), QString());
  TXcb xcb(x.Display());
  // An application's window, mapped before the animation starts.
  const xcb_window_t app = xcb_generate_id(xcb.C);
  // 50x50 in the left corner keeps it off the primary, so it cannot cover the pixel sampled
  // further down.
  xcb_create_window(xcb.C, XCB_COPY_FROM_PARENT, app, xcb.Root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(xcb.C, app);
  // xcb collects requests in a buffer. Without the flush the window might reach the server after
  // the animation's, and the order being tested would mean nothing.
  xcb_flush(xcb.C);

  QProcess animate;
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  animate.setProcessEnvironment(env);
  animate.start(QStringLiteral(KORVEXCTL), {QStringLiteral("animate"), gif});
  ASSERT_EQ(ReadLine(animate, 20000), QByteArray("running"));
  // Playing freely, the picture would change by itself and the steps could not be counted. The
  // colours below expect the pause to arrive while the first frame is still up.
  animate.write("pause\n");
  ASSERT_EQ(ReadLine(animate, 5000), QByteArray("paused"));

  // One window of ours, of the desktop's type, over the primary, below the application.
  const QList<xcb_window_t> children = xcb.Children();
  xcb_window_t ours = 0;
  for (xcb_window_t w : children)
    if (xcb.Property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == "frmKxDraw") ours = w;
  ASSERT_NE(ours, 0u);
  const QByteArray type = xcb.Property(ours, xcb.Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
  // One atom takes four bytes, so this says that exactly one type is set and makes the cast on the
  // next line read within the array.
  ASSERT_EQ(type.size(), 4);
  EXPECT_EQ(*reinterpret_cast<const xcb_atom_t*>(type.constData()), xcb.Atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
  EXPECT_EQ(xcb.Geometry(ours), QRect(320, 0, 320, 240));
  // Both places come from the same list, bottom first, so the smaller index is the lower window.
  EXPECT_LT(children.indexOf(ours), children.indexOf(app));

  // Stepped: red (the first frame), lime, blue, red again, at the primary's centre.
  auto centre = [&] { return x.ReadRoot().pixel(480, 120) & 0xFFFFFF; };
  // The primary's middle: 320 + 320 / 2 = 480 across and 240 / 2 = 120 down. The mask drops the
  // alpha byte, which would spoil the comparison with plain colours.
  QList<QRgb> seen{centre()};
  for (int i = 0; i < 3; ++i) {
    animate.write("step\n");
    animate.waitForBytesWritten(5000);
    const QRgb before = seen.last();
    QElapsedTimer clock;
    // Waits for a change of colour for up to 5 seconds. When none comes, the old colour is added
    // again and the sequence below does not match.
    clock.start();
    while (centre() == before && clock.elapsed() < 5000) QThread::msleep(20);
    seen << centre();
  }
  // Three steps give four colours, and the last one shows that after the third frame comes the
  // first.
  EXPECT_EQ(seen, (QList<QRgb>{0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000}));
  animate.write("stop\n");
  EXPECT_EQ(ReadLine(animate, 5000), QByteArray("stopped"));
  ASSERT_TRUE(animate.waitForFinished(10000));
  EXPECT_EQ(animate.exitCode(), 0);
}

// Under a window manager: ours at the bottom, below an application; with a desktop that has
// an opaque window of its own (pcmanfm's), just above that one, and the reason said.
TEST(KorvexctlAnimate, UnderOpenboxBelowApplicationsAndAboveAnOpaqueDesktop) {
  for (const char* tool : {"openbox", "convert"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "skipped: " << tool << " not installed";
  TTestDir dir;
  const QString gif = dir.Path(QStringLiteral("rb.gif"));
  ASSERT_TRUE(Made(QStringLiteral("convert"), {QStringLiteral("-delay"), QStringLiteral("20"), QStringLiteral("-size"), QStringLiteral("64x48"),
                                               QStringLiteral("xc:red"), QStringLiteral("xc:blue"), gif}));
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // The manager and the desktop program look for their settings here, so the user's own files
  // neither affect the result nor get changed.
  env.insert(QStringLiteral("HOME"), dir.Path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.Path(QStringLiteral("config")));
  QProcess wm;
  wm.setProcessEnvironment(env);
  wm.start(QStringLiteral("openbox"), {});
  TXcb xcb(x.Display());
  // A manager that follows the EWMH standard puts this property on the root once it is in charge.
  // The application has to be mapped after that to be framed in the ordinary way.
  auto managed = [&] {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      if (!xcb.Property(xcb.Root, xcb.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty()) return true;
      QThread::msleep(50);
    }
    return false;
  };
  ASSERT_TRUE(managed());
  // An application, framed by the manager.
  const xcb_window_t app = xcb_generate_id(xcb.C);
  xcb_create_window(xcb.C, XCB_COPY_FROM_PARENT, app, xcb.Root, 10, 10, 80, 60, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  const char appName[] = "someapp";
  // Set before mapping, so the name is there when the manager first sees the window. The size
  // leaves out the closing zero, which Holds would otherwise count as part of the name.
  xcb_change_property(xcb.C, XCB_PROP_MODE_REPLACE, app, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof appName - 1, appName);
  xcb_map_window(xcb.C, app);
  xcb_flush(xcb.C);
  QElapsedTimer clock;
  clock.start();
  while (xcb.StackIndex("someapp") < 0 && clock.elapsed() < 5000) QThread::msleep(50);

  // Where ours, the application and (when there) the desktop's own window are while it plays.
  int application = -1, pcmanfmDesktop = -1;
  // Plays once and notes the stacking while the animation is running, since its window is gone
  // after the stop. Standard error is read after the end, when all of it has arrived.
  auto play = [&](int* ours, QString* said) {
    QProcess animate;
    animate.setProcessEnvironment(env);
    animate.start(QStringLiteral(KORVEXCTL), {QStringLiteral("animate"), gif});
    if (ReadLine(animate, 20000) != "running") return false;
    QThread::msleep(300);  // the manager restacks as asked
    *ours = xcb.StackIndex("frmKxDraw");
    application = xcb.StackIndex("someapp");
    const QList<xcb_window_t> all = xcb.Children();
    pcmanfmDesktop = -1;
    // The name alone could fit another window of the same program, so the one sought must also
    // cover the full 320x240 screen.
    for (int i = 0; i < all.size(); ++i)
      if (xcb.Holds(all[i], "pcmanfm") && xcb.Geometry(all[i]).size() == QSize(320, 240)) pcmanfmDesktop = i;
    animate.write("stop\n");
    animate.waitForFinished(10000);
    *said = QString::fromLocal8Bit(animate.readAllStandardError());
    return animate.exitCode() == 0;
  };
  int ours = -1;
  QString said;
  ASSERT_TRUE(play(&ours, &said)) << qPrintable(said);
  // Checked on its own, because a missing window has index -1 and would pass the comparison with
  // the application.
  EXPECT_GE(ours, 0);
  EXPECT_LT(ours, application);
  EXPECT_FALSE(said.contains(QStringLiteral("opaque"))) << qPrintable(said);

  // The first half has been checked by now and its failures still count. GTEST_SKIP returns from
  // the test, so the manager is ended before it.
  if (QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
    wm.kill();
    wm.waitForFinished();
    GTEST_SKIP() << "skipped: pcmanfm or dbus-run-session not installed";
  }
  QProcess desktop;
  desktop.setProcessEnvironment(env);
  // Runs the desktop on a session bus of its own, apart from one the user may have open.
  desktop.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral("pcmanfm"), QStringLiteral("--desktop")});
  clock.restart();
  while (xcb.StackIndex("pcmanfm") < 0 && clock.elapsed() < 15000) QThread::msleep(100);
  // Its desktop window is the one of the desktop type, framed, at the bottom.
  ASSERT_GE(xcb.StackIndex("pcmanfm"), 0) << "pcmanfm --desktop did not show its window";
  QThread::msleep(500);
  ASSERT_TRUE(play(&ours, &said)) << qPrintable(said);
  EXPECT_TRUE(said.contains(QStringLiteral("opaque"))) << qPrintable(said);
  // An ASSERT, since an index of -1 would let the next comparison pass without a desktop window.
  ASSERT_GE(pcmanfmDesktop, 0);
  // Read bottom to top, the order has to be desktop, ours, application; behind the opaque desktop
  // window the animation would not be seen.
  EXPECT_GT(ours, pcmanfmDesktop);
  EXPECT_LT(ours, application);
  desktop.kill();
  desktop.waitForFinished();
  wm.kill();
  wm.waitForFinished();
}

TEST(KorvexctlAnimate, AVideoAndTheFallingLettersPlayUntilStopped) {
  if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) GTEST_SKIP() << "skipped: ffmpeg not installed";
  TTestDir dir;
  const QString clip = dir.Path(QStringLiteral("clip.mp4"));
  ASSERT_TRUE(Made(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                              QStringLiteral("-i"), QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-t"),
                                              QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip}));
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Looks at each fourth pixel both ways, 80 x 60 = 4800 samples, and counts those with green
  // above 100. The 50 asked for below is about one in a hundred, enough to tell a picture from a
  // dark root without knowing the frame.
  auto colourful = [&] {
    const QImage root = x.ReadRoot();
    int lit = 0;
    for (int y = 0; y < 240; y += 4)
      for (int px = 0; px < 320; px += 4) lit += qGreen(root.pixel(px, y)) > 100;
    return lit;
  };
  for (const QStringList& args : {QStringList{QStringLiteral("animate"), clip}, QStringList{QStringLiteral("animate"), QStringLiteral("--matrix")}}) {
    QProcess animate;
    animate.setProcessEnvironment(env);
    animate.start(QStringLiteral(KORVEXCTL), args);
    ASSERT_EQ(ReadLine(animate, 20000), QByteArray("running")) << qPrintable(args.join(' ')) << animate.readAllStandardError().constData();
    QElapsedTimer clock;
    clock.start();
    while (colourful() < 50 && clock.elapsed() < 5000) QThread::msleep(50);
    EXPECT_GE(colourful(), 50) << qPrintable(args.join(' '));
    animate.write("stop\n");
    EXPECT_EQ(ReadLine(animate, 5000), QByteArray("stopped"));
    ASSERT_TRUE(animate.waitForFinished(10000));
    EXPECT_EQ(animate.exitCode(), 0) << animate.readAllStandardError().constData();
  }
}

TEST(KorvexctlAnimate, WhatCannotPlayOrHasNoDesktopSaysSo) {
  TTestDir dir;
  // The GIF signature is right and the rest is not, so the name and the first bytes alone do not
  // reveal the failure.
  const QString bad = dir.Write(QStringLiteral("bad.gif"), "GIF89a not really");
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  EXPECT_EQ(RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("animate"), bad}, dir.Path(), env).Code, 1);
  // The same unusable file with no display to reach: exit 3 in place of 1 shows that the lack of a
  // desktop is what gets reported.
  QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
  none.remove(QStringLiteral("DISPLAY"));
  none.remove(QStringLiteral("WAYLAND_DISPLAY"));
  none.remove(QStringLiteral("QT_QPA_PLATFORM"));
  EXPECT_EQ(RunProgram(QStringLiteral(KORVEXCTL), {QStringLiteral("animate"), bad}, dir.Path(), none).Code, 3);
}
}  // namespace

namespace {
// True at the first pixel of exactly this colour, alpha left aside. Blended edges of letters do
// not match, so a letter stroke needs some solid pixels; rows are taken two at a time to save
// work.
bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}
}  // namespace

TEST(KorvexctlClock, TheClockShowsWhileItRunsAndTheBlankDesktopAfter) {
  TXvfb x({640, 480});
  ASSERT_TRUE(x.Started());
  TTestDir home;
  QProcessEnvironment env = x.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path());
  env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
  QProcess clock;
  clock.setProcessEnvironment(env);
  clock.start(QStringLiteral(KORVEXCTL), {QStringLiteral("clock"), QStringLiteral("--ampm")});
  // The root is read straight after this line with no further wait, so the clock has to be drawn
  // before the command says it is running.
  ASSERT_EQ(ReadLine(clock, 20000), QByteArray("running"));
  EXPECT_TRUE(HasColour(x.ReadRoot(), qRgb(192, 192, 192)));  // the time's silver
  clock.write("stop\n");
  clock.waitForBytesWritten(5000);
  EXPECT_EQ(ReadLine(clock, 10000), QByteArray("stopped"));
  ASSERT_TRUE(clock.waitForFinished(10000));
  EXPECT_EQ(clock.exitCode(), 0);
  // Taken after the process has ended, so it shows what the command leaves behind: no silver, and
  // black near the corner.
  const QImage blank = x.ReadRoot();
  EXPECT_FALSE(HasColour(blank, qRgb(192, 192, 192)));
  EXPECT_EQ(blank.pixel(5, 5) & 0xFFFFFF, 0u);
}
