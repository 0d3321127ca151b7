/*
 * Turns a time into text, paints it once for each monitor and pastes those pictures into one image
 * of the virtual desktop. TClockRunner decides when to draw: Tick compares the current minute with
 * the last one rendered and hands Render a time without seconds. Start has to come first, since a
 * stopped runner ignores its ticks.
 */
#include "modes/mdClock.h"

#include "common/ccAppData.h"
#include "platform/Screens.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

QString ClockText(QTime time, bool ampm) {
  if (!ampm) return time.toString(QStringLiteral("HH:mm"));
  const QLocale locale;
  // Hours 0 and 12 both leave 0 modulo 12 and are written as 12; 13 becomes "01".
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour12, 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? locale.amText() : locale.pmText());
}

QImage ClockPicture(QSize monitor, const QString& time, const QString& webAddress) {
  QImage picture(monitor, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter p(&picture);
  auto centred = [&](const QString& text, int points, int y, const QColor& colour, int dx = 0) {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(qMax(1, qRound(points * 96 / 72.0)));  // 8 pt is 11 px, as every overlay's text
    p.setFont(font);
    p.setPen(colour);
    const QFontMetrics m(font);
    const int x = (monitor.width() - m.horizontalAdvance(text)) / 2;
    p.drawText(x + dx, y + dx + m.ascent(), text);
  };
  const int h = monitor.height();
  centred(AppName(), 12, h / 4, QColor(96, 96, 144));
  if (!webAddress.isEmpty()) centred(webAddress, 8, h / 4 + 22, QColor(112, 96, 144));
  centred(time, 120, h / 3, QColor(128, 128, 128));
  // dx shifts the text on both axes, so the silver copy lies two pixels up and left of the gray
  // one, and must be drawn after it.
  centred(time, 120, h / 3, QColor(192, 192, 192), -2);
  return picture;
}

QImage ClockDesktop(const std::vector<TScreenInfo>& screens, const QString& time, const QString& webAddress) {
  const QRect desktop = VirtualDesktopRect(screens);
  QImage master(desktop.size(), QImage::Format_RGB32);
  master.fill(Qt::black);
  QPainter p(&master);
  // A monitor left of the primary one has negative coordinates; subtracting the desktop's corner
  // brings x = -1920 to column 0.
  for (const TScreenInfo& s : screens) p.drawImage(s.Bounds.topLeft() - desktop.topLeft(), ClockPicture(s.Bounds.size(), time, webAddress));
  return master;
}

void TClockRunner::Start() {
  FRunning = true;
  // No minute of the day (0 to 1439) equals -1, so the Tick below draws at once, even on a restart
  // within the same minute.
  FLastMinute = -1;
  Tick();
}

bool TClockRunner::Tick() {
  if (!FRunning) return false;
  const QTime now = Now().time();
  const int minute = now.hour() * 60 + now.minute();
  if (minute == FLastMinute) return false;
  FLastMinute = minute;
  if (Render) Render(QTime(now.hour(), now.minute()));
  return true;
}
