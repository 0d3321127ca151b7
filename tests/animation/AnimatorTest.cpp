// The GIF frame server and the animator on a private X server: placement and magnification,
// frames in the window's colour, each frame's own delay, the cache's budget, the animator's
// state changes, a covered window that draws nothing, and the falling letters.
#include "animation/anFrameServerGif.h"
#include "animation/anVideoAnimator.h"
#include "common/ccLog.h"
#include "modes/mdMatrix.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

namespace {
// Runs ImageMagick and waits up to two minutes. A program that does not start, takes longer or
// exits with a code other than 0 gives false.
bool Convert(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("convert"), args);
  return p.waitForFinished(120000) && p.exitCode() == 0;
}

// A private X server whose display our windows use, a drawing window over all of it.
class Animation : public ::testing::Test {
protected:
  // A skip or a failed assertion here keeps the test's body from running. DISPLAY is set before a
  // test attaches its window, so the window lands on the private server and not on the user's
  // screen.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) GTEST_SKIP() << "skipped: ImageMagick not installed";
    X = std::make_unique<TXvfb>(QSize(320, 240));
    ASSERT_TRUE(X->Started());
    Display.emplace("DISPLAY", X->Display().toLocal8Bit());
    Form.Area = QRect(0, 0, 320, 240);
  }
  // Builds one plain-coloured frame per name. The delay is in hundredths of a second, so the
  // default 2 means 20 ms, and delay and size stand before the frames because convert applies them
  // to the images that follow. The result is the file's path, or an empty string when convert
  // fails; callers check it before opening.
  QString Gif(const QString& name, const QStringList& frames, int delayCs = 2, const QString& size = QStringLiteral("40x30")) {
    const QString file = Dir.Path(name);
    QStringList args{QStringLiteral("-delay"), QString::number(delayCs), QStringLiteral("-size"), size};
    for (const QString& f : frames) args << QStringLiteral("xc:") + f;
    args << QStringLiteral("-loop") << QStringLiteral("0") << file;
    return Convert(args) ? file : QString();
  }
  // Reads the pixel back from the server, so it tests what is really on the screen. The mask drops
  // the alpha byte, which lets a result be compared with plain 0xRRGGBB values.
  QRgb Shown(int x, int y) { return X->ReadRoot().pixel(x, y) & 0xFFFFFF; }

  // Members are destroyed from the last to the first: the form goes while its X server still runs,
  // and the server goes after the form and the environment setting.
  TTestDir Dir;
  std::unique_ptr<TXvfb> X;
  std::optional<TScopedEnv> Display;
  TDrawingForm Form;
};

TEST(GifPlacement, CentredEnlargedOrFittedAsAsked) {
  struct TCase {
    QSize Client, Frame;
    TMagnificationType Type;
    // The enlargement in percent for mgPercent. The first row gives 20 with mgNone and still
    // expects the frame's own size.
    int Value;
    // Left, top, width and height. Full screen takes the smaller of the two factors: for 500 × 300
    // these are 3.84 and 3.6, so the frame becomes 1800 × 1080 and starts at (1920 - 1800) / 2 =
    // 60. With 20 percent it becomes 600 × 360 and starts at 660, 360. A frame that already fills
    // the window is not enlarged by the percentage either.
    QRect Drawn;
  } cases[] = {
      {{1920, 1080}, {500, 300}, mgNone, 20, {710, 390, 500, 300}},
      {{1920, 1080}, {500, 300}, mgPercent, 20, {660, 360, 600, 360}},
      {{1920, 1080}, {500, 300}, mgFullScreen, 0, {60, 0, 1800, 1080}},
      {{1920, 1080}, {1920, 1080}, mgPercent, 20, {0, 0, 1920, 1080}},
      {{1920, 1080}, {1920, 1080}, mgFullScreen, 0, {0, 0, 1920, 1080}},
      // Taller than the window: fitted to its height.
      {{1920, 1080}, {300, 600}, mgFullScreen, 0, {690, 0, 540, 1080}},
      // Same shape, smaller: the window's size.
      {{1920, 1080}, {192, 108}, mgFullScreen, 0, {0, 0, 1920, 1080}},
      // Halves to the even neighbour: 2.5 → 2, 7.5 → 8.
      {{100, 100}, {10, 30}, mgPercent, 25, {44, 31, 12, 38}},
      // Larger than the window: negative offsets, cut equally on both sides.
      {{100, 100}, {300, 120}, mgNone, 0, {-100, -10, 300, 120}},
  };
  for (const TCase& c : cases) {
    const TGifPlacement p = ComputeCenterAndZoom(c.Client, c.Frame, c.Type, c.Value);
    EXPECT_EQ(QRect(p.DrawPosX, p.DrawPosY, p.LargeWidth, p.LargeHeight), c.Drawn) << c.Frame.width() << "x" << c.Frame.height() << " type " << c.Type;
  }
  // No frame size: nothing to divide by.
  const TGifPlacement empty = ComputeCenterAndZoom({1920, 1080}, {0, 0}, mgFullScreen, 0);
  EXPECT_EQ(empty.LargeWidth, 0);
}

