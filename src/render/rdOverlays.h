#pragma once
// What a monitor draws over its finished wallpaper (calendar, text lines, system facts) and the
// settings it keeps for them. The overlays live with the modes; each program installs them at
// start, so rendering does not depend on them. Without them a monitor draws nothing over.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class TIniFile;

class TMonitorOverlays {
public:
  virtual ~TMonitorOverlays() = default;
  virtual void Reset() = 0;
  // The monitor's section exists; missing keys give their defaults.
  virtual void Load(const TIniFile& settings, const QString& section) = 0;
  virtual void Save(TIniFile& settings, const QString& section) const = 0;
  // Over the monitor-sized bitmap, in their order; `now` is the calendar's today. Never throws.
  virtual void Draw(QImage& bitmap, const QString& wallpaperFile, const QDateTime& now) const = 0;
  // Whether what is drawn changes with the date (the wallpaper wants a new day's rendering).
  virtual bool DependsOnDate() const = 0;
  virtual std::unique_ptr<TMonitorOverlays> Clone() const = 0;
};

// A monitor's own overlays: copied with the monitor.
class TOwnedOverlays {
public:
  TOwnedOverlays() = default;
  explicit TOwnedOverlays(std::unique_ptr<TMonitorOverlays> p) : FP(std::move(p)) {}
  TOwnedOverlays(const TOwnedOverlays& o) : FP(o.FP ? o.FP->Clone() : nullptr) {}
  TOwnedOverlays& operator=(const TOwnedOverlays& o) {
    if (this != &o) FP = o.FP ? o.FP->Clone() : nullptr;
    return *this;
  }
  TOwnedOverlays(TOwnedOverlays&&) = default;
  TOwnedOverlays& operator=(TOwnedOverlays&&) = default;
  TMonitorOverlays* get() const { return FP.get(); }
  TMonitorOverlays* operator->() const { return FP.get(); }
  explicit operator bool() const { return bool(FP); }

private:
  std::unique_ptr<TMonitorOverlays> FP;
};

using TOverlaysFactory = std::function<std::unique_ptr<TMonitorOverlays>()>;
void SetOverlaysFactory(TOverlaysFactory factory);
// A monitor's overlays as installed, or null.
std::unique_ptr<TMonitorOverlays> NewMonitorOverlays();
