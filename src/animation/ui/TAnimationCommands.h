#pragma once
// The running program's side of animated wallpapers: the drawing window and the animator
// (one each for the whole run), the "&Animator" menu and the animation panel, and playing a
// playlist item as an animation. The main window only wires it in.

#include "animation/anVideoAnimator.h"
#include "library/KxWallpaper.h"
#include "settings/ui/TfrmSettings.h"

#include <QObject>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class QWidget;

class TAnimationCommands : public QObject {
  Q_OBJECT
public:
  explicit TAnimationCommands(QWidget* window);
  ~TAnimationCommands() override;

  QAction* actGifStart;
  QAction* actGifStop;
  QAction* actGifNextFrame;
  QMenu* Menu() const { return FMenu; }
  // pnlAnimation: the three commands and the playing file's picture.
  QWidget* Panel() const { return FPanel; }

  // Creates the drawing window and attaches it behind the desktop's icons; the colour and the
  // expand flag are taken only when that succeeds. False (with the reason, logged) otherwise.
  bool CreateDrawingForm(QRgb colour, bool expandOnAllMon, QString* why = nullptr);
  TDrawingForm& DrawingForm() { return FForm; }
  // The settings window's "Animation" page; taken when the next file opens.
  void ApplyChoices(const TAnimationChoices& choices);
  TVideoAnimator& Animator() { return FAnimator; }

  // The playlist's current wallpaper, for "Start" while stopped.
  std::function<PWallpaper()> CurrentWallpaper;
  std::function<void(const QString&)> ShowNotice;
  // Takes a notice back when the notice line still shows it.
  std::function<void(const QString&)> WithdrawNotice;
  // Back to the playlist after playing.
  std::function<void()> FocusPlaylist;
  bool ShuttingDown = false;

  // Plays the item as an animated wallpaper; empty when it plays, else why not.
  QString StartAnimatedWallpaper(PWallpaper wallpaper);
  // Every animation ends and the drawing window goes (a static wallpaper comes); the panel
  // and the notice about it go too.
  void StopAnimations();
  // "Start" is offered while something plays or the current item is animated; the playlist's
  // cursor moved or the list changed.
  void UpdateStart();
  void HideDrawingForm();

signals:
  void StatusChanged(TAnimationStatus status);

private:
  void AnimatorStatusChanged(TAnimationStatus status);
  void ShowControls(bool on);
  bool FToldAttach = false;
  QString FNotice;  // what this last put on the notice line

  QWidget* FWindow;
  TDrawingForm FForm;
  TVideoAnimator FAnimator;
  QMenu* FMenu;
  QWidget* FPanel;
  QLabel* FPicture;
  QLabel* FLargeGif;
  QMovie* FMovie = nullptr;
};

// Files over this size show "Decoding large animation" while they open.
constexpr qint64 kLargeAnimationBytes = 2097152;