TEST(GifServerSettings, UserDelayIsStoredWithoutItsSign) {
  TFrameServerGif server(nullptr);
  server.SetUserFrameDelay(-50);
  EXPECT_EQ(server.UserFrameDelay(), 50);
}

TEST_F(Animation, FramesShowCentredInTheWindowColourEachForItsOwnTime) {
  // Red, then a frame with a transparent hole (the window's colour shows through), then blue.
  const QString file = Dir.Path(QStringLiteral("three.gif"));
  // Delay and dispose settings apply to the frames after them, so the three frames get delays 0,
  // 150 and 2. Disposing to the background clears the red frame before the empty one comes;
  // otherwise red would still be seen through the hole.
  ASSERT_TRUE(Convert({QStringLiteral("-dispose"), QStringLiteral("background"), QStringLiteral("-delay"), QStringLiteral("0"), QStringLiteral("-size"),
                       QStringLiteral("40x30"), QStringLiteral("xc:red"), QStringLiteral("-delay"), QStringLiteral("150"), QStringLiteral("xc:none"),
                       QStringLiteral("-delay"), QStringLiteral("2"), QStringLiteral("xc:blue"), QStringLiteral("-loop"), QStringLiteral("0"), file}));
  ASSERT_TRUE(Form.AttachToDesktop());
  Form.Color = qRgb(0, 128, 0);
  TFrameServerGif server(&Form);
  ASSERT_TRUE(server.Open(file, nullptr));
  EXPECT_EQ(server.FrameCount, 3u);
  EXPECT_EQ(QSize(server.FrameWidth, server.FrameHeight), QSize(40, 30));
  Form.Show();
  // Start, which runs the timer, is not called yet, so the placement is computed by hand and
  // frames advance only through DrawNextFrame.
  server.ComputeCenterAndZoom();
  // Stepped by hand: each frame's own delay becomes the timer's (0 → 100, 150 → 1500, 2 → 20 ms).
  QList<QRgb> colours;
  QList<int> delays;
  // Four draws over three frames: the fourth shows that the sequence wraps to red and its delay to
  // 100 ms.
  for (int i = 0; i < 4; ++i) {
    server.DrawNextFrame();
    colours << Shown(160, 120);
    delays << server.AutoFrameDelay;
  }
  EXPECT_EQ(colours, (QList<QRgb>{0xFF0000, 0x008000, 0x0000FF, 0xFF0000}));
  EXPECT_EQ(delays, (QList<int>{100, 1500, 20, 100}));
  // Centred: 40 × 30 at (140, 105); around it the window's colour from the start.
  Form.ClearBkg();
  // The loop ended on the first frame, so this draw brings the second and the next one the third.
  server.DrawNextFrame();
  EXPECT_EQ(Shown(140, 105), 0x008000u);  // the hole frame
  server.DrawNextFrame();
  // The corners are checked from both sides: 140 + 40 - 1 = 179 and 105 + 30 - 1 = 134 are the
  // last column and row of the frame, while columns 139 and 180 lie just outside it and must keep
  // the window's colour.
  EXPECT_EQ(Shown(140, 105), 0x0000FFu);
  EXPECT_EQ(Shown(179, 134), 0x0000FFu);
  EXPECT_EQ(Shown(139, 105), 0x008000u);
  EXPECT_EQ(Shown(180, 134), 0x008000u);
  // The user's delay instead, for every frame.
  server.SetFrameDelayType(fdUser);
  server.SetUserFrameDelay(70);
  ASSERT_TRUE(server.Open(file, nullptr));
  server.SetFrameDelayType(fdUser);
  ASSERT_TRUE(server.Start(false, nullptr));
  // Frames count from 0, so with three of them only the last one meets this condition.
  ASSERT_TRUE(WaitUntil([&] { return server.CurrentFrame() >= 2; }));
  server.Stop();
}

