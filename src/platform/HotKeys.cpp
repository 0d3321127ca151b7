/*
 * Picks the hot key implementation when the program runs, from the platform, the display passed in
 * and the environment. Where none can work it returns an object that answers with the reason, so
 * the branches decided here need no null check.
 */
#include "platform/HotKeys.h"

std::unique_ptr<THotKeys> CreateX11HotKeys(const QString& display);
std::unique_ptr<THotKeys> CreateWindowsHotKeys();
std::unique_ptr<THotKeys> CreatePortalHotKeys();

namespace {
// Gives the same reason from NotAvailable and from each Register, and never emits a signal.
class TNoHotKeys final : public THotKeys {
public:
  explicit TNoHotKeys(QString why) : FWhy(std::move(why)) {}
  QString NotAvailable() const override { return FWhy; }
  QString Register(int, QKeyCombination) override { return FWhy; }
  void Unregister(int) override {}

private:
  QString FWhy;
};
}  // namespace

std::unique_ptr<THotKeys> CreateHotKeys(const QString& display) {
#ifdef _WIN32
  Q_UNUSED(display);
  return CreateWindowsHotKeys();
#else
  // Grabs through XWayland would only see keys typed into X windows: not what a user means.
  if (display.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    // The portal's creator returns null when nothing answers.
    if (auto portal = CreatePortalHotKeys()) return portal;
    return std::make_unique<TNoHotKeys>(QStringLiteral("not available on this desktop (Wayland without a shortcuts portal)"));
  }
  if (display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
    return std::make_unique<TNoHotKeys>(QStringLiteral("not available on this desktop (no X display)"));
  return CreateX11HotKeys(display);
#endif
}
