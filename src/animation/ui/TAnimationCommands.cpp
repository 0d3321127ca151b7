/*
 * Plays one playlist item at a time in the drawing window and keeps the Start, Stop and Next
 * actions in step with the animator. Starting opens the file, starts the animator, posts a notice
 * and then shows the menu and panel; stopping closes the animator, hides both and takes the notice
 * back. The animator's status signal drives the action texts, the enabled states and the small
 * panel picture, so code that pauses or resumes needs to touch only the animator. The
 * std::function hooks are optional and are tested before each call.
 */
#include "animation/ui/TAnimationCommands.h"

#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QToolButton>

TAnimationCommands::TAnimationCommands(QWidget* window) : QObject(window), FWindow(window) {
  actGifStart = new QAction(QStringLiteral("Start"), this);
  actGifStart->setObjectName(QStringLiteral("actGifStart"));
  actGifStart->setToolTip(QStringLiteral("Start animation.\r\n\r\nNote: For the moment you can only have same animated wallpaper file over all "
                                         "monitors (individual animated wallpapers for each monitor are not supported)."));
  actGifStop = new QAction(QStringLiteral("Stop"), this);
  actGifStop->setObjectName(QStringLiteral("actGifStop"));
  actGifNextFrame = new QAction(QStringLiteral("Next"), this);
  actGifNextFrame->setObjectName(QStringLiteral("actGifNextFrame"));
  actGifNextFrame->setToolTip(QStringLiteral("Next frame"));
  // Stepping is allowed only while paused; AnimatorStatusChanged turns this on and off from here.
  actGifNextFrame->setEnabled(false);

  FMenu = new QMenu(QStringLiteral("&Animator"), window);
  FMenu->setObjectName(QStringLiteral("mnuAnimator"));
  FMenu->addActions({actGifStart, actGifStop, actGifNextFrame});
  // The menu stays out of the menu bar until ShowControls shows it together with the panel.
  FMenu->menuAction()->setVisible(false);

  FPanel = new QWidget(window);
  FPanel->setObjectName(QStringLiteral("pnlAnimation"));
  auto* row = new QHBoxLayout(FPanel);
  row->setContentsMargins(0, 0, 0, 0);
  FPicture = new QLabel(FPanel);
  FPicture->setFixedSize(24, 24);  // no taller than the tool row it joins, which would move the pages
  FPicture->setScaledContents(true);
  row->addWidget(FPicture);
  // The buttons take text, tool tip and enabled state from their actions, so changing an action
  // updates the menu and the panel alike.
  for (QAction* a : {actGifStart, actGifStop, actGifNextFrame}) {
    auto* b = new QToolButton(FPanel);
    b->setDefaultAction(a);
    row->addWidget(b);
  }
  row->addStretch();
  // It takes the height the tool row has: appearing, it never moves what is below.
  FPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  FPanel->hide();

  FLargeGif = new QLabel(QStringLiteral("Decoding large animation. This might take a while..."), window);
  FLargeGif->setObjectName(QStringLiteral("pnlLargeGif"));
  FLargeGif->setAlignment(Qt::AlignCenter);
  FLargeGif->setFrameShape(QFrame::Box);
  FLargeGif->setAutoFillBackground(true);
  FLargeGif->hide();

  connect(&FAnimator, &TVideoAnimator::StatusChanged, this, &TAnimationCommands::AnimatorStatusChanged);
  // One action does three jobs by status: stopped starts the current item, running pauses, paused
  // resumes.
  connect(actGifStart, &QAction::triggered, this, [this] {
    switch (FAnimator.Status()) {
      case asStopped: {
        PWallpaper current = CurrentWallpaper ? CurrentWallpaper() : nullptr;
        // A still picture may have become current since the menus were last brought up to date.
        if (current && current->IsAnimated()) {
          const QString failure = StartAnimatedWallpaper(current);
          if (!failure.isEmpty() && ShowNotice) ShowNotice(failure);
        }
        break;
      }
      case asPaused: FAnimator.Resume(); break;
      case asRunning: FAnimator.SetPaused(true); break;
    }
  });
  connect(actGifStop, &QAction::triggered, this, [this] { FAnimator.Stop(); });
  connect(actGifNextFrame, &QAction::triggered, this, [this] {
    // Holds because AnimatorStatusChanged enables the action only in asPaused; any other route to
    // this action must keep that rule.
    KX_ASSERT(FAnimator.Status() == asPaused, QStringLiteral("Cannot step it. Animator is not paused!"));
    FAnimator.DrawNextFrame();
  });
}

// Closed in the body, while the drawing window and the actions still exist. The members go
// afterwards in reverse order of declaration, FAnimator before FForm.
TAnimationCommands::~TAnimationCommands() { FAnimator.Close(); }

bool TAnimationCommands::CreateDrawingForm(QRgb colour, bool expandOnAllMon, QString* why) {
  QString reason;
  const bool attached = FForm.AttachToDesktop(&reason);
  if (attached) {
    FForm.Color = colour;
    FForm.ExpandOnAllMon = expandOnAllMon;
  } else {
    AppLogWarn(QStringLiteral("The animation window: ") + reason);
  }
  // Written on success too, with whatever AttachToDesktop left in it, so callers must go by the
  // returned bool.
  if (why) *why = reason;
  return attached;
}

void TAnimationCommands::ApplyChoices(const TAnimationChoices& c) {
  FAnimator.BlankDesktop = c.BlankDesktop;
  FAnimator.FrameDelayType = c.UserDelay ? fdUser : fdAuto;
  FAnimator.UserFrameDelay = c.UserFrameDelay;
  // Anything other than None and FullScreen counts as a percentage; MagnifValue is copied in every
  // case.
  FAnimator.MagnifType = c.Magnification == TAnimationChoices::None ? mgNone : c.Magnification == TAnimationChoices::FullScreen ? mgFullScreen : mgPercent;
  FAnimator.MagnifValue = c.MagnifValue;
}