// The refusals differ in their reason: a valid GIF with a single frame, a GIF signature with no
// usable data behind it, and a file that is no GIF at all. After them the window must not have
// been shown, and the animator must still be stopped.
TEST_F(Animation, OneFrameOrNoGifIsRefusedAndTheWindowStaysHidden) {
  const QString single = Gif(QStringLiteral("one.gif"), {QStringLiteral("red")});
  const QString text = Dir.Write(QStringLiteral("not.gif"), "GIF89a and then nothing");
  const QString png = Dir.Write(QStringLiteral("x.png"), "png");
  ASSERT_FALSE(single.isEmpty());
  ASSERT_TRUE(Form.AttachToDesktop());
  TVideoAnimator animator;
  QString why;
  EXPECT_FALSE(animator.OpenFile(single, &Form, &why));
  EXPECT_EQ(why, QStringLiteral("This is not an animated GIF: ") + single);
  EXPECT_FALSE(animator.OpenFile(text, &Form, &why));
  EXPECT_TRUE(why.startsWith(QStringLiteral("Cannot load GIF: "))) << qPrintable(why);
  EXPECT_FALSE(animator.OpenFile(png, &Form, &why));
  EXPECT_EQ(why, QStringLiteral("Invalid input type. Input is not AVI/GIF!"));
  EXPECT_FALSE(animator.OpenFile(Dir.Path(QStringLiteral("missing.gif")), &Form, &why));
  EXPECT_FALSE(Form.Visible());
  EXPECT_EQ(animator.Status(), asStopped);
  // None of the failed opens may leave a decoder behind, so Start has nothing to run and says so.
  EXPECT_FALSE(animator.Start(&why));
  EXPECT_EQ(why, QStringLiteral("Cannot start animation. FrameDecoder is NIL!"));
}

// Runs the animator through a table of calls and compares the signals it sent with the list worked
// out from the expected states. A call that leaves the state as it was must send nothing.
TEST_F(Animation, EveryRealChangeOfTheAnimatorIsOneSignal) {
  const QString file = Gif(QStringLiteral("rg.gif"), {QStringLiteral("red"), QStringLiteral("lime")}, 5);
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(Form.AttachToDesktop());
  TVideoAnimator animator;
  QList<TAnimationStatus> heard;
  // With no receiver object given, Qt calls the lambda directly from the signal, so the list fills
  // without an event loop running between the steps.
  QObject::connect(&animator, &TVideoAnimator::StatusChanged, [&](TAnimationStatus s) { heard << s; });
  // Opening shows the window but sends no signal: the first status expected in the list is the one
  // from start.
  ASSERT_TRUE(animator.OpenFile(file, &Form));
  EXPECT_TRUE(Form.Visible());
  EXPECT_EQ(animator.FrameCount, 2u);
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    // The status required right after the call. A repeated value, as in "pause again", means no
    // change and no signal.
    TAnimationStatus After;
  } steps[] = {
      {"start", [&] { animator.Start(); }, asRunning},
      {"toggle", [&] { animator.TogglePause(); }, asPaused},
      {"pause again", [&] { animator.SetPaused(true); }, asPaused},
      {"toggle", [&] { animator.TogglePause(); }, asRunning},
      {"resume while running", [&] { animator.Resume(); }, asRunning},
      {"stop", [&] { animator.Stop(); }, asStopped},
      {"pause while stopped", [&] { animator.SetPaused(true); }, asStopped},
      {"toggle while stopped", [&] { animator.TogglePause(); }, asStopped},
      {"resume while stopped starts", [&] { animator.Resume(); }, asRunning},
      {"start while running", [&] { animator.Start(); }, asRunning},
      {"close", [&] { animator.Close(); }, asStopped},
  };
  QList<TAnimationStatus> expected;
  // An opened animator is not running yet, so the first start counts as a change. The table then
  // yields eight signals: running, paused, running, stopped, running, stopped, running, stopped;
  // the sixth and seventh come from the start while running.
  TAnimationStatus now = asStopped;
  for (const TStep& s : steps) {
    s.Do();
    EXPECT_EQ(animator.Status(), s.After) << s.Name;
    // Start while running stops first: two changes.
    if (QByteArray(s.Name) == "start while running") expected << asStopped << asRunning;
    else if (s.After != now) expected << s.After;
    now = s.After;
  }
  EXPECT_EQ(heard, expected);
}

