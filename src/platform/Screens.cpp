/*
 * Builds the list of monitors, either from the running toolkit or from a text description. Both
 * ways fill the same TScreenInfo records, numbered from 0 in list order, so callers can treat them
 * alike. Toolkit rectangles are scaled back to device pixels first, while those in a text are
 * taken as they stand.
 */
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#ifndef _WIN32
#include <qpa/qplatformscreen.h>
#endif

namespace {
// Qt keeps a screen's native top-left and scales only its size.
QRect NativeRect(const QRect& logical, QPoint origin, double ratio) {
  // Only the distance from the screen's origin is scaled. With origin (1920,0) and ratio 1.5, a
  // work area starting at (1920,20) comes out at (1920,30).
  return QRect(origin + (logical.topLeft() - origin) * ratio, logical.size() * ratio);
}

}  // namespace

QString MonitorID(const QString& manufacturer, const QString& model, const QString& serial) {
  QStringList parts;
  for (const QString& p : {manufacturer, model, serial})
    if (!p.trimmed().isEmpty()) parts << p.trimmed();
  return parts.join(QLatin1Char('/'));
}

std::vector<TScreenInfo> ReadScreens() {
  std::vector<TScreenInfo> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QList<QScreen*> screens = QGuiApplication::screens();
  [[maybe_unused]] const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  for (int i = 0; i < screens.size(); ++i) {
    const QScreen* s = screens[i];
    const double ratio = s->devicePixelRatio();
    const QPoint origin = s->geometry().topLeft();
    TScreenInfo info;
    info.Number = i;
    info.Bounds = NativeRect(s->geometry(), origin, ratio);
    info.WorkArea = NativeRect(s->availableGeometry(), origin, ratio);
#ifndef _WIN32
    // Scaled by 1.5, a 1366-pixel monitor is 911 logical pixels, and 911 × 1.5 comes back as 1367.
    // Under X11 the platform's own rectangles are the device pixels themselves (under Wayland they
    // are the compositor's logical ones, so there the scaled-back rectangle stays).
    if (const QPlatformScreen* native = xcb ? s->handle() : nullptr) {
      info.Bounds = native->geometry();
      info.WorkArea = native->availableGeometry();
    }
#endif
    info.Primary = s == primary;
    info.DeviceName = s->name();
    info.DeviceID = MonitorID(s->manufacturer(), s->model(), s->serialNumber());
    // Without EDID texts the output's name serves as the ID.
    if (info.DeviceID.isEmpty()) info.DeviceID = s->name();
    // Multiplied back to device pixels: 96 logical at ratio 1.5 gives 144.
    info.Dpi = s->logicalDotsPerInch() * ratio;
    out.push_back(info);
  }
  return out;
}

QRect VirtualDesktopRect(const std::vector<TScreenInfo>& screens) {
  QRect r;
  // The null start rectangle adds nothing to the union, so an empty list returns it unchanged.
  for (const TScreenInfo& s : screens) r = r.united(s.Bounds);
  return r;
}

std::vector<TScreenInfo> ParseScreensText(const QString& text, QString* why) {
  static const QRegularExpression kOne(QStringLiteral(R"(^(\*?)(\d{1,5})x(\d{1,5})([+-]\d{1,6})([+-]\d{1,6})$)"));
  std::vector<TScreenInfo> out;
  bool anyPrimary = false;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = kOne.match(part.trimmed());
    const int w = m.captured(2).toInt(), h = m.captured(3).toInt();
    // One bad part rejects the whole text. Captures of a failed match convert to 0, so reading
    // them before this test does no harm.
    if (!m.hasMatch() || w < 1 || h < 1) {
      if (why) *why = QStringLiteral("Not a monitor (WxH+X+Y): ") + part;
      return {};
    }
    TScreenInfo info;
    info.Number = int(out.size());
    info.Bounds = QRect(m.captured(4).toInt(), m.captured(5).toInt(), w, h);
    info.WorkArea = info.Bounds;
    // Only the first starred monitor becomes primary; later stars are accepted but ignored. In
    // "800x600+0+0,*1024x768-1024+0" that is the second, Monitor2, with Number 1.
    info.Primary = !m.captured(1).isEmpty() && !anyPrimary;
    anyPrimary = anyPrimary || info.Primary;
    info.DeviceName = QStringLiteral("Monitor%1").arg(info.Number + 1);
    info.DeviceID = info.DeviceName;
    out.push_back(info);
  }
  if (out.empty()) {
    if (why) *why = QStringLiteral("No monitors given.");
    return {};
  }
  if (!anyPrimary) out.front().Primary = true;
  return out;
}
