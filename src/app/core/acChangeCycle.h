#pragma once
// Turns commands and countdown expiries into wallpaper changes: which wallpaper comes next
// by the play mode, handing it to the monitors, and keeping the countdown, the notice line and
// the change counter in step. Results are texts: empty when done, else why not.

#include "library/KxPlayList.h"
#include "modes/mdDayNight.h"
#include "render/rdMonitorsPnl.h"
#include "schedule/scTimerCore.h"

#include <QDate>
#include <QString>
#include <QTimer>
#include <functional>

class TChangeCycle {
public:
  TChangeCycle(TPlayList& playlist, TMonitorsPnlEx& panel, TTimerCore& timer);

  QString ApplyNextWallpaper();
  // The next wallpaper because the user asked for it (a key, a button, a command): the same
  // change, and then the one after it is prepared for a few seconds, for a user stepping on.
  QString BrowseNextWallpaper();
  // "Apply/refresh": the item under the playlist cursor.
  QString ApplyCurrentWallpaper();
  QString ApplyWallpaper(PWallpaper wallpaper);
  // On every monitor (the whole desktop when expanded), shown in the preview.
  QString ApplyToAllMonitors(PWallpaper wallpaper);
  QString PreviousWallpaper();
  QString Panic();
  // An image from another start: appended, put under the cursor, shown.
  QString ShowHandedImage(const QString& file);

  std::function<void(const QString&)> ShowNotice;
  std::function<void(const QString&)> ShowStatus;
  std::function<void(PWallpaper)> ShowPreview;  // nullptr clears it
  std::function<void()> MakeSound;              // when the user wants a sound after a change
  std::function<void()> Minimize;               // after "Panic"
  std::function<void()> NoCurrentWallpaper;     // "Panic" and the photo pile: no one wallpaper to offer commands for
  std::function<void(int total)> Milestone;     // after each change, with the change counter
  // The day/night mode's choice of the sun; the hours themselves are the list's.
  TDayNightSettings DayNight;
  // Lays a photo pile without waiting: empty when under way (`done` gets the outcome), else
  // why not. Unset: the pile is laid before ApplyNextWallpaper returns.
  std::function<QString(std::function<void(const QString&)> done)> BuildPile;
  std::function<void(const QString&)> Failed;  // a change that ended later failed
  // Animated wallpapers and the clock. StartAnimated plays an item (empty when it plays, else
  // why not); unset, animated items go to the monitors like any other.
  std::function<QString(PWallpaper)> StartAnimated;
  std::function<void()> HideDrawingForm;
  std::function<void()> StopAnimations;  // "Previous" ends what plays, whether or not one comes
  std::function<void()> ChooseSlideShow;  // "Apply/refresh" of an animated item switches to the slideshow
  std::function<void()> StartClock;
  // The playlist's own check before "Apply/refresh": true when empty (it offers to add a picture).
  std::function<bool()> EmptyPlaylistCheck;

private:
  void Notice(const QString& text) {
    if (ShowNotice) ShowNotice(text);
  }
  void Preview(PWallpaper w) {
    if (ShowPreview) ShowPreview(w);
  }
  void AfterChange();
  bool IsOnAMonitor(PWallpaper wallpaper) const;

  TPlayList& FPlaylist;
  TMonitorsPnlEx& FPanel;
  TTimerCore& FTimer;
  QTimer FPreparedExpiry;  // a prepared picture nobody stepped on to is let go
};

// What a change counter brings: the share question, and one of our web pages (with the window
// restored). Both can come at one count.
enum TMilestonePage { mpNone, mpFeatureRequests, mpReleaseHistory };
struct TMilestone {
  bool AskToShare = false;
  TMilestonePage Page = mpNone;
  bool operator==(const TMilestone&) const = default;
};
TMilestone MilestoneFor(int totalChanged, bool socialShown);
// The season's greetings are offered from 23 December to 5 January.
bool IsGreetingsSeason(QDate today);
