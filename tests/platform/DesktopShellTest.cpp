// The desktop commands on a real X server, with and without a window manager (openbox), on
// windows made here the way desktops make their icon window and their panels.
#include "platform/DesktopShell.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {
// xcb replies are allocated with malloc and belong to the caller, so they need free and not
// delete.
struct TFree {
  void operator()(void* p) const { std::free(p); }
};

// A client of the test's own: it makes windows and reads what the server says of them.
class TClient {
public:
  explicit TClient(const QString& display) {
    C = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  }
  ~TClient() { xcb_disconnect(C); }

  xcb_atom_t Atom(const char* name) {
    // The 0 lets the server create an atom it does not know yet, so a name nobody has used still
    // gets a number. 0 is returned only if there is no reply.
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> r(xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : 0;
  }
  // A mapped window of the type (nullptr: an ordinary one).
  xcb_window_t Window(const char* type) {
    const xcb_window_t w = xcb_generate_id(C);
    xcb_create_window(C, XCB_COPY_FROM_PARENT, w, Root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The type is set before the window is mapped, because a window manager looks at it when it
    // takes the window over.
    if (type) {
      const xcb_atom_t t = Atom(type);
      xcb_change_property(C, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &t);
    }
    xcb_map_window(C, w);
    // The answer is not wanted. Asking for one sends the queued requests and waits until the
    // server has worked through them, so the window exists when this method returns.
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    return w;
  }
  bool Viewable(xcb_window_t w) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, TFree> r(xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, w), nullptr));
    // Viewable means that the window and all its parents are mapped, so a window inside a hidden
    // frame does not count.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  bool HasAtom(xcb_window_t w, const char* property, const char* value) {
    // Reads at most 32 atoms of the property; a value further back would not be found.
    std::unique_ptr<xcb_get_property_reply_t, TFree> r(
        xcb_get_property_reply(C, xcb_get_property(C, 0, w, Atom(property), XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!r || r->format != 32) return false;
    const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const xcb_atom_t wanted = Atom(value);
    // The length is given in bytes, and each atom takes four.
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i)
      if (a[i] == wanted) return true;
    return false;
  }
  // Taken over by the window manager: put inside one of its frames.
  bool Managed(xcb_window_t w) {
    // A framed window has the frame as its parent, while an untouched one still hangs directly
    // below the root.
    std::unique_ptr<xcb_query_tree_reply_t, TFree> r(xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr));
    return r && r->parent != Root;
  }
  quint32 Cardinal(xcb_window_t w, const char* property) {
    std::unique_ptr<xcb_get_property_reply_t, TFree> r(
        xcb_get_property_reply(C, xcb_get_property(C, 0, w, Atom(property), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // 99 stands for a property that is missing or of another size; it differs from the 0 and 1 the
    // tests wait for, so a missing property does not pass as 0.
    return r && xcb_get_property_value_length(r.get()) == 4 ? *static_cast<quint32*>(xcb_get_property_value(r.get())) : 99;
  }

  xcb_connection_t* C;
  xcb_window_t Root;
};

// Asks every 20 ms for up to five seconds, since the server and the window manager answer in their
// own time. The condition is asked once more at the end, even after a success, so it must not
// change anything.
bool Eventually(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < 5000) QThread::msleep(20);
  return condition();
}

// Gives each test an X server of its own and points DISPLAY at it, because the functions under
// test find the desktop through the environment. Client looks at the same server from outside to
// see what they did.
class DesktopShell : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb = std::make_unique<TXvfb>(QSize(800, 600));
    ASSERT_TRUE(Xvfb->Started());
    FDisplay = qgetenv("DISPLAY");
    FWayland = qgetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", Xvfb->Display().toLocal8Bit());
    // Removes the user's Wayland session from view, which leaves the X server as the only display
    // on offer.
    qunsetenv("WAYLAND_DISPLAY");
    Client = std::make_unique<TClient>(Xvfb->Display());
  }
  void TearDown() override {
    // The window manager is stopped here, while the X server it is connected to still runs.
    if (Wm.state() != QProcess::NotRunning) {
      Wm.kill();
      Wm.waitForFinished(5000);
    }
    qputenv("DISPLAY", FDisplay);
    if (!FWayland.isEmpty()) qputenv("WAYLAND_DISPLAY", FWayland);
  }
  bool StartWindowManager() {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return false;
    Wm.setProcessEnvironment(Xvfb->Environment());
    Wm.setStandardOutputFile(QProcess::nullDevice());
    Wm.setStandardErrorFile(QProcess::nullDevice());
    Wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The first sign of life: the list of supported features on the root window names the one that
    // the tests use.
    if (!Eventually([this] { return Client->HasAtom(Client->Root, "_NET_SUPPORTED", "_NET_SHOWING_DESKTOP"); })) return false;
    // It announces itself before it takes windows over: ready is when a new window gets a frame.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      // Each round maps a new window and gives it half a second to get a frame. Rounds go on for
      // about ten seconds, after which the window manager counts as not ready.
      const xcb_window_t probe = Client->Window(nullptr);
      QElapsedTimer wait;
      wait.start();
      bool framed = false;
      while (!framed && wait.elapsed() < 500) {
        framed = Client->Managed(probe);
        QThread::msleep(20);
      }
      xcb_destroy_window(Client->C, probe);
      if (framed) return true;
    }
    return false;
  }

  // Members are destroyed from the last to the first, so the client disconnects before its server
  // goes away.
  std::unique_ptr<TXvfb> Xvfb;
  std::unique_ptr<TClient> Client;
  QProcess Wm;

