// What the running program reads from the system, each against the least any reader must do:
// - one power tick (the supply folder and a processor-load sample) vs reading /proc/stat and one
//   battery's "capacity" file; the supply folder is a laptop's as the kernel lays it out (mains,
//   a battery, a wireless mouse), written to a temporary folder so every machine measures the
//   same thing;
// - the memory page (figures and their labels) vs reading /proc/meminfo and /proc/self/status.

#include "info/inMemory.h"
#include "platform/CpuLoad.h"
#include "platform/Power.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
struct TLaptop {
  QTemporaryDir dir;
  TLaptop() {
    const std::pair<const char*, const char*> files[] = {
        {"AC/type", "Mains"},          {"AC/online", "1"},           {"BAT0/type", "Battery"},
        {"BAT0/status", "Charging"},   {"BAT0/capacity", "57"},      {"BAT0/energy_now", "28500000"},
        {"BAT0/energy_full", "50000000"}, {"BAT0/scope", "System"}, {"hidpp_battery_0/type", "Battery"},
        {"hidpp_battery_0/scope", "Device"}, {"hidpp_battery_0/capacity", "80"}};
    for (const auto& [name, value] : files) {
      const QString path = dir.filePath(QString::fromLatin1(name));
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path);
      if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(value) + '\n');
    }
  }
};

TLaptop& Laptop() {
  static TLaptop laptop;
  return laptop;
}

void BM_PowerTick(benchmark::State& state) {
  TCpuLoad cpu;
  TPowerSupplyReader supplies(Laptop().dir.path());
  for (auto _ : state) {
    benchmark::DoNotOptimize(supplies.Read());
    benchmark::DoNotOptimize(cpu.Sample());
  }
}
BENCHMARK(BM_PowerTick);

void BM_Floor(benchmark::State& state) {
  // The cheapest way to read both: plain system calls, no parsing.
  const QByteArray capacity = QFile::encodeName(Laptop().dir.filePath(QStringLiteral("BAT0/capacity")));
  char buffer[512];
  for (auto _ : state) {
    for (const char* file : {"/proc/stat", capacity.constData()}) {
      const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
      ::close(fd);
    }
  }
}
BENCHMARK(BM_Floor);
void BM_MemoryPage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MemoryLabels(ReadMemoryFigures()));
}
BENCHMARK(BM_MemoryPage);

void BM_MemoryFloor(benchmark::State& state) {
  char buffer[8192];
  for (auto _ : state) {
    for (const char* file : {"/proc/meminfo", "/proc/self/status"}) {
      const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
      ::close(fd);
    }
  }
}
BENCHMARK(BM_MemoryFloor);
}  // namespace

BENCHMARK_MAIN();