void TAnimationCommands::AnimatorStatusChanged(TAnimationStatus status) {
  // A paused animation reads "Start" as well, although the action then resumes it instead of
  // opening the file again.
  actGifStart->setText(status == asRunning ? QStringLiteral("Pause") : QStringLiteral("Start"));
  actGifNextFrame->setEnabled(status == asPaused);
  UpdateStart();
  if (FMovie) FMovie->setPaused(status != asRunning);
  emit StatusChanged(status);
}

void TAnimationCommands::UpdateStart() {
  PWallpaper current = CurrentWallpaper ? CurrentWallpaper() : nullptr;
  // While something runs or is paused the action must stay enabled even if the cursor moves to a
  // still picture, since it is then the pause and resume button.
  actGifStart->setEnabled(FAnimator.Status() != asStopped || (current && current->IsAnimated()));
}

void TAnimationCommands::ShowControls(bool on) {
  FPanel->setVisible(on);
  FMenu->menuAction()->setVisible(on);
}

QString TAnimationCommands::StartAnimatedWallpaper(PWallpaper wallpaper) {
  KX_ASSERT(!ShuttingDown, QStringLiteral("The animator was started while the program was shutting down. "));
  KX_ASSERT(wallpaper, QStringLiteral("No wallpaper to animate"));
  KX_ASSERT(wallpaper->IsAnimated(), QStringLiteral("Wallpaper is not animated! ") + wallpaper->LocalFile);
  // An invalid item or a file that is gone ends here with an empty string, before any window,
  // counter or notice is touched, so the Start action shows no message for it.
  if (wallpaper->IsInvalid || !QFileInfo(wallpaper->LocalFile).isFile()) return QString();
  // Hidden again however the steps end.
  struct THideAfter {
    QLabel* Label;
    ~THideAfter() { Label->hide(); }
  } hideAfter{FLargeGif};
  if (QFileInfo(wallpaper->LocalFile).size() > kLargeAnimationBytes) {
    // Half the window's width, centred: in an 800 x 600 window the label is 400 x 60 at (200,
    // 270).
    FLargeGif->resize(FWindow->width() / 2, 60);
    FLargeGif->move((FWindow->width() - FLargeGif->width()) / 2, (FWindow->height() - FLargeGif->height()) / 2);
    FLargeGif->show();
    FLargeGif->raise();
    // Painted at once, because the work below keeps the event loop from delivering an ordinary
    // update.
    FLargeGif->repaint();
  }
  // Why it shows above the desktop's icons, or not at all: told once.
  if (!FToldAttach && !FForm.Window().AttachNote().isEmpty()) {
    // The flag is shared with the "won't be able to play" box below: once either has been shown,
    // neither comes again during this run.
    FToldAttach = true;
    ShowInfoBox(FForm.Window().AttachNote());
  }
  FForm.Color = qRgb(0, 0, 0);
  QString why;
  const bool opened = FAnimator.OpenFile(wallpaper->LocalFile, &FForm, &why);
  // Counted before the result is looked at, so a file that fails to open also counts as played.
  wallpaper->IncPlayed();
  // Start runs only after a successful open, so `why` holds the reason of the step that failed.
  const bool started = opened && FAnimator.Start(&why);
  const QString name = QFileInfo(wallpaper->LocalFile).completeBaseName();
  QString failure;
  if (started) {
    // One arg call: a "%1" in the file's name must stay text.
    FNotice = QStringLiteral("Animating wallpaper %1  (%2 frames)").arg(name, QString::number(FAnimator.FrameCount));
    if (ShowNotice) ShowNotice(FNotice);
  } else {
    failure = QStringLiteral("Animated wallpaper failed for ") + wallpaper->ItemName();
    AppLogError(failure + QStringLiteral(": ") + why);
    // Kept for failures too, so that StopAnimations can withdraw the exact text that was shown.
    FNotice = failure;
    if (ShowNotice) ShowNotice(failure);
    // No window to play in at all (Wayland, no X server): said once, the still pictures go on.
    if (!FForm.Exists() && !FToldAttach) {
      FToldAttach = true;
      ShowErrorBox(QStringLiteral("Korvex won't be able to play animations on this computer. However, static images will work properly.\r\n") + why);
    }
  }
  // The panel's picture moves only while the animation does.
  delete FMovie;
  // AnimatorStatusChanged and StopAnimations test this pointer, and it stays null unless a GIF has
  // started, so it must not keep the deleted movie's address.
  FMovie = nullptr;
  if (started && FAnimator.InputType == itGIF) {
    FMovie = new QMovie(wallpaper->LocalFile, QByteArray(), this);
    FPicture->setMovie(FMovie);
    FMovie->start();
  } else {
    FPicture->setPixmap(QPixmap::fromImage(wallpaper->GetThumb()));
  }
  ShowControls(FAnimator.Status() == asRunning);
  if (FocusPlaylist) FocusPlaylist();
  return failure;
}

// May be called when nothing plays: the notice is withdrawn once and then forgotten. The movie is
// only paused here; the next start replaces it.
void TAnimationCommands::StopAnimations() {
  FAnimator.Close();
  if (FMovie) FMovie->setPaused(true);
  ShowControls(false);
  if (!FNotice.isEmpty() && WithdrawNotice) WithdrawNotice(FNotice);
  FNotice.clear();
}

void TAnimationCommands::HideDrawingForm() { FForm.Hide(); }
