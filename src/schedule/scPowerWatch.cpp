#include "schedule/scPowerWatch.h"

TPowerWatch::TPowerWatch(QObject* parent, const QString& powerSupplyFolder, const QString& statFile)
    : QObject(parent), FFolder(powerSupplyFolder), FCpu(statFile) {
  connect(&FTimer, &QTimer::timeout, this, &TPowerWatch::Tick);
}

void TPowerWatch::Start(int intervalMs) {
  FCpu.Sample();  // the first load comes one tick later
  FTimer.start(intervalMs);
}

void TPowerWatch::Tick() {
  FState = ReadPowerState(FFolder);
  FLoad = FCpu.Sample();
  if (AnnounceSwitches && AnnounceSwitches()) {
    const QString text = FAnnouncer.Next(FState.Source);
    if (!text.isEmpty()) emit Announce(text);
  }
  emit Ticked();
}

bool TPowerWatch::MayChangeNow() const {
  return OkToChangeWallpaper(Rules ? Rules() : TPowerRules(), FState.Source, FLoad);
}
