// korvexctl: the program's core without its windows, for scripts and for checking the
// core from outside. Message boxes and warnings go to stderr.

#include "cli/AnimateCommand.h"
#include "cli/ClockCommand.h"
#include "cli/DesktopCommands.h"
#include "common/ccFileNames.h"
#include "cli/ImageCommands.h"
#include "cli/InfoCommands.h"
#include "cli/LockCommand.h"
#include "cli/OnlineCommands.h"
#include "cli/OverlayCommands.h"
#include "cli/PlaylistCommands.h"
#include "cli/PowerCommands.h"
#include "cli/SunCommand.h"
#include "common/ccAppData.h"
#include "common/ccHugePages.h"
#include "common/ccLog.h"
#include "modes/mdOverlays.h"
#include "modes/mdPhotoPile.h"
#include "platform/DesktopTheme.h"
#include "platform/Screens.h"
#include "render/rdImageServices.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {
const char* const kCommands =
    "Commands:\n"
    "  playlist info FILE                          version, items, cursor, shuffle, min played\n"
    "  playlist list FILE                          one line per item\n"
    "  playlist create FILE [FOLDER|IMAGE|URL...]  a new playlist through the admission filters\n"
    "  playlist add FILE PATH...                   add files, folders or addresses\n"
    "  playlist drop FILE URL                      a web link as if dropped on the main window\n"
    "  image info FILE                             format, header size, decoded size, frames\n"
    "  image thumb FILE --width N --out OUT.jpg    a thumbnail as the playlist makes it\n"
    "  image thumbs OUTDIR --width N FILE...       thumbnails of many files, on every core\n"
    "  set IMAGE [--span expand|clone|indiv]       the image on every monitor, as the wallpaper\n"
    "  lock FOLDER PLAYLIST                        keep the playlist equal to the folder until stopped\n"
    "  next PLAYLIST [--mode daynight|timed|pile] [--span expand|clone|indiv]\n"
    "                                              the playlist's next wallpaper(s); cursor saved\n"
    "  render PLAYLIST|IMAGE --screens WxH+X+Y[,...] --out FILE.bmp [--mode daynight|timed|pile]\n"
    "                                              compose the desktop picture, set nothing\n"
    "  power status [--power-supply DIR]           power supply, battery, processor load\n"
    "  power check [--power-supply DIR]            may the countdown change the wallpaper now\n"
    "  info memory                                 the computer's and this program's memory figures\n"
    "  info report [--screens WxH+X+Y[,...]]       the system report of the information window\n"
    "  sun --location LAT,LON [--date YYYY-MM-DD]  the day's sunrise and sunset, local time\n"
    "  calendar [--at DATE] [--weeks] [--week-start monday|sunday] [--short]\n"
    "                                              the month as the calendar overlay shows it\n"
    "  sysinfo [--corporate] [--height PIXELS]     the lines of the hardware overlay\n"
    "  animate FILE [--magnify none|full|PERCENT] [--delay auto|MS] [--expand] [--seconds N]\n"
    "                                              an animated GIF behind the desktop icons until stopped\n"
    "  clock [--ampm] [--seconds N]                the clock as the wallpaper, new at each minute, until stopped\n"
    "  news URL                                    the news file: counter, version, whether it is news\n"
    "  links sanitize|extract-html|extract-text [FILE]\n"
    "                                              clean a list of addresses, or find them in HTML or text\n"
    "  mail --host H --port P --tls MODE --from A --to A[,B...] --subject S [...]\n"
    "                                              send one e-mail (see korvexctl mail --help)\n"
    "  mail-password set|clear --host H --port P --user U\n"
    "                                              the mail password in the desktop's keyring\n";
}