private:
  QByteArray FDisplay, FWayland;
};

TEST_F(DesktopShell, IconsAndPanelsHideAndComeBackApart) {
  // The bare server has to come first: once started, the window manager stays until TearDown.
  for (bool withWm : {false, true}) {
    if (withWm && !StartWindowManager()) GTEST_SKIP() << "openbox is not installed";
    SCOPED_TRACE(withWm ? "with a window manager" : "bare X server");
    const xcb_window_t icons = Client->Window("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_window_t panel = Client->Window("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_window_t other = Client->Window(nullptr);
    ASSERT_TRUE(Eventually([&] { return Client->Viewable(icons) && Client->Viewable(panel); }));

    // An empty string means success; otherwise the text says why it did not work.
    EXPECT_EQ(SetDesktopIconsVisible(false), QString());
    EXPECT_TRUE(Eventually([&] { return !Client->Viewable(icons); }));
    // Hiding the icons must leave the panel and the ordinary window alone, as each is chosen by
    // its window type.
    EXPECT_TRUE(Client->Viewable(panel));
    EXPECT_TRUE(Client->Viewable(other));
    EXPECT_EQ(SetTaskbarVisible(false), QString());
    EXPECT_TRUE(Eventually([&] { return !Client->Viewable(panel); }));

    EXPECT_EQ(SetDesktopIconsVisible(true), QString());
    EXPECT_EQ(SetTaskbarVisible(true), QString());
    EXPECT_TRUE(Eventually([&] { return Client->Viewable(icons) && Client->Viewable(panel); }));
    // The windows are removed so that the next round finds only its own icons and panel; the
    // request after it waits until the server has done so.
    for (xcb_window_t w : {icons, panel, other}) xcb_destroy_window(Client->C, w);
    std::free(xcb_get_input_focus_reply(Client->C, xcb_get_input_focus(Client->C), nullptr));
  }
}

TEST_F(DesktopShell, WhatTheDesktopLacksIsReportedNotPretended) {
  // Nothing draws icons or panels, no window manager, an X server without power management.
  for (const QString& why : {SetDesktopIconsVisible(false), SetTaskbarVisible(true), ShowDesktop(true),
                             SetStayOnTop(Client->Window(nullptr), true), MonitorsOff()})
    EXPECT_TRUE(why.startsWith(QStringLiteral("not available on this desktop"))) << why.toStdString();
  // Without DISPLAY there is no server to ask, and the reason has to say so. TearDown sets the
  // variable again.
  qunsetenv("DISPLAY");
  EXPECT_TRUE(SetDesktopIconsVisible(false).contains(QStringLiteral("no X display")));
}

TEST_F(DesktopShell, TheScreenSaverTimeOutGoesToTheServerOrToGnome) {
  EXPECT_EQ(SetScreenSaver(5, false), QString());
  std::unique_ptr<xcb_get_screen_saver_reply_t, TFree> saver(
      xcb_get_screen_saver_reply(Client->C, xcb_get_screen_saver(Client->C), nullptr));
  ASSERT_TRUE(saver);
  // The setting is in minutes and the server counts in seconds: 5 × 60 = 300.
  EXPECT_EQ(saver->timeout, 300);
  // The second argument asks for the screen to be locked, which the X server's own saver setting
  // does not cover.
  EXPECT_TRUE(SetScreenSaver(7, true).contains(QStringLiteral("not available"))) << "no locker known here";

  if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) return;
  TTestDir home;
  // The old values are kept because these variables belong to the whole process and are changed
  // for the GNOME part only.
  const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP"), config = qgetenv("XDG_CONFIG_HOME"), backend = qgetenv("GSETTINGS_BACKEND");
  qputenv("XDG_CURRENT_DESKTOP", "GNOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.Path()));
  qputenv("GSETTINGS_BACKEND", "keyfile");
  EXPECT_EQ(SetScreenSaver(9, true), QString());
  auto get = [](const char* schema, const char* key) {
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), QString::fromLatin1(schema), QString::fromLatin1(key)});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  // gsettings prints the type along with the value; 9 minutes are 540 seconds.
  EXPECT_EQ(get("org.gnome.desktop.session", "idle-delay"), QStringLiteral("uint32 540"));
  EXPECT_EQ(get("org.gnome.desktop.screensaver", "lock-enabled"), QStringLiteral("true"));
  auto restore = [](const char* name, const QByteArray& value) {
    // qgetenv gives an empty value for an unset variable, so empty is turned back into unset.
    if (value.isEmpty()) qunsetenv(name);
    else qputenv(name, value);
  };
  restore("XDG_CURRENT_DESKTOP", desktop);
  restore("XDG_CONFIG_HOME", config);
  restore("GSETTINGS_BACKEND", backend);
}

