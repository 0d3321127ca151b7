/*
 * Holds one process-wide factory for monitor overlays, and yields null until one is installed.
 */
#include "render/rdOverlays.h"

namespace {
// Constructed on first call, so even a static initialiser elsewhere can install a factory.
TOverlaysFactory& Installed() {
  static TOverlaysFactory factory;
  return factory;
}
}  // namespace

void SetOverlaysFactory(TOverlaysFactory factory) { Installed() = std::move(factory); }

std::unique_ptr<TMonitorOverlays> NewMonitorOverlays() { return Installed() ? Installed()() : nullptr; }