// The whole program; on Linux the front (front.cpp) loads it when a command is given.
extern "C" __attribute__((visibility("default"))) int KorvexctlMain(int argc, char* argv[]) {
  // Only the commands that work on pictures gain from huge pages; the others start faster without.
  const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if (command == "set" || command == "next" || command == "render" || command == "image") UseHugePagesForLargeAllocations();
  // Scripts ask for the version often; it needs no window system.
  if (argc == 2 && (command == "--version" || command == "-v")) {
    std::printf("korvexctl %s\n", qPrintable(ProgramVersion()));
    return 0;
  }
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  // Thumbnails and placeholders draw text, which needs a GUI application; only the commands
  // that set the wallpaper (and the system report) look at the real monitors.
  const bool monitors = argc > 1 && (NeedsDisplay(QString::fromLocal8Bit(argv[1])) || command == "animate" || command == "clock" ||
                                      (command == "info" && argc > 2 && QByteArray(argv[2]) == "report"));
  std::vector<TScreenInfo> x11Screens;
#ifndef _WIN32
  // Setting the wallpaper needs only the monitors and the root window. RandR gives the monitors
  // without the toolkit's xcb plug-in, its libraries and input methods (a third of our start).
  if (NeedsDisplay(QString::fromLocal8Bit(command)) && X11ScreensStandForToolkit()) x11Screens = ReadScreensX11();
#endif
  const bool display = monitors && x11Screens.empty() &&
                       (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
  const bool offscreen = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !display;
  if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (offscreen) qunsetenv("QT_QPA_PLATFORM");  // a choice for us, not for the programs we start
#ifndef _WIN32
  if (!x11Screens.empty()) AdoptDesktopTheme();  // the overlays' system colours, as in the windows
#endif
  for (const QString& left : MoveToXdgFolders())
    std::fprintf(stderr, "korvexctl: left in place (cannot move it to %s): %s\n", qPrintable(DataFolder()), qPrintable(left));
  QCoreApplication::setApplicationName(QStringLiteral("korvexctl"));
  QCoreApplication::setApplicationVersion(ProgramVersion());

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Korvex Wallpaper from the command line.\n\n") +
                                   QString::fromLatin1(kCommands));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."), QStringLiteral("<command>"));
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
#ifdef _WIN32
  parser.process(app);
#else
  // Taken from argv as bytes: a picture's name need not be UTF-8. The toolkit has removed its own options.
  QStringList rawArgs;
  for (int i = 0; i < argc; ++i) rawArgs << FileNameFromBytes(argv[i]);
  parser.process(rawArgs);
#endif

  TRichLog log(nullptr, QStringLiteral("Log"));
  log.Verbosity = lvWarnings;
  QObject::connect(&log, &TRichLog::LineAdded, [&log](int index) {
    std::fprintf(stderr, "%s\n", qPrintable(log.Lines()[index].Text));
  });

  UseRenderImageServices();
  UsePhotoPileBuilder();
  UseMonitorOverlays();
  const QStringList args = parser.positionalArguments();
  if (args.isEmpty()) parser.showHelp(0);
  if (args.first() == QLatin1String("playlist")) return RunPlaylistCommand(args.mid(1));
  if (args.first() == QLatin1String("image")) return RunImageCommand(args.mid(1));
  if (args.first() == QLatin1String("power")) return RunPowerCommand(args.mid(1));
  if (args.first() == QLatin1String("info")) return RunInfoCommand(args.mid(1));
  if (args.first() == QLatin1String("sun")) return RunSunCommand(args.mid(1));
  if (args.first() == QLatin1String("calendar")) return RunCalendarCommand(args.mid(1));
  if (args.first() == QLatin1String("sysinfo")) return RunSysinfoCommand(args.mid(1));
  if (args.first() == QLatin1String("news")) return RunNewsCommand(args.mid(1));
  if (args.first() == QLatin1String("links")) return RunLinksCommand(args.mid(1));
  if (args.first() == QLatin1String("mail")) return RunMailCommand(args.mid(1));
  if (args.first() == QLatin1String("mail-password")) return RunMailPasswordCommand(args.mid(1));
#ifndef _WIN32
  if (args.first() == QLatin1String("lock")) return RunLockCommand(args.mid(1));
  if (args.first() == QLatin1String("animate")) return RunAnimateCommand(args.mid(1));
  if (args.first() == QLatin1String("clock")) return RunClockCommand(args.mid(1));
#endif
  if (NeedsDisplay(args.first()) || args.first() == QLatin1String("render")) {
    const int code = RunDesktopCommand(args.first(), args.mid(1), x11Screens);
    QCoreApplication::processEvents();  // lines the decoding threads handed to the log
    // Everything of ours is written and closed by now. Taking the toolkit down would load the
    // whole font configuration first (tens of milliseconds), for nothing.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
  }
  std::fprintf(stderr, "korvexctl: unknown command \"%s\" (see --help)\n", qPrintable(args.first()));
  return 2;
}

#ifdef _WIN32
int main(int argc, char* argv[]) { return KorvexctlMain(argc, argv); }
#endif
