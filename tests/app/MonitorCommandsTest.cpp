// Deleting what one monitor shows, from that monitor's own menu; not from anywhere else.
#include "app/TMonitorCommands.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "render/PanelTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Gives each test one 320x240 monitor, a playlist of two real picture files and a wallpaper
// already applied, so there is something to delete.
class MonitorCommands : public ::testing::Test {
protected:
  void SetUp() override {
    PreparePanel(Panel, Playlist, List, Dir);
    SetStartupInProgress(false);
    List.DeleteConfirmation = false;
    List.ToRecycle = false;
    QString why;
    Panel.UpdateMonitors(ParseScreensText(QStringLiteral("*320x240+0+0"), &why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    // Stands in for the real broadcast and reports success, so applying a wallpaper works without
    // a desktop. It must be set before ApplyNextWallpaper below.
    Panel.SetWallpaperBroadcast = [](const TWallpaperTarget&, QString*) { return true; };
    for (const char* name : {"one.png", "two.png"}) {
      Files << Dir.Path(QString::fromLatin1(name));
      ASSERT_TRUE(SolidImage(64, 48, Qt::darkCyan).save(Files.last()));
    }
    List.AppendFiles(Files, false);
    Playlist.SetCursorPosition(0);
    ASSERT_TRUE(Panel.ApplyNextWallpaper());
    Frame = Panel.GetMonitor(0);
    ASSERT_TRUE(Frame && Frame->Wallpaper);
  }
  // Picks the command in the monitor's menu, as a click would.
  void ChooseInFrameMenu(QAction* command) {
    // Queued before the menu opens, because the click has to happen while ShowFrameMenu is still
    // showing it; the menu's event loop then runs this.
    QTimer::singleShot(0, [command] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->actions().contains(command));
      command->trigger();
      // Triggering an action from code does not close its menu, so this is what lets ShowFrameMenu
      // return.
      menu->close();
    });
    Commands.ShowFrameMenu(Frame, QPoint(10, 10));
  }

  // Members are destroyed in reverse order, so the log, declared first, outlives the panel.
  // Likewise List must come before Playlist, which is built on it.
  TRichLog Log;  // the panel logs as it works
  TScopedRecordingBoxes Boxes;
  TTestDir Dir;
  TWallpaperListIO List;
  TPlayList Playlist{List};
  TMonitorsPnlEx Panel;
  QWidget Window;
  TMonitorCommands Commands{&Window, Panel, nullptr, nullptr, nullptr};
  QStringList Files;
  // Belongs to Panel; the fixture only borrows it.
  TMonFrame* Frame = nullptr;
};
}  // namespace

TEST_F(MonitorCommands, TheShownWallpaperLeavesThePlaylistAndItsFileOnlyFromTheComputer) {
  // The order matters for the counts: the first pass takes the list from 2 to 1 and leaves the
  // file, the second takes it from 1 to 0 and removes the file.
  for (const bool physically : {false, true}) {
    SCOPED_TRACE(physically ? "from computer" : "from playlist");
    // Read before the delete, since the frame has no wallpaper afterwards.
    const QString shown = Frame->Wallpaper->LocalFile;
    const int before = List.Count();
    ChooseInFrameMenu(physically ? Commands.actMonDelWallHdd : Commands.actMonDelWall);
    EXPECT_EQ(List.Count(), before - 1);
    EXPECT_EQ(Frame->Wallpaper, nullptr);
    EXPECT_EQ(QFileInfo::exists(shown), !physically);
    if (!physically) {
      ASSERT_TRUE(Panel.ApplyNextWallpaper());  // the other one shows now
    }
  }
  EXPECT_TRUE(List.IsEmpty());
}

TEST_F(MonitorCommands, WithoutAMonitorsMenuTheDeleteCommandsRefuse) {
  for (QAction* command : {Commands.actMonDelWall, Commands.actMonDelWallHdd}) {
    // Cleared on each pass, so the single box expected below belongs to this command.
    Boxes->Clear();
    command->trigger();  // a keyboard shortcut, say
    ASSERT_EQ(Boxes->Shown().size(), 1);
    EXPECT_EQ(Boxes->Shown().first().Text, QStringLiteral("This action should not be called by keyboard shortcuts!"));
    EXPECT_EQ(List.Count(), 2);
    EXPECT_NE(Frame->Wallpaper, nullptr);
  }
  EXPECT_TRUE(QFileInfo::exists(Files[0]) && QFileInfo::exists(Files[1]));
}
