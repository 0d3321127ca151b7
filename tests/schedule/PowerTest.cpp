/*
 * Feeds the power and processor readers from small files in a test folder, laid out as the
 * kernel's are, and checks the rule that allows or refuses a wallpaper change. The parts come
 * first by themselves: the supply folder, the load between two samples, and OkToChangeWallpaper
 * with its texts. TPowerWatch then joins them: a Tick reads both sources, Announce reports a
 * switch, and MayChangeNow holds the current Rules against what was last seen.
 */
#include "support/TestSupport.h"

#include "common/ccLog.h"
#include "platform/CpuLoad.h"
#include "platform/Power.h"
#include "schedule/scPower.h"
#include "schedule/scPowerWatch.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// A supply folder as the kernel lays it out: "name/key" = value.
QString Supplies(const TTestDir& dir, const QString& name, std::initializer_list<std::pair<const char*, const char*>> files) {
  // The folder is made even for an empty list, because an empty folder means a desktop on mains
  // while a missing one means unknown. A second call with the same name adds to what is there.
  // Each value ends in a newline, as in sysfs, so the reader has to cope with it.
  const QString root = dir.Path(name);
  QDir().mkpath(root);
  for (const auto& [path, value] : files) dir.Write(name + QLatin1Char('/') + QLatin1String(path), QByteArray(value) + '\n');
  return root;
}
}  // namespace

TEST(PowerSupply, TheKernelsFoldersAsTheProgramReadsThem) {
  TTestDir dir;
  struct TCase {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> files;
    TPowerSource source;
    // From 0 to 100, or 255 when no battery of the computer gives a charge.
    int percent;
  };
  // The percentage is rounded, not cut off: 50 of 120 is 41.67 and gives 42. Without a capacity
  // file the counters serve, so 1500000 of 3000000 gives 50.
  const TCase cases[] = {
      {"desktop: no supplies", {}, psMains, 255},
      {"laptop on mains, charging",
       {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/scope", "System"}, {"BAT0/status", "Charging"},
        {"BAT0/capacity", "57"}},
       psMains, 57},
      {"laptop on batteries",
       {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "31"}},
       psBatteries, 31},
      {"full, on USB-C power",
       {{"ucsi/type", "USB"}, {"ucsi/online", "1"}, {"BAT1/type", "Battery"}, {"BAT1/status", "Full"}, {"BAT1/capacity", "100"}},
       psMains, 100},
      // 40 of 100 and 10 of 20 Wh: 50 of 120 is 42 %, not the mean of 40 % and 50 %.
      {"two batteries, weighted by energy",
       {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/energy_now", "40000000"},
        {"BAT0/energy_full", "100000000"}, {"BAT0/capacity", "40"}, {"BAT1/type", "Battery"}, {"BAT1/energy_now", "10000000"},
        {"BAT1/energy_full", "20000000"}, {"BAT1/capacity", "50"}},
       psBatteries, 42},
      {"a mouse's battery is not the computer's",
       {{"hid-mouse/type", "Battery"}, {"hid-mouse/scope", "Device"}, {"hid-mouse/capacity", "5"}, {"hid-mouse/status", "Discharging"}},
       psMains, 255},
      {"capacity missing: the charge counters",
       {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/charge_now", "1500000"}, {"BAT0/charge_full", "3000000"}},
       psMains, 50},
      {"no mains supply listed, battery discharging", {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "80"}},
       psBatteries, 80},
      {"nothing readable", {{"AC/type", "Mains"}, {"BAT0/type", "Battery"}}, psUnknown, 255},
  };
  int n = 0;
  for (const TCase& c : cases) {
    // Each case gets a numbered folder of its own, so supplies of one cannot linger in the next.
    const QString folder = Supplies(dir, QString::number(n++), c.files);
    const TPowerState state = ReadPowerSupplyFolder(folder);
    EXPECT_EQ(state.Source, c.source) << c.name;
    EXPECT_EQ(state.BatteryPercent, c.percent) << c.name;
  }
  EXPECT_EQ(ReadPowerSupplyFolder(dir.Path(QStringLiteral("missing"))).Source, psUnknown);

  // Read again and again, a reader notices supplies that come later and ones that go.
  TPowerSupplyReader reader(Supplies(dir, QStringLiteral("changing"), {}));
  EXPECT_EQ(reader.Read().Source, psMains);
  Supplies(dir, QStringLiteral("changing"), {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "64"}});
  // A new supply may go unnoticed for some reads, so the loop counts them: reads equals the number
  // of Read calls made. It gives up at 20, which keeps a reader that notices nothing from hanging
  // the test, and up to 10 are accepted.
  int reads = 1;
  while (reader.Read().Source != psBatteries && reads < 20) ++reads;
  EXPECT_LE(reads, 10);
  ASSERT_TRUE(QDir(dir.Path(QStringLiteral("changing/AC"))).removeRecursively());
  ASSERT_TRUE(QDir(dir.Path(QStringLiteral("changing/BAT0"))).removeRecursively());
  EXPECT_EQ(reader.Read(), (TPowerState{psMains, 255}));  // gone: listed again at once
}