TEST_F(Animation, PausedStepsOneFrameAndACoveredWindowDrawsNothing) {
  const QString file = Gif(QStringLiteral("rgb.gif"), {QStringLiteral("red"), QStringLiteral("lime"), QStringLiteral("blue")}, 2);
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(Form.AttachToDesktop());
  TVideoAnimator animator;
  animator.MagnifType = mgNone;
  ASSERT_TRUE(animator.OpenFile(file, &Form));
  ASSERT_TRUE(animator.Start());
  // The cast holds because the file opened is a GIF, so the decoder behind the general interface
  // is the GIF server.
  auto* server = static_cast<TFrameServerGif*>(animator.FrameDecoder());
  ASSERT_TRUE(WaitUntil([&] { return server->CurrentFrame() == 2; }));
  animator.SetPaused(true);
  const quint32 at = server->CurrentFrame();
  // The sleep is longer than the 20 ms frame delay, and processEvents then delivers any timer that
  // came due. A timer still running after the pause would change the frame number here.
  QThread::msleep(100);
  QCoreApplication::processEvents();
  EXPECT_EQ(server->CurrentFrame(), at);
  animator.DrawNextFrame();
  // A step by hand works while paused and wraps at the end: from frame 2 of three it goes to (2 +
  // 1) % 3 = 0.
  EXPECT_EQ(server->CurrentFrame(), (at + 1) % 3);
  animator.Resume();

  // An application's window over all of ours: the frames stop, the status stays.
  xcb_connection_t* c = xcb_connect(X->Display().toLocal8Bit().constData(), nullptr);
  // A second connection makes the test another client of the same server, as a real application
  // would be.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_window_t cover = xcb_generate_id(c);
  // A new window is placed on top of its siblings, and this one has the size of the whole screen,
  // so nothing of the form stays in view once it is mapped.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, root, 0, 0, 320, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(c, cover);
  // xcb only queues requests. Without the flush the server might not see the new window while the
  // test waits for its effect on the form's own connection.
  xcb_flush(c);
  ASSERT_TRUE(WaitUntil([&] { return !Form.Visible(); }));
  // Lets a timer that was already due when the window was covered run out before the frame number
  // is taken.
  QThread::msleep(50);
  QCoreApplication::processEvents();
  const quint32 covered = server->CurrentFrame();
  // The condition never holds, so this is a plain wait of 300 ms, many times the frame delay, and
  // its result does not matter.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(server->CurrentFrame(), covered);
  EXPECT_EQ(animator.Status(), asRunning);
  xcb_unmap_window(c, cover);
  xcb_flush(c);
  // Uncovering alone sets the frames going again, with no Start or Resume.
  EXPECT_TRUE(WaitUntil([&] { return server->CurrentFrame() != covered; }));
  xcb_disconnect(c);
}

// With a compositor X never says a window is covered: a full-screen window in front counts.
TEST_F(Animation, WithACompositorAFullScreenWindowInFrontIsCovering) {
  ASSERT_TRUE(Form.AttachToDesktop());
  Form.Show();
  ASSERT_TRUE(WaitUntil([&] { return Form.Visible(); }));
  xcb_connection_t* c = xcb_connect(X->Display().toLocal8Bit().constData(), nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Turns a name into the server's number for it; the 0 asks the server to create the atom if it
  // does not exist yet. The reply belongs to the caller and has to be freed.
  auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
  };
  const xcb_window_t compositor = xcb_generate_id(c), player = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, compositor, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  // Owning this selection is how a compositor makes itself known for screen 0. The owner only has
  // to exist, so a 1 × 1 window that is not mapped will do.
  xcb_set_selection_owner(c, compositor, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
  // Not mapped, so X itself sees nothing covered: only its state says full screen.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, player, root, 0, 0, 320, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  // This property is normally written by the window manager. None is started here, so the test
  // writes it itself.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &player);
  xcb_flush(c);
  QThread::msleep(400);
  EXPECT_TRUE(Form.Visible()) << "an active window that is not full screen covers nothing";
  const xcb_atom_t fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, player, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &fullscreen);
  xcb_flush(c);
  EXPECT_TRUE(WaitUntil([&] { return !Form.Visible(); }, 3000));
  // The player remains the active window; taking away its full-screen state must be enough to make
  // the form count as visible again.
  xcb_delete_property(c, player, atom("_NET_WM_STATE"));
  xcb_flush(c);
  EXPECT_TRUE(WaitUntil([&] { return Form.Visible(); }, 3000));
  xcb_disconnect(c);
}

