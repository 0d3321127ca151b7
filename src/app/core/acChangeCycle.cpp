/*
 * Carries out one wallpaper change per call, as a countdown expiry or a command asks for it. The
 * playlist picks the item, the panel or one of the optional callbacks puts it on the desktop, and
 * the timer is stopped, reset or resumed around that work. Exceptions of type EKorvexError from
 * the panel are turned into the returned text, where empty means done. A change that runs through
 * ends in AfterChange, which frees memory and reports the counter, while the early returns leave
 * it out on purpose. The callbacks are tested before use, so the class also works with none of
 * them set.
 */
#include "app/core/acChangeCycle.h"

#include "common/ccAppData.h"
#include "common/ccFileNames.h"
#include "common/ccCursor.h"
#include "common/ccErrors.h"
#include "common/ccHugePages.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"

#include <QFileInfo>

namespace {
// Used here only for the number in the "Timer disabled" text. NextWallpaperTry is not given it, so
// changing this value changes just the wording.
constexpr int kMaxTries = 50;
}

// The counts are matched exactly, so a total that skips a value brings nothing for it. With
// socialShown false, 3000 gives both the share question and the feature page; with it true, only
// the page. 12000 gives the release history and no question.
TMilestone MilestoneFor(int total, bool socialShown) {
  TMilestone m;
  m.AskToShare = !socialShown && (total == 2000 || total == 3000 || total == 4000 || total == 5000);
  if (total == 3000 || total == 25000) m.Page = mpFeatureRequests;
  else if (total == 12000) m.Page = mpReleaseHistory;
  return m;
}

// The season crosses the new year, so it is tested as two pieces joined by "or". Both ends count:
// 23 December and 5 January are inside, 22 December and 6 January are not.
bool IsGreetingsSeason(QDate today) {
  return (today.month() == 12 && today.day() >= 23) || (today.month() == 1 && today.day() <= 5);
}

TChangeCycle::TChangeCycle(TPlayList& playlist, TMonitorsPnlEx& panel, TTimerCore& timer)
    : FPlaylist(playlist), FPanel(panel), FTimer(timer) {
  // Long enough for a user going through the pictures, short enough that the tray's memory is
  // its own again soon after.
  FPreparedExpiry.setSingleShot(true);
  FPreparedExpiry.setInterval(5000);
  // The lambda uses this object, which is fine for its lifetime because the timer is a member and
  // stops firing when the object goes.
  QObject::connect(&FPreparedExpiry, &QTimer::timeout, &FPreparedExpiry, [this] {
    FPanel.DropPreparedChange();
    ReleaseFreeMemory();
  });
}

// Prepares a following picture only after a change that worked and only in slideshow mode.
// Starting the expiry again restarts its five seconds: with steps at 0 s and 3 s, the prepared
// picture is dropped at 8 s, not at 5 s.
QString TChangeCycle::BrowseNextWallpaper() {
  const QString failure = ApplyNextWallpaper();
  if (failure.isEmpty() && FTimer.WallType == wtSlideShow) {
    FPanel.PrepareNextChange();
    FPreparedExpiry.start();
  }
  return failure;
}

void TChangeCycle::AfterChange() {
  ReleaseFreeMemory();  // a change's pictures are freed by now; the tray keeps only what it needs
  if (Milestone) Milestone(FPanel.TotalChanged);
  if (ShowStatus) ShowStatus(QString());
}