TEST(CpuLoad, TheAggregateLineBetweenTwoSamples) {
  // user nice system idle iowait irq softirq steal: busy 100+0+50+0+0+0 = 150 of 1000.
  const auto times = ParseProcStat("cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 50 0 25 400 25 0 0 0 0 0\n");
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(times->Busy, 150u);
  EXPECT_EQ(times->Total, 1000u);
  // No aggregate line, a column that is no number, or too few columns: each gives an empty result
  // rather than zeros that would pass for a real sample.
  for (const char* damaged : {"", "cpu0 1 2 3 4 5\n", "cpu 1 2 x 4 5\n", "cpu 1 2\n"}) EXPECT_FALSE(ParseProcStat(damaged)) << damaged;

  TTestDir dir;
  const QString stat = dir.Write(QStringLiteral("stat"), "cpu  100 0 50 800 50 0 0 0\n");
  TCpuLoad cpu(stat);
  EXPECT_EQ(cpu.Sample(), -1);  // one sample is no load yet
  // Since then: 30 busy (user 20, system 10) and 70 idle (60 idle, 10 waiting for disks).
  dir.Write(QStringLiteral("stat"), "cpu  120 0 60 860 60 0 0 0\n");
  EXPECT_EQ(cpu.Sample(), 30);
  dir.Write(QStringLiteral("stat"), "cpu  120 0 60 860 60 0 0 0\n");  // no time passed
  // The total has not moved, so there is nothing to divide by. -1 means "not measured", as it does
  // after a first sample or for a missing file.
  EXPECT_EQ(cpu.Sample(), -1);
  EXPECT_EQ(TCpuLoad(dir.Path(QStringLiteral("none"))).Sample(), -1);
}

TEST(PowerCheck, BatteriesAndTheProcessorLimit) {
  TRichLog log(nullptr, QStringLiteral("Log"));
  struct TCase {
    const char* name;
    TPowerRules rules;
    TPowerSource source;
    int load;
    bool allowed;
    const char* why;
  };
  // The rules are the processor limit in percent, then whether batteries forbid a change. A load
  // equal to the limit is refused: with 50, a load of 50 fails and 49 passes, so 101 is out of
  // reach for any percentage. An unmeasured load of -1 passes even a limit of 2.
  const TCase cases[] = {
      {"battery rule, on mains", {95, true}, psMains, 10, true, ""},
      {"battery rule, on batteries", {95, true}, psBatteries, 10, false,
       "Wallpaper not changed because the computer is running on batteries."},
      {"on batteries without the rule", {95, false}, psBatteries, 10, true, ""},
      {"limit 101, load 100", {101, false}, psMains, 100, true, ""},
      {"limit 50, load 50", {50, false}, psMains, 50, false,
       "Wallpaper not changed because the computer is too busy (CPU: 50%). You can change this behaviour in 'Settings'"},
      {"limit 50, load 49", {50, false}, psMains, 49, true, ""},
      {"load not measured", {2, false}, psUnknown, -1, true, ""},
  };
  for (const TCase& c : cases) {
    // Fresh in each round, so an allowed case also proves that no reason is given.
    QString why;
    EXPECT_EQ(OkToChangeWallpaper(c.rules, c.source, c.load, &why), c.allowed) << c.name;
    EXPECT_EQ(why, QString::fromLatin1(c.why)) << c.name;
  }
  // Refusals are warnings in the log, not boxes.
  int warnings = 0;
  for (const TLogLine& line : log.Lines()) warnings += line.Text.contains(QStringLiteral("Wallpaper not changed")) ? 1 : 0;
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(BatteryText(255), QStringLiteral("No battery detected."));
  EXPECT_EQ(BatteryText(57), QStringLiteral(" Battery left: 57%"));
  EXPECT_EQ(PowerStatusText(psUnknown), QStringLiteral("Power supply status unavailable."));
}

