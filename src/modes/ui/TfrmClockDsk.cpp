/*
 * Shows the time as the wallpaper. StartClock draws at once and starts a one-second timer; each
 * timeout goes to FRunner.Tick, which calls back into Render when a picture is due. Render
 * composes the picture for the current screens and hands it to the SetWallpaper hook. The hooks
 * are optional and each is tested before use.
 */
#include "modes/ui/TfrmClockDsk.h"

#include "common/ccAppData.h"
#include "platform/Screens.h"
#include "render/rdMonitorsPnl.h"
#include "settings/ui/ZenloIniFileEx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmClockDsk::TfrmClockDsk(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmClockDsk"));
  setWindowTitle(QStringLiteral("Clock on desktop"));
  auto* outer = new QVBoxLayout(this);
  Container = new QWidget(this);
  Container->setObjectName(QStringLiteral("Container"));
  outer->addWidget(Container);
  auto* row = new QHBoxLayout(Container);
  radAmPm = new QRadioButton(QStringLiteral("AM/PM"), Container);
  radAmPm->setObjectName(QStringLiteral("radAmPm"));
  rad24h = new QRadioButton(QStringLiteral("24h"), Container);
  rad24h->setObjectName(QStringLiteral("rad24h"));
  rad24h->setChecked(true);
  btnStart = new QPushButton(QStringLiteral("Start"), Container);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  row->addWidget(radAmPm);
  row->addWidget(rad24h);
  row->addWidget(btnStart);
  row->addStretch();
  FContainer = Container;
  Timer.setInterval(1000);
  FRunner.Render = [this](QTime time) { Render(time); };
  connect(&Timer, &QTimer::timeout, this, [this] { FRunner.Tick(); });
  connect(btnStart, &QPushButton::clicked, this, &TfrmClockDsk::StartClock);
}

TfrmClockDsk::~TfrmClockDsk() { Finish(); }

void TfrmClockDsk::Initialize(QWidget* page) {
  LoadFormState(this);
  DockFormPart(this, Container, page);
}

// Runs once, either by an explicit call or from the destructor. A running clock is stopped without
// the blank desktop that StopClock puts up.
void TfrmClockDsk::Finish() {
  if (FFinished) return;
  FFinished = true;
  Timer.stop();
  // The pointer is null when the page was destroyed together with the controls; nothing is left to
  // take back or save.
  if (!FContainer) return;
  // Adding the container to this layout makes it a child of this form again before the state is
  // saved.
  if (FContainer->parentWidget() != this) layout()->addWidget(FContainer);
  if (!StartupInProgress()) SaveFormState(this);
}

void TfrmClockDsk::Render(QTime time) {
  const QImage picture = ClockDesktop(ReadScreens(), ClockText(time, radAmPm->isChecked()), WebAddress);
  if (SetWallpaper) SetWallpaper(picture);
}

void TfrmClockDsk::StartClock() {
  if (SetCaption) SetCaption(QStringLiteral("Korvex - Clock as wallpaper"));
  if (StopAllTimers) StopAllTimers();
  // Rendered now; the minute rendered is kept, so the next tick does not draw it again.
  FRunner.Start();
  // Started after StopAllTimers, so that hook cannot cancel the new run.
  Timer.start();
  if (ReadScreens().size() >= 2 && UseCloneLayout) UseCloneLayout();
}

void TfrmClockDsk::StopClock() {
  // An idle clock returns here, so stopping it twice does not blank the desktop again.
  if (!Timer.isActive()) return;
  Timer.stop();
  FRunner.Stop();
  BlankDesktop(QStringLiteral("<Korvex>"), Qt::black, ReadScreens(), Folder.isEmpty() ? DataFolder() : Folder);
}