// Two files go through one server: a small one that ends up wholly in the cache, and one too large
// for it, which must keep playing in the right order without a cache.
TEST_F(Animation, FramesAreCachedWithinTheBudgetAndLargerFilesPlayOnWithout) {
  const QString small = Gif(QStringLiteral("small.gif"), {QStringLiteral("red"), QStringLiteral("lime"), QStringLiteral("blue")});
  // Ten frames of 1920 × 1080 compose to 80 MB: more than the cache holds.
  QStringList many;
  for (int i = 0; i < 10; ++i) many << (i % 2 ? QStringLiteral("red") : QStringLiteral("blue"));
  const QString large = Gif(QStringLiteral("large.gif"), many, 2, QStringLiteral("1920x1080"));
  ASSERT_FALSE(small.isEmpty());
  ASSERT_FALSE(large.isEmpty());
  ASSERT_TRUE(Form.AttachToDesktop());
  Form.Show();
  TFrameServerGif server(&Form);
  ASSERT_TRUE(server.Open(small, nullptr));
  server.ComputeCenterAndZoom();
  // Seven draws are two full rounds of three and one more, so the later rounds can come from the
  // cache.
  for (int i = 0; i < 7; ++i) server.DrawNextFrame();
  EXPECT_TRUE(server.Cached());
  // Three frames of 40 × 30 pixels at 4 bytes each: 14400 bytes, whatever the number of rounds
  // played.
  EXPECT_EQ(server.CachedBytes(), 3 * 40 * 30 * 4);
  EXPECT_EQ(Shown(160, 120), 0xFF0000u);  // frame 7 is the first again

  ASSERT_TRUE(server.Open(large, nullptr));
  server.ComputeCenterAndZoom();
  QList<QRgb> seen;
  // Twelve draws pass the end of the ten frames. The limit is checked after each draw, so the
  // cache may not go over it even for a moment between frames.
  for (int i = 0; i < 12; ++i) {
    server.DrawNextFrame();
    EXPECT_LE(server.CachedBytes(), kGifCacheBytes);
    seen << Shown(160, 120);
  }
  EXPECT_FALSE(server.Cached());
  // Once the file proves too large, the frames already stored are given up as well; no partial
  // cache stays.
  EXPECT_EQ(server.CachedBytes(), 0);
  // From index 9 on these are the tenth frame, red, then the first and second again, blue and red:
  // the wrap works without the cache.
  EXPECT_EQ(seen.mid(9), (QList<QRgb>{0xFF0000, 0x0000FF, 0xFF0000}));
}

