// korvexctl: the program's core without its windows, for scripts and for checking the
// core from outside. Message boxes become log lines on stderr.

#include "common/ccAppData.h"
#include "common/ccLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("korvexctl"));
  QCoreApplication::setApplicationVersion(ProgramVersion());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Korvex Wallpaper from the command line.\n\nCommands:\n"
                     "  (none yet; playlists, images and the desktop join as they land)"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."), QStringLiteral("<command>"));
  parser.process(app);

  const QStringList args = parser.positionalArguments();
  if (args.isEmpty()) {
    parser.showHelp(0);
  }
  std::fprintf(stderr, "korvexctl: unknown command \"%s\" (see --help)\n", qPrintable(args.first()));
  return 2;
}
