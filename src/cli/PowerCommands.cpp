#include "cli/PowerCommands.h"

#include "cli/CliArgs.h"
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "platform/CpuLoad.h"
#include "platform/Power.h"
#include "platform/UPower.h"
#include "schedule/scPower.h"

#include <QThread>
#include <cstdio>
#include <memory>

namespace {
const char* const kUsage =
    "usage: korvexctl power status [--power-supply DIR]\n"
    "       korvexctl power check [--power-supply DIR]\n";

// The load over one second, as the program's power tick sees it.
int CpuLoadOverASecond() {
  TCpuLoad cpu;
  cpu.Sample();
  QThread::msleep(1000);
  return cpu.Sample();
}
}  // namespace

int RunPowerCommand(const QStringList& args) {
  QString why;
  const std::optional<TCliArgs> parsed = ParseCliArgs(args, {QStringLiteral("power-supply")}, {}, &why);
  if (!parsed || parsed->Words.size() != 1) {
    if (!why.isEmpty()) std::fprintf(stderr, "korvexctl: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 2;
  }
  // UPower where it runs, as the program asks; another folder stands for the kernel's (a
  // test's, or one copied from another computer) and never asks UPower.
  const QString folder = parsed->Value("power-supply");
  TPowerState state;
  std::unique_ptr<TUPower> upower;
  if (folder.isEmpty()) upower = std::make_unique<TUPower>();
  state = upower && upower->Available() ? upower->State() : ReadPowerState(folder);
  const QString verb = parsed->Words.first();
  if (verb == QLatin1String("status")) {
    std::printf("%s\n", qPrintable(PowerReport(state, CpuLoadOverASecond())));
    return 0;
  }
  if (verb == QLatin1String("check")) {
    const TIniFile settings(IniFilePath());
    TPowerRules rules;
    rules.MaxCpu = qBound(2, settings.ReadInteger(QStringLiteral("frmPower"), QStringLiteral("spnMaxCPU"), 95), 101);
    rules.NotOnBatteries = settings.ReadInteger(QStringLiteral("frmPower"), QStringLiteral("chkBatteries"), 0) == 1;
    // The refusal reaches stderr through the log.
    return OkToChangeWallpaper(rules, state.Source, CpuLoadOverASecond()) ? 0 : 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
