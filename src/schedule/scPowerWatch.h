#pragma once
// The power tick of the running program: once a second it reads the power supply and samples
// the processor load, announces a switch between mains and batteries when asked to, and
// answers the countdown's question from what the last tick saw (no file read at time-up).

#include "platform/CpuLoad.h"
#include "platform/UPower.h"
#include "schedule/scPower.h"

#include <QObject>
#include <QTimer>
#include <functional>

class TPowerWatch : public QObject {
  Q_OBJECT
public:
  // The supply from UPower where it runs, else from the kernel's folder. `powerSupplyFolder`,
  // `statFile`: other sources than the system's (tests; a folder never asks UPower).
  explicit TPowerWatch(QObject* parent = nullptr, const QString& powerSupplyFolder = QString(),
                       const QString& statFile = QString());

  std::function<TPowerRules()> Rules;
  std::function<bool()> AnnounceSwitches;  // "Announce when the laptop switches from AC to batteries"
  std::function<void()> PlayBatteryWarning;  // the warning tune that goes with "Powered from batteries."

  void Start(int intervalMs = 1000);
  void Tick();
  bool MayChangeNow() const;
  const TPowerState& State() const { return FState; }
  int CpuLoad() const { return FLoad; }

signals:
  void Announce(const QString& text);
  void Ticked();

private:
  TPowerState ReadState();
  QString FFolder;
  TPowerSupplyReader FReader;
  TUPower* FUPower = nullptr;
  TCpuLoad FCpu;
  TPowerAnnouncer FAnnouncer;
  TPowerState FState;
  int FLoad = -1;
  QTimer FTimer;
};
