// The running program's animation commands on a private X server: an animated playlist item
// plays with its notice, "Start" pauses and resumes with the captions following, "Next" only
// while paused; without an X server the item fails with its notice and the still pictures go on.
#include "animation/ui/TAnimationCommands.h"
#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxWallpaperListIO.h"
#include "render/rdImageServices.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class AnimationCommands : public ::testing::Test {
protected:
  void SetUp() override {
    UseRenderImageServices();
    LibraryEnv().ThumbFolder = Dir.Path(QStringLiteral("Thumbs"));
    QStringList files{ImageFixture("anim.gif")};
    List.FileThreshSmall = 0;
    List.AppendFiles(files, false);
    ASSERT_EQ(List.Count(), 1);
    Gif = List.Items(0);
    ASSERT_TRUE(Gif->IsAnimated());
  }
  void TearDown() override { LibraryEnv() = TLibraryEnv(); }

  TRichLog Log;
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  PWallpaper Gif = nullptr;
};

TEST_F(AnimationCommands, AnAnimatedItemPlaysAndTheCommandsFollowItsState) {
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  const TScopedEnv display("DISPLAY", x.Display().toLocal8Bit());
  QWidget window;
  TAnimationCommands commands(&window);
  commands.DrawingForm().Area = QRect(0, 0, 320, 240);
  ASSERT_TRUE(commands.CreateDrawingForm(qRgb(0, 0, 0), false));
  QStringList notices;
  commands.ShowNotice = [&](const QString& t) { notices << t; };
  commands.CurrentWallpaper = [&] { return Gif; };
  const int played = Gif->Played;
  EXPECT_EQ(commands.StartAnimatedWallpaper(Gif), QString());
  EXPECT_EQ(notices.value(0), QStringLiteral("Animating wallpaper anim  (3 frames)"));
  EXPECT_EQ(Gif->Played, played + 1);
  EXPECT_TRUE(commands.Menu()->menuAction()->isVisible());
  EXPECT_EQ(commands.actGifStart->text(), QStringLiteral("Pause"));
  EXPECT_FALSE(commands.actGifNextFrame->isEnabled());

  commands.actGifStart->trigger();
  EXPECT_EQ(commands.Animator().Status(), asPaused);
  EXPECT_EQ(commands.actGifStart->text(), QStringLiteral("Start"));
  EXPECT_TRUE(commands.actGifNextFrame->isEnabled());
  commands.actGifNextFrame->trigger();
  commands.actGifStart->trigger();
  EXPECT_EQ(commands.Animator().Status(), asRunning);
  commands.actGifStop->trigger();
  EXPECT_EQ(commands.Animator().Status(), asStopped);
  EXPECT_EQ(commands.actGifStart->text(), QStringLiteral("Start"));
  // "Start" while stopped plays the playlist's current item again.
  commands.actGifStart->trigger();
  EXPECT_EQ(commands.Animator().Status(), asRunning);
  commands.StopAnimations();
  EXPECT_EQ(commands.Animator().Status(), asStopped);
  commands.HideDrawingForm();
  EXPECT_FALSE(commands.DrawingForm().Visible());
  EXPECT_TRUE(Boxes->Shown().isEmpty());
}

