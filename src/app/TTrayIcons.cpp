/*
 * Draws and drives two tray icons, of which at most one is visible. FInTray says whether an icon
 * is wanted and FAnimated which one; Refresh turns both flags into visibility. A timer steps the
 * spinner through frames drawn once in the constructor, while the text icon is drawn again when
 * its text changes.
 */
#include "app/TTrayIcons.h"

#include "platform/NotificationArea.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {
// Eight frames are 45 degrees apart; at 300 ms each, a full turn takes 2.4 seconds.
constexpr int kFrames = 8;

// A rounded square of the colour, for the icon's picture to be drawn on.
QPixmap IconBackground(int size, const QColor& colour, qreal radius) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
  return pixmap;
}

QPixmap SpinnerFrame(int frame, int size = 32) {
  QPixmap pixmap = IconBackground(size, QColor(0x25, 0x6d, 0xc8), 6);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ring(6, 6, size - 12, size - 12);
  p.setPen(QPen(QColor(255, 255, 255, 90), 4));
  p.drawEllipse(ring);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. Frame 0 starts
  // at the top (90), frame 2 at the right (0), and the negative span runs 100 degrees clockwise.
  p.drawArc(ring, (90 - frame * 360 / kFrames) * 16, -100 * 16);
  return pixmap;
}
}  // namespace

QPixmap TextIconPixmap(const QString& text, int size) {
  QPixmap pixmap = IconBackground(size, QColor(0x20, 0x20, 0x20), 5);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setBold(true);
  font.setPixelSize(size * 3 / 4);
  // At size 32 the font starts at 24 pixels and shrinks until the text is at most 30 wide, but not
  // below 6.
  while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > size - 2)
    font.setPixelSize(font.pixelSize() - 1);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return pixmap;
}

TTrayIcons::TTrayIcons(QMenu* menu, QObject* parent)
    : QObject(parent), FTrayIcon(new QSystemTrayIcon(this)), FTrayText(new QSystemTrayIcon(this)) {
  for (int i = 0; i < kFrames; ++i) FFrames << SpinnerFrame(i);
  FTrayIcon->setIcon(QIcon(FFrames[0]));
  FTrayText->setIcon(QIcon(TextIconPixmap(FText)));
  for (QSystemTrayIcon* icon : {FTrayIcon, FTrayText}) {
    icon->setContextMenu(menu);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // Other reasons, such as the right click that opens the menu, must not restore the window.
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) Q_EMIT Clicked();
    });
  }
  FCycle.setInterval(300);
  connect(&FCycle, &QTimer::timeout, this, &TTrayIcons::NextFrame);
}

TTrayIcons::~TTrayIcons() {
  FTrayIcon->hide();
  FTrayText->hide();
}

bool TTrayIcons::Available() {
  // The toolkit hears of a panel's end by an event that can lag; the desktop knows now.
  return NotificationAreaPresent().value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TTrayIcons::UseAnimated(bool animated) {
  FAnimated = animated;
  Refresh();
}

void TTrayIcons::PutIconsInTray() {
  FInTray = true;
  Refresh();
}

void TTrayIcons::PutIconsInTaskBar() {
  FInTray = false;
  Refresh();
}

void TTrayIcons::Refresh() {
  // SetText skips drawing while the icon is hidden, so the picture is brought up to date before it
  // is shown.
  if (FInTray && !FAnimated) FTrayText->setIcon(QIcon(TextIconPixmap(FText)));
  FTrayIcon->setVisible(FInTray && FAnimated);
  FTrayText->setVisible(FInTray && !FAnimated);
}

QSystemTrayIcon* TTrayIcons::Visible() const {
  if (!FInTray) return nullptr;
  return FAnimated ? FTrayIcon : FTrayText;
}

void TTrayIcons::SetRunning(bool running) {
  // A second start leaves a running cycle alone; stopping goes back to the first frame.
  if (running && !FCycle.isActive()) FCycle.start();
  if (!running) {
    FCycle.stop();
    FFrame = 0;
    FTrayIcon->setIcon(QIcon(FFrames[0]));
  }
}

void TTrayIcons::NextFrame() {
  if (!FTrayIcon->isVisible()) return;  // nobody sees it turn
  FFrame = (FFrame + 1) % kFrames;
  FTrayIcon->setIcon(QIcon(FFrames[FFrame]));
}

void TTrayIcons::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  // Drawn only when shown: a second's tick should cost next to nothing.
  if (FTrayText->isVisible()) FTrayText->setIcon(QIcon(TextIconPixmap(text)));
}

void TTrayIcons::SetHint(const QString& hint) {
  // Both icons get the same hint, so comparing one is enough.
  if (hint == FTrayText->toolTip()) return;
  FTrayText->setToolTip(hint);
  FTrayIcon->setToolTip(hint);
}

void TTrayIcons::ShowBalloon(const QString& title, const QString& text, int ms) {
  if (QSystemTrayIcon* icon = Visible()) icon->showMessage(title, text, QSystemTrayIcon::Information, ms);
}
