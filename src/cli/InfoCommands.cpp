/*
 * Prints the computer's memory figures or a system report on its monitors. RunInfoCommand parses
 * the arguments once and picks by the single word left beside the options; Report then sets up a
 * new playlist and a monitor panel over the screens and prints the text drawn from them.
 */
#include "cli/InfoCommands.h"

#include "cli/CliArgs.h"
#include "common/ccAppData.h"
#include "info/inMemory.h"
#include "info/inReport.h"
#include "library/KxPlayList.h"
#include "library/KxWallpaperListIO.h"
#include "platform/Screens.h"
#include "render/rdMonitorsPnl.h"

#include <cstdio>

namespace {
const char* const kUsage =
    "usage: korvexctl info memory [--proc DIR]\n"
    "       korvexctl info report [--screens WxH+X+Y[,...]]\n";

// The information window's System page: this display's monitors (or those given).
int Report(const TCliArgs& a) {
  QString why;
  // why stays empty when the screens are read from the display, and the message below is then just
  // "no monitors".
  const std::vector<TScreenInfo> screens = a.Has("screens") ? ParseScreensText(a.Value("screens"), &why) : ReadScreens();
  if (screens.empty()) {
    std::fprintf(stderr, "korvexctl: no monitors%s\n", why.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + why));
    return 1;
  }
  // The order matters: locals are destroyed in reverse, so the panel goes before the playlist it
  // was given, and the playlist before the list it was built on.
  TWallpaperListIO list;
  TPlayList playlist(list);
  TMonitorsPnlEx panel;
  panel.SetPlaylist(&playlist);
  panel.PortraitRes = SystemFolder() + QStringLiteral("MonitPortrait.png");
  panel.LandscapeRes = SystemFolder() + QStringLiteral("MonitLandscape.png");
  panel.PanelSize = QSize();
  panel.TranscodedPath = DataFolder();
  panel.UpdateMonitors(screens);
  std::printf("%s\n", qPrintable(SelfReport(false, DataFolder(), [&] { return ScreenReport(screens); }, [&] { return panel.AsText(); })));
  return 0;
}
}  // namespace

int RunInfoCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> parsed = ParseCliArgs(args, {QStringLiteral("proc"), QStringLiteral("screens")}, {}, &why);
  if (parsed && parsed->Words == QStringList{QStringLiteral("report")}) return Report(*parsed);
  // The words must match exactly, so "memory extra" gets the usage text and exit code 2.
  if (!parsed || parsed->Words != QStringList{QStringLiteral("memory")}) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
  }
  // --proc: a folder laid out like /proc, for reading figures saved from another computer.
  const TMemoryFigures figures = ReadMemoryFigures(parsed->Value("proc"));
  for (const QString& line : MemoryLabels(figures)) std::printf("%s\n", qPrintable(line));
  return 0;
}