// A failure inside a mode mostly just fills the returned text and still reaches the common ending,
// so one bad picture does not stop the countdown. The paths that return early each settle the
// countdown themselves or leave it as it was.
QString TChangeCycle::ApplyNextWallpaper() {
  if (StartupInProgress()) {
    ShowErrorBox(QStringLiteral("Application not properly initialized.\r\n\r\nPLEASE RESTART THE APPLICATION!"));
    return QStringLiteral("the program is still starting");
  }
  if (FPlaylist.Wallpapers().IsEmpty()) return QStringLiteral("the playlist is empty");
  TBusyCursor busy;
  QString failure;
  switch (FTimer.WallType) {
    case wtSlideShow: {
      PWallpaper next = FPlaylist.NextWallpaperTry();
      if (!next) {
        // With no usable item the countdown would only run into the same result again, so it stays
        // stopped and this path returns before Resume.
        FTimer.StopCountDown();
        const QString why = QStringLiteral("Timer disabled because %1 invalid images were found in this playlist!").arg(kMaxTries);
        AppLogError(why);
        return why;
      }
      if (StartAnimated && next->IsAnimated()) {
        // The panel's own step to the next item is not taken for an animated one, so the cursor
        // has to be moved here.
        FPlaylist.MoveCursorTo(next);
        Preview(next);
        failure = StartAnimated(next);
        break;
      }
      try {
        if (!FPanel.ApplyNextWallpaper()) failure = QStringLiteral("the wallpaper was not set");
      } catch (const EKorvexError& e) {
        failure = e.Message();
      }
      if (HideDrawingForm) HideDrawingForm();
      // The preview follows what the primary monitor's frame really holds after the change, not
      // the item tried above.
      if (TMonFrame* primary = FPanel.GetPrimary(); primary && primary->Wallpaper) Preview(primary->Wallpaper);
      break;
    }
    case wtDayNight:
    case wtTimeInFName: {
      const QDateTime now = LibraryEnv().CurrentTime();
      PWallpaper chosen = nullptr;
      if (FTimer.WallType == wtDayNight) {
        // A copy, so that the list's sun times are filled in for this one decision and the
        // DayNight member keeps its own values.
        TDayNightSettings s = DayNight;
        s.Sunrise = FPlaylist.Wallpapers().SunriseTime;
        s.Sunset = FPlaylist.Wallpapers().SunsetTime;
        chosen = FPlaylist.DayNightWallpaper(IsNight(now, s));
      } else {
        chosen = FPlaylist.NextTimedWallpaper(now.time());
      }
      // None: the desktop keeps its wallpaper; the log says why.
      if (chosen) failure = ApplyToAllMonitors(chosen);
      break;
    }
    case wtPhotoPile: {
      Notice(QStringLiteral("Creating Photo Pile. This may take a while..."));
      // The next round counts from the finished pile, however long it took.
      FTimer.StopCountDown();
      if (NoCurrentWallpaper) NoCurrentWallpaper();
      if (BuildPile) {
        // This runs when the pile ends, perhaps long after the method has returned, so it repeats
        // the common ending itself. It captures this object, which must still exist by then.
        failure = BuildPile([this](const QString& outcome) {
          Notice(QStringLiteral("Photo Pile"));
          if (MakeSound) MakeSound();
          FTimer.Resume();
          AfterChange();
          if (!outcome.isEmpty() && Failed) Failed(outcome);
        });
        // A text here means the pile never got under way, so the countdown stopped above is
        // resumed at once instead of in the callback.
        if (!failure.isEmpty()) {
          Notice(failure);
          FTimer.Resume();
        }
        // Returns even when the pile has started: going on to the common ending would resume the
        // countdown while the pile is still being laid.
        return failure;
      }
      try {
        if (!FPanel.ApplyPhotoPile()) failure = QStringLiteral("the photo pile was not built");
      } catch (const EKorvexError& e) {
        failure = e.Message();
      }
      Notice(QStringLiteral("Photo Pile"));
      break;
    }
    case wtClockOnD:
      // The clock has its own timer; the countdown stays stopped.
      if (StartClock) StartClock();
      return QString();
    case wtMatrix:
      // The letters fall by themselves.
      break;
  }
  // Common ending for the slideshow, the timed modes, the matrix mode and a pile laid without
  // BuildPile.
  if (MakeSound) MakeSound();
  FTimer.Resume();
  AfterChange();
  return failure;
}

QString TChangeCycle::ApplyCurrentWallpaper() {
  // A set callback replaces the plain test rather than adding to it, so its answer alone decides.
  if (EmptyPlaylistCheck ? EmptyPlaylistCheck() : FPlaylist.Wallpapers().IsEmpty()) {
    Notice(QStringLiteral("The playlist is empty! Drag and drop some images into Korvex."));
    return QStringLiteral("the playlist is empty");
  }
  TBusyCursor busy;
  FTimer.ResetCountDown();
  PWallpaper current = FPlaylist.CurrentWallpaperGet();
  if (!current) return QStringLiteral("no current wallpaper");
  // An online item passes in spite of its invalid mark, but the test for its local file further
  // down still applies to it.
  if (current->IsInvalid && !current->IsOnline()) {
    Notice(QStringLiteral("Invalid file! ") + current->ItemNameRef());
    return QStringLiteral("invalid file: ") + current->ItemNameRef();
  }
  Preview(current);
  if (!FileFacts(current->LocalFile).Exists) return QStringLiteral("no such file: ") + current->LocalFile;
  if (StartAnimated && current->IsAnimated()) {
    if (ChooseSlideShow) ChooseSlideShow();
    // Every monitor counts it as shown and keeps it in the history.
    for (int i = 0; i < FPanel.FrameCount(); ++i) FPanel.Frame(i)->InformAnimatedWallpaper(current);
    const QString failure = StartAnimated(current);
    AfterChange();
    return failure;
  }
  const QString failure = ApplyWallpaper(current);
  AfterChange();
  return failure;
}

