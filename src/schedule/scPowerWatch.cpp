#include "schedule/scPowerWatch.h"

#include "common/ccLog.h"

TPowerWatch::TPowerWatch(QObject* parent, const QString& powerSupplyFolder, const QString& statFile)
    : QObject(parent),
      FFolder(powerSupplyFolder),
      FReader(powerSupplyFolder.isEmpty() ? QString::fromLatin1(kKernelPowerSupplies) : powerSupplyFolder),
      FCpu(statFile) {
  connect(&FTimer, &QTimer::timeout, this, &TPowerWatch::Tick);
}

void TPowerWatch::Start(int intervalMs) {
  FCpu.Sample();  // the first load comes one tick later
  if (!FCpu.Readable()) AppLogWarn(QStringLiteral("Cannot collect CPU data!"));
  FTimer.start(intervalMs);
}

void TPowerWatch::Tick() {
  FState = ReadState();
  FLoad = FCpu.Sample();
  if (AnnounceSwitches && AnnounceSwitches()) {
    const QString text = FAnnouncer.Next(FState.Source);
    if (!text.isEmpty()) {
      emit Announce(text);
      if (FState.Source == psBatteries && PlayBatteryWarning) PlayBatteryWarning();
    }
  }
  emit Ticked();
}

bool TPowerWatch::MayChangeNow() const {
  return OkToChangeWallpaper(Rules ? Rules() : TPowerRules(), FState.Source, FLoad);
}

TPowerState TPowerWatch::ReadState() {
  // Asked for at the first tick, not at start-up: looking for UPower is a round trip to the
  // system bus.
  if (FFolder.isEmpty() && !FUPower) FUPower = new TUPower(this);
  if (FUPower && FUPower->Available()) return FUPower->State();
#ifdef _WIN32
  if (FFolder.isEmpty()) return ReadPowerState();
#endif
  return FReader.Read();
}
