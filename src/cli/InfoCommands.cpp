#include "cli/InfoCommands.h"

#include "cli/CliArgs.h"
#include "info/inMemory.h"

#include <cstdio>

int RunInfoCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> parsed = ParseCliArgs(args, {QStringLiteral("proc")}, {}, &why);
  if (!parsed || parsed->Words != QStringList{QStringLiteral("memory")}) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs("usage: korvexctl info memory [--proc DIR]\n", stderr);
    return 2;
  }
  // --proc: a folder laid out like /proc, for reading figures saved from another computer.
  const TMemoryFigures figures = ReadMemoryFigures(parsed->Value("proc"));
  for (const QString& line : MemoryLabels(figures)) std::printf("%s\n", qPrintable(line));
  return 0;
}