TEST_F(DesktopShell, TheWindowManagerShowsTheDesktopAndKeepsAWindowOnTop) {
  if (!StartWindowManager()) GTEST_SKIP() << "openbox is not installed";
  const xcb_window_t ours = Client->Window(nullptr);
  // The window manager writes the allowed actions on a window it has taken over. Waiting for them
  // makes sure that it knows the window before it is asked to keep it on top.
  ASSERT_TRUE(Eventually([&] { return Client->HasAtom(ours, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE"); }));

  EXPECT_EQ(SetStayOnTop(ours, true), QString());
  EXPECT_TRUE(Eventually([&] { return Client->HasAtom(ours, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
  EXPECT_EQ(SetStayOnTop(ours, false), QString());
  // The state is added and removed by the window manager on request, so each change is waited for
  // before the next one is made.
  EXPECT_TRUE(Eventually([&] { return !Client->HasAtom(ours, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));

  EXPECT_EQ(ShowDesktop(true), QString());
  // The window manager reports the mode on the root window: 1 while the desktop is shown, 0
  // afterwards.
  EXPECT_TRUE(Eventually([&] { return Client->Cardinal(Client->Root, "_NET_SHOWING_DESKTOP") == 1; }));
  EXPECT_EQ(ShowDesktop(false), QString());
  EXPECT_TRUE(Eventually([&] { return Client->Cardinal(Client->Root, "_NET_SHOWING_DESKTOP") == 0; }));
}
}  // namespace