// Leaves the countdown alone and does not call AfterChange. ApplyCurrentWallpaper does both around
// this call, and another caller has to do the same if it wants them.
QString TChangeCycle::ApplyWallpaper(PWallpaper wallpaper) {
  TBusyCursor busy;
  Preview(wallpaper);
  QString failure;
  try {
    if (!FPanel.ApplyWallpaper(wallpaper)) failure = QStringLiteral("the wallpaper was not set");
  } catch (const EKorvexError& e) {
    failure = e.Message();
  }
  if (HideDrawingForm) HideDrawingForm();
  if (ShowStatus) ShowStatus(QString());
  return failure;
}

QString TChangeCycle::ApplyToAllMonitors(PWallpaper wallpaper) {
  Preview(wallpaper);
  try {
    // In the expand style one picture spans the whole desktop; in the other styles the panel
    // handles the monitors with its usual call.
    const bool set = FPanel.SpanStyle() == dsExpand ? FPanel.ExpandWallpaper(wallpaper) : FPanel.ApplyWallpaperToAllMonitors(wallpaper);
    if (!set) return QStringLiteral("the wallpaper was not set");
  } catch (const EKorvexError& e) {
    return e.Message();
  }
  return QString();
}

// Compares pointers, not file names, and skips frames that are not visible, so a picture held only
// by a hidden frame does not count as shown.
bool TChangeCycle::IsOnAMonitor(PWallpaper wallpaper) const {
  for (int i = 0; i < FPanel.FrameCount(); ++i)
    if (FPanel.IsVisible(*FPanel.Frame(i)) && FPanel.Frame(i)->Wallpaper == wallpaper) return true;
  return false;
}

QString TChangeCycle::PreviousWallpaper() {
  FTimer.ResetCountDown();
  if (StopAnimations) StopAnimations();
  // Nothing comes in its place: the desktop's own wallpaper shows again.
  const auto nonePrevious = [this] {
    if (HideDrawingForm) HideDrawingForm();
    Notice(QStringLiteral("No previous wallpaper."));
    return QStringLiteral("No previous wallpaper.");
  };
  TRecentStack& stack = FPanel.RecentStack();
  if (stack.Count() == 0) return nonePrevious();
  // What the monitors show now is the newest entry; "previous" means one before it.
  PWallpaper previous = nullptr;
  // Extracted entries are not put back here, so items that are invalid, missing on disk or already
  // on a monitor are used up on the way. With A on a monitor and the stack giving A, a deleted B
  // and then C, the result is C. The loop relies on extraction lowering the count.
  while (stack.Count() > 0) {
    PWallpaper w = stack.ExtractPrevWall();
    if (w && !w->IsInvalid && FileFacts(w->LocalFile).Exists && !IsOnAMonitor(w)) {
      previous = w;
      break;
    }
  }
  if (!previous) {
    // Nothing is applied on this path, so the flag is cleared and does not carry over to a later
    // change.
    stack.IgnoreNextItem = false;
    return nonePrevious();
  }
  QString failure;
  if (StartAnimated && previous->IsAnimated()) {
    failure = StartAnimated(previous);
  } else {
    try {
      if (!FPanel.ApplyWallpaperToMonitor(previous, FPanel.GetPrimary())) failure = QStringLiteral("the wallpaper was not set");
    } catch (const EKorvexError& e) {
      failure = e.Message();
    }
  }
  // Leaves before the cursor and the preview move, so after a failure both still point to the item
  // they had.
  if (!failure.isEmpty()) return failure;
  FPlaylist.MoveCursorTo(previous);
  Preview(previous);
  AfterChange();
  return QString();
}

// Stops the countdown without resuming it, so no scheduled change replaces the panic wallpaper.
// The window is minimized and the preview cleared even when applying failed.
QString TChangeCycle::Panic() {
  FTimer.StopCountDown();
  if (NoCurrentWallpaper) NoCurrentWallpaper();
  QString failure;
  try {
    if (!FPanel.ApplyPanicWallpaper()) failure = QStringLiteral("the panic wallpaper was not set");
  } catch (const EKorvexError& e) {
    failure = e.Message();
  }
  if (Minimize) Minimize();
  Preview(nullptr);
  return failure;
}

QString TChangeCycle::ShowHandedImage(const QString& file) {
  TWallpaperListIO& list = FPlaylist.Wallpapers();
  const int before = list.Count();
  list.AppendFile(file);
  // The admission rules may refuse it, or find it already listed.
  int index = list.Count() > before ? list.Count() - 1 : list.FindFile(file);
  if (index < 0) return QStringLiteral("the playlist did not take ") + file;
  FPlaylist.SetCursorPosition(index);
  return ApplyCurrentWallpaper();
}