TEST(PowerCheck, TheTickAnnouncesEachSwitchOnceAndTheCountdownUsesWhatItSaw) {
  TTestDir dir;
  const QString folder = Supplies(dir, QStringLiteral("ps"), {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"},
                                                             {"BAT0/capacity", "57"}});
  const QString stat = dir.Write(QStringLiteral("stat"), "cpu  0 0 0 100 0 0 0 0\n");
  TPowerWatch watch(nullptr, folder, stat);
  // Rules and AnnounceSwitches are functions, so a changed setting counts without a restart;
  // further down new rules alter the answer of MayChangeNow with no tick in between.
  watch.Rules = [] { return TPowerRules{50, true}; };
  bool announce = true;
  watch.AnnounceSwitches = [&announce] { return announce; };
  QStringList said;
  QObject::connect(&watch, &TPowerWatch::Announce, [&said](const QString& t) { said << t; });
  // The interval is far longer than the test, so the timer cannot add a tick of its own.
  watch.Start(3600000);  // ticks driven by hand
  watch.Tick();
  watch.Tick();
  EXPECT_EQ(said, QStringList{QStringLiteral("Powered from grid.")});  // started on mains: said once
  EXPECT_TRUE(watch.MayChangeNow());
  dir.Write(QStringLiteral("ps/AC/online"), "0\n");
  dir.Write(QStringLiteral("stat"), "cpu  10 0 0 110 0 0 0 0\n");  // 10 of 20: 50 %
  watch.Tick();
  EXPECT_EQ(said.last(), QStringLiteral("Powered from batteries."));
  EXPECT_EQ(watch.CpuLoad(), 50);
  // Two things refuse here, the batteries and a load that reaches the limit of 50; the rules set
  // next lift both.
  EXPECT_FALSE(watch.MayChangeNow());
  watch.Rules = [] { return TPowerRules{95, false}; };
  EXPECT_TRUE(watch.MayChangeNow());
  announce = false;
  // The source really does switch back here, so the silence comes from the flag and not from an
  // unchanged supply.
  dir.Write(QStringLiteral("ps/AC/online"), "1\n");
  watch.Tick();
  EXPECT_EQ(said.size(), 2);  // announcements off: nothing said
}

// Without the processors' times the watch says so once, at its start; a readable file says nothing.
TEST(PowerCheck, AnUnreadableProcessorStatIsLoggedAtStart) {
  TTestDir dir;
  const QString folder = Supplies(dir, QStringLiteral("ps"), {{"AC/type", "Mains"}, {"AC/online", "1"}});
  for (const bool readable : {false, true}) {
    SCOPED_TRACE(readable);
    // Local to the round, so a line logged in the first cannot be counted in the second.
    TRichLog log(nullptr, QStringLiteral("Log"));
    const QString stat = readable ? dir.Write(QStringLiteral("stat"), "cpu  0 0 0 100 0 0 0 0\n") : dir.Path(QStringLiteral("no-stat"));
    TPowerWatch watch(nullptr, folder, stat);
    watch.Start(3600000);
    int said = 0;
    for (const TLogLine& line : log.Lines()) said += line.Text == QStringLiteral("Cannot collect CPU data!") ? 1 : 0;
    EXPECT_EQ(said, readable ? 0 : 1);
  }
}