// Checks the stacking order next to another program's desktop window. A see-through one must lie
// above ours so that its icons show over the animation; an opaque one would hide ours, so ours
// goes above it but stays below ordinary windows.
TEST_F(Animation, AnotherClientsDesktopWindowDecidesWhereOursGoes) {
  xcb_connection_t* c = xcb_connect(X->Display().toLocal8Bit().constData(), nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
  };
  // The server lists the children from the bottom of the stack to the top, so a higher index means
  // nearer to the user.
  auto children = [&] {
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    QList<xcb_window_t> out;
    for (int i = 0; i < xcb_query_tree_children_length(r); ++i) out << xcb_query_tree_children(r)[i];
    free(r);
    return out;
  };
  // A 32-bit visual for a see-through desktop window.
  xcb_visualid_t argb = 0;
  // Stays 0 when no 32-bit depth with a visual is offered; that is asserted before the first
  // window uses it.
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    if (d.data->depth == 32 && xcb_depth_visuals_length(d.data) > 0) argb = xcb_depth_visuals(d.data)[0].visual_id;
  auto desktopWindow = [&](bool seeThrough) {
    const xcb_window_t w = xcb_generate_id(c);
    if (seeThrough) {
      // A window whose depth differs from its parent's needs its own colormap and border pixel, or
      // the server refuses to create it. The values must stand in the order of the mask's bits:
      // background, border, colormap. Background 0 has alpha 0, which makes the window
      // see-through.
      const xcb_colormap_t map = xcb_generate_id(c);
      xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, map, screen->root, argb);
      const uint32_t values[] = {0, 0, map};
      xcb_create_window(c, 32, w, screen->root, 0, 0, 320, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, argb,
                        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
    } else {
      xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 320, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                        nullptr);
    }
    const xcb_atom_t desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &desktop);
    // WM_CLASS holds two strings, each ended by a zero byte: instance, then class. sizeof counts
    // the last zero too. The class "Icons" is looked for in the reason given later.
    const char wmClass[] = "desktop\0Icons";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
    xcb_map_window(c, w);
    // Lowest of all, as a desktop's window is.
    const uint32_t below[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, below);
    // Waiting for any reply makes sure the server has handled the requests before it, so the
    // window is mapped and lowered before a form looks for it.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return w;
  };
  ASSERT_NE(argb, 0u) << "the server has no 32-bit visual";
  const xcb_window_t app = xcb_generate_id(c);
  // An ordinary window, mapped first, against which the form's place in the second case is
  // measured.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, app, screen->root, 0, 0, 20, 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(c, app);
  const xcb_window_t icons = desktopWindow(true);
  {
    TDrawingForm form;
    form.Area = QRect(0, 0, 320, 240);
    QString why;
    EXPECT_TRUE(form.AttachToDesktop(&why)) << qPrintable(why);
    form.Show();
    const QList<xcb_window_t> order = children();
    const xcb_window_t ours = form.Window().WindowId();
    // Index plus one means directly beneath, with no other window in between.
    EXPECT_EQ(order.indexOf(ours) + 1, order.indexOf(icons)) << "just below the see-through icons";
  }
  // The first form is already gone with its block. The icons window goes too, so that the opaque
  // one is the only desktop window in the second case.
  xcb_destroy_window(c, icons);
  const xcb_window_t opaque = desktopWindow(false);
  {
    TDrawingForm form;
    form.Area = QRect(0, 0, 320, 240);
    QString why;
    // False here does not mean that there is no window: the form exists and can be shown, and the
    // reason names the window in the way.
    EXPECT_FALSE(form.AttachToDesktop(&why));
    EXPECT_TRUE(form.Exists());
    EXPECT_TRUE(why.contains(QStringLiteral("Icons")) && why.contains(QStringLiteral("opaque"))) << qPrintable(why);
    form.Show();
    const QList<xcb_window_t> order = children();
    const xcb_window_t ours = form.Window().WindowId();
    EXPECT_EQ(order.indexOf(ours), order.indexOf(opaque) + 1) << "just above the opaque desktop";
    EXPECT_LT(order.indexOf(ours), order.indexOf(app));
  }
  xcb_disconnect(c);
}

// Drives the animation by calling Tick directly, so the bytes sent to the server can be checked
// for each step.
TEST_F(Animation, FallingLettersPutOnlyTheCellsThatChangeAndLeaveTheirLastPicture) {
  Form.Area = QRect(0, 0, 320, 240);
  ASSERT_TRUE(Form.AttachToDesktop());
  QImage dark, light;
  LoadMatrixStrips(SourcePath(QStringLiteral("assets/system/")), &dark, &light);
  ASSERT_FALSE(dark.isNull());
  {
    TMatrixAnimation matrix(7);
    ASSERT_TRUE(matrix.StartAnimation(dark, light, &Form));
    const qint64 fullFrame = qint64(320) * 240 * 4;
    // A full frame is 320 × 240 × 4 = 307200 bytes; a tick may send at most a quarter of it,
    // 76800. Redrawing the whole window would break this at once.
    for (int i = 0; i < 30; ++i) EXPECT_LE(matrix.Tick(), fullFrame / 4);
    EXPECT_GT(matrix.LastTickBytes(), 0);
  }
  // Something green fell, and it stays once the animation is gone.
  const QImage shown = X->ReadRoot();
  // The screen is read after the block has destroyed the animation, so the count covers what it
  // left behind. A pixel counts when green is above 100 and stronger than red, which leaves out
  // black, white and grey.
  int green = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (qGreen(shown.pixel(x, y)) > 100 && qRed(shown.pixel(x, y)) < qGreen(shown.pixel(x, y))) ++green;
  EXPECT_GT(green, 200);
  // No strips: nothing drawn, said in the log.
  TMatrixAnimation none;
  EXPECT_FALSE(none.StartAnimation(QImage(), QImage(), &Form));
  // A refused start must not leave the animation marked as running.
  EXPECT_FALSE(none.Running());
}
}  // namespace
