// The settings window's animation page as the running main window wires it: every change
// reaches the animator at once, without "Apply" (the animator takes it when a file opens next).
#include "animation/ui/TAnimationCommands.h"
#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "settings/ui/TfrmSettings.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Starts the main window on a prepared ini file in a temporary home, then works the settings
// window's own widgets and reads the animator's fields straight after each change. The cases run
// in table order on one live form, so each starts from the state the one before it left.
TEST(AnimationSettings, EveryChangeReachesTheAnimatorAtOnce) {
  TTestDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.Path(QStringLiteral("data"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.Path(QStringLiteral("cache"))));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(ConfigFolder());
  // These values are the starting point the cases depend on: 50 percent differs from the 100 set
  // later, and chkBlank=1 makes a single click switch blanking off.
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n"
                                            "[frmSettings]\r\nradMagPercent=1\r\nspnMagnification=50\r\nradGifDelayAuto=1\r\nchkBlank=1\r\n"));
  {
    TfrmKorvex form(nullptr, QString());
    // The wait keeps the event loop turning, so start-up work that is queued there can finish
    // before the widgets are looked up.
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.StartupDone(); }, 30000));
    auto* settings = form.findChild<TfrmSettings*>();
    auto* animation = form.findChild<TAnimationCommands*>();
    ASSERT_TRUE(settings && animation);
    const TVideoAnimator& animator = animation->Animator();
    // Shows that the ini value got as far as the animator; without it, a later 100 would not prove
    // a change.
    ASSERT_EQ(animator.MagnifValue, 50);
    auto spin = [&](const char* name) { return settings->findChild<QSpinBox*>(QLatin1String(name)); };
    auto button = [&](const char* name) { return settings->findChild<QAbstractButton*>(QLatin1String(name)); };
    // Order matters for the radio buttons: clicking one already checked changes nothing, so "user"
    // goes before "automatic", and "by percent", checked at the start, comes after the other two
    // magnifications.
    const struct {
      const char* What;
      std::function<void()> Change;
      std::function<bool()> Taken;
    } cases[] = {
        {"magnification percent", [&] { spin("spnMagnification")->setValue(100); }, [&] { return animator.MagnifValue == 100; }},
        {"user delay", [&] { spin("spnGifDelay")->setValue(250); }, [&] { return animator.UserFrameDelay == 250; }},
        {"user speed", [&] { button("radGifDelayUser")->click(); }, [&] { return animator.FrameDelayType == fdUser; }},
        {"automatic speed", [&] { button("radGifDelayAuto")->click(); }, [&] { return animator.FrameDelayType == fdAuto; }},
        {"no magnification", [&] { button("radMagNone")->click(); }, [&] { return animator.MagnifType == mgNone; }},
        {"full screen", [&] { button("radMagFullScr")->click(); }, [&] { return animator.MagnifType == mgFullScreen; }},
        {"by percent", [&] { button("radMagPercent")->click(); }, [&] { return animator.MagnifType == mgPercent; }},
        {"blank desktop off", [&] { button("chkBlank")->click(); }, [&] { return !animator.BlankDesktop; }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      c.Change();
      EXPECT_TRUE(c.Taken());
    }
    form.CleanUp();
  }
  // Runs after the inner block has destroyed the form, so its teardown still sees the temporary
  // folders.
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) qunsetenv(v);
}
