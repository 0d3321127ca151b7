#pragma once
// A monitor's three overlays with their settings, drawn in their order: the calendar, the text
// lines, the system facts.

#include "modes/mdCalendar.h"
#include "modes/mdHardwareInfo.h"
#include "modes/mdOverlayText.h"
#include "render/rdOverlays.h"

class TMdOverlays : public TMonitorOverlays {
public:
  TMdOverlays() { Reset(); }
  RCalendarSettings OvCalendar;
  ROverlayText OvTextOverlay;
  THardwareSpecs OvHardwSpecs;

  void Reset() override;
  void Load(const TIniFile& settings, const QString& section) override;
  void Save(TIniFile& settings, const QString& section) const override;
  void Draw(QImage& bitmap, const QString& wallpaperFile, const QDateTime& now) const override;
  bool DependsOnDate() const override { return OvCalendar.Show; }
  std::unique_ptr<TMonitorOverlays> Clone() const override { return std::make_unique<TMdOverlays>(*this); }
};

// The overlays of a monitor's frame (null without them).
TMdOverlays* OverlaysOf(class TMonFrame& frame);

// Installs the overlays for the monitors of this process.
void UseMonitorOverlays();
