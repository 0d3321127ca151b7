/*
 * Passes reset, load and save on to the three overlays and draws them on one bitmap, later ones
 * over earlier ones. UseMonitorOverlays registers the factory that creates such a set, and
 * OverlaysOf gets it back from a frame.
 */
#include "modes/mdOverlays.h"

#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "render/rdMonFrame.h"

void TMdOverlays::Reset() {
  OvCalendar.Reset();
  OvTextOverlay.Reset();
  OvHardwSpecs = THardwareSpecs();
}

void TMdOverlays::Load(const TIniFile& settings, const QString& section) {
  OvCalendar.Load(settings, section);
  OvTextOverlay.Load(settings, section);
  OvHardwSpecs.Load(settings, section);
}

void TMdOverlays::Save(TIniFile& settings, const QString& section) const {
  OvCalendar.Save(settings, section);
  OvTextOverlay.Save(settings, section);
  OvHardwSpecs.Save(settings, section);
}

void TMdOverlays::Draw(QImage& bitmap, const QString& wallpaperFile, const QDateTime& now) const {
  // An overlay that fails costs its own drawing, never the wallpaper.
  try {
    if (OvCalendar.Show) DrawCalendarOverlay(bitmap, OvCalendar, now.date());
    // Called without a Show test, since each text line checks its own setting.
    OvTextOverlay.ShowTextOverlays(bitmap, wallpaperFile);
    if (OvHardwSpecs.Show) OvHardwSpecs.DrawHardwareSpecs(bitmap);
  } catch (const EKorvexError& e) {
    // The three share one try, so a failure also skips the overlays after it, while what is
    // already drawn stays.
    AppLogError(QStringLiteral("Cannot draw the overlays: ") + e.Message());
  }
}

// The cast also gives null when the frame holds overlays of another class.
TMdOverlays* OverlaysOf(TMonFrame& frame) { return dynamic_cast<TMdOverlays*>(frame.Overlays.get()); }

void UseMonitorOverlays() {
  SetOverlaysFactory([] { return std::make_unique<TMdOverlays>(); });
}