// With a still picture current and nothing playing, "Start" has nothing to animate: it is
// greyed out, and a click that comes anyway changes nothing.
TEST_F(AnimationCommands, StartIsOfferedOnlyForAnAnimatedItemOrWhatPlays) {
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  const TScopedEnv display("DISPLAY", x.Display().toLocal8Bit());
  QStringList files{ImageFixture("quarters.bmp")};
  List.AppendFiles(files, false);
  ASSERT_EQ(List.Count(), 2);
  PWallpaper still = List.Items(1);
  ASSERT_FALSE(still->IsAnimated());
  QWidget window;
  TAnimationCommands commands(&window);
  commands.DrawingForm().Area = QRect(0, 0, 320, 240);
  ASSERT_TRUE(commands.CreateDrawingForm(qRgb(0, 0, 0), false));
  PWallpaper current = Gif;
  commands.CurrentWallpaper = [&] { return current; };
  commands.UpdateStart();
  EXPECT_TRUE(commands.actGifStart->isEnabled());
  ASSERT_EQ(commands.StartAnimatedWallpaper(Gif), QString());
  // The cursor moves on while the GIF plays: pausing and resuming stay possible.
  current = still;
  commands.UpdateStart();
  EXPECT_TRUE(commands.actGifStart->isEnabled());
  commands.actGifStart->trigger();
  EXPECT_EQ(commands.Animator().Status(), asPaused);
  EXPECT_TRUE(commands.actGifStart->isEnabled());
  commands.actGifStop->trigger();
  EXPECT_FALSE(commands.actGifStart->isEnabled());
  // A click on the way before the menus were brought up to date.
  commands.actGifStart->setEnabled(true);
  EXPECT_NO_THROW(commands.actGifStart->trigger());
  EXPECT_EQ(commands.Animator().Status(), asStopped);
  current = Gif;
  commands.UpdateStart();
  EXPECT_TRUE(commands.actGifStart->isEnabled());
  commands.actGifStart->trigger();
  EXPECT_EQ(commands.Animator().Status(), asRunning);
  commands.StopAnimations();
}

TEST_F(AnimationCommands, WithoutAnXServerTheItemFailsAndItIsSaidOnce) {
  const TScopedEnv display("DISPLAY", QByteArray());
  QWidget window;
  TAnimationCommands commands(&window);
  QString why;
  EXPECT_FALSE(commands.CreateDrawingForm(qRgb(0, 0, 0), false, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("not available"))) << qPrintable(why);
  QStringList notices;
  commands.ShowNotice = [&](const QString& t) { notices << t; };
  EXPECT_EQ(commands.StartAnimatedWallpaper(Gif), QStringLiteral("Animated wallpaper failed for ") + Gif->ItemName());
  EXPECT_EQ(commands.StartAnimatedWallpaper(Gif), QStringLiteral("Animated wallpaper failed for ") + Gif->ItemName());
  EXPECT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(commands.Animator().Status(), asStopped);
  EXPECT_FALSE(commands.Menu()->menuAction()->isVisible());
}
}  // namespace

namespace {
// When a still picture follows an animation, its panel and its notice go.
TEST_F(AnimationCommands, AStillPictureAfterAnAnimationTakesThePanelAndTheNoticeAway) {
  TXvfb x({320, 240});
  ASSERT_TRUE(x.Started());
  const TScopedEnv display("DISPLAY", x.Display().toLocal8Bit());
  QWidget window;
  TAnimationCommands commands(&window);
  commands.DrawingForm().Area = QRect(0, 0, 320, 240);
  ASSERT_TRUE(commands.CreateDrawingForm(qRgb(0, 0, 0), false));
  QString notice = QStringLiteral("Locking on folder...");
  commands.ShowNotice = [&](const QString& t) { notice = t; };
  commands.WithdrawNotice = [&](const QString& t) {
    if (notice == t) notice.clear();
  };
  commands.CurrentWallpaper = [&] { return Gif; };
  window.show();
  ASSERT_EQ(commands.StartAnimatedWallpaper(Gif), QString());
  EXPECT_TRUE(commands.Panel()->isVisible());
  EXPECT_EQ(notice, QStringLiteral("Animating wallpaper anim  (3 frames)"));
  commands.StopAnimations();  // what the change cycle does before a still picture
  EXPECT_FALSE(commands.Panel()->isVisible());
  EXPECT_FALSE(commands.Menu()->menuAction()->isVisible());
  EXPECT_EQ(notice, QString());
  // Someone else's notice since then stays.
  ASSERT_EQ(commands.StartAnimatedWallpaper(Gif), QString());
  notice = QStringLiteral("Playlist saved");
  commands.StopAnimations();
  EXPECT_EQ(notice, QStringLiteral("Playlist saved"));
}
}  // namespace
