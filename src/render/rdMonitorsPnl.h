#pragma once
// The monitors of the desktop as frames, where each one's picture goes in the master bitmap of
// the virtual desktop, and every way of applying wallpapers to them. The file on disk is the
// only lasting state: each apply builds its master bitmap, writes "KorvexWallpaper.bmp" and
// hands it to the desktop.

#include "platform/DesktopWallpaper.h"
#include "platform/Screens.h"
#include "render/rdMonFrame.h"
#include "render/rdRenderWallpaper.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

enum TDStyle { dsExpand, dsClone, dsIndiv };
QString SpanStyleName(TDStyle style);

using TFrames = std::vector<TMonFrame*>;

// Layout of the real monitors (the expanded frame is not among them).
void ShiftCoordinates(const TFrames& real);
// Windows 8 and later, and every Linux desktop: the picture starts at the virtual desktop's corner.
void VirtualPositionsFromCorner(const TFrames& real);
// Older Windows tiled from the primary monitor's corner, so monitors left of or above it see
// the picture wrapped around.
void VirtualPositionsFromPrimary(const TFrames& real, int desktopWidth, int desktopHeight);
// The preview scale for a panel of that size.
double PreviewScaleFactor(const TFrames& all, QSize panel);

class TMonitorsPnl {
public:
  TMonitorsPnl();
  virtual ~TMonitorsPnl();

  TPlayList* Playlist() const { return FPlaylist; }
  // The playlist whose records the frames and the history borrow: each record the list
  // frees is dropped from them first.
  void SetPlaylist(TPlayList* playlist);
  QString PortraitRes, LandscapeRes;
  bool HintRightClick = true;
  bool UseLegacyPlacement = false;  // the older-Windows rule
  const TIniFile* Settings = nullptr;
  QSize PanelSize{200, 120};
  QColor ButtonFace{0xF0, 0xF0, 0xF0};
  std::function<void()> FramesRebuilt;
  std::function<void()> SpanStyleChanged;

  TDStyle SpanStyle() const { return FSpanStyle; }
  void SetSpanStyle(TDStyle style) {
    FSpanStyle = style;
    if (SpanStyleChanged) SpanStyleChanged();
  }
  TRecentStack& RecentStack() { return FRecentStack; }
  // With dsExpand only the expanded frame is visible, otherwise only the real monitors.
  bool IsVisible(const TMonFrame& frame) const { return frame.Expanded == (FSpanStyle == dsExpand); }

  // Rebuilds every frame from the monitors given (the session's when none are).
  virtual void UpdateMonitors(const std::vector<TScreenInfo>& screens);
  void UpdateMonitors() { UpdateMonitors(ReadScreens()); }
  void Resize(QSize panel);

  int FrameCount() const { return int(FFrames.size()); }
  TMonFrame* Frame(int index) const { return FFrames.at(size_t(index)).get(); }
  TMonFrame* GetPrimary() const;
  TMonFrame* GetExpanded() const;
  TMonFrame* GetMonitor(int index) const;
  TMonFrame* GetMonitor(PWallpaper wallpaper) const;
  int TotalMonitors() const { return FrameCount() - 1; }
  QRect Desktop() const { return FDesktop; }
  const std::vector<TScreenInfo>& Screens() const { return FScreens; }
  QString AsText() const;
  // Counts the rebuilds of the frames: a frame pointer kept across one is gone.
  int FramesGeneration() const { return FGeneration; }
  // What a preview can be made for, the primary monitor first: each monitor, or the whole
  // desktop when one picture spans it.
  std::vector<TPreviewMonitor> PreviewMonitors() const;

protected:
  TFrames RealFrames() const;

private:
  void ForgetWallpaper(PWallpaper wallpaper);
  TPlayList* FPlaylist = nullptr;
  TWallpaperList* FWatched = nullptr;
  TDStyle FSpanStyle = dsClone;
  TRecentStack FRecentStack;
  std::vector<std::unique_ptr<TMonFrame>> FFrames;
  std::vector<TScreenInfo> FScreens;
  QRect FDesktop;
  int FGeneration = 0;
};

// A photo pile under way.
struct TPileJob {
  QImage Master;
  int CurPos = 0;
  int NextFrame = 0;
  int Generation = 0;
};

class TMonitorsPnlEx : public TMonitorsPnl {
public:
  std::function<void()> BeforeChange;
  std::function<void()> AfterChange;
  TColor BkgColor = 15881727;  // 0xF255FF; pixels no monitor covers
  int TotalChanged = 0;
  QString TranscodedPath = QStringLiteral("Not set?");
  // The desktop's side of a change; tests and the command line may point it elsewhere.
  std::function<bool(const TWallpaperTarget&, QString*)> SetWallpaperBroadcast = [](const TWallpaperTarget& t,
                                                                                     QString* why) {
    return SetDesktopWallpaper(t, why);
  };
  // Whether the desktop reads the wallpaper from the file (else the file may be written while
  // the desktop takes the picture).
  std::function<bool()> DesktopReadsFile = [] { return DesktopReadsWallpaperFile(DetectDesktop()); };

  QString WallpaperFileName() const;
  QString PanicFile() const;
  QImage CreateMasterBitmap() const;
  bool SaveAndSetWallpaper(const QImage& masterBMP);
  // The desktop gets the last picture we composed again, when it was made for this layout;
  // not a change (nothing counted, no monitor's wallpaper changes). False with the reason.
  bool ShowLastWallpaper(QString* why);

  // `decode`: a decode of the picture kept by the caller, reused when it still fits.
  bool ApplyWallpaper(PWallpaper wallpaper, TDecodeCache* decode = nullptr);
  bool ApplyWallpaperToAllMonitors(PWallpaper wallpaper);
  bool ApplyWallpaperToMonitor(PWallpaper wallpaper, int monNumber);
  bool ApplyWallpaperToMonitor(PWallpaper wallpaper, TMonFrame* frame);
  bool ExpandWallpaper(PWallpaper wallpaper);
  bool ApplyNextWallpaper();
  bool ApplyFile(const QString& aFile);
  bool ApplyPanicWallpaper();
  // A photo pile on every visible monitor, each continuing in the playlist where the one
  // before stopped; the cursor is left after the last.
  bool ApplyPhotoPile();
  RPhotoPileParams PileParams;
  // The same in steps, so the laying can run off the playlist's thread: begin (none when the
  // background is missing, which is logged), then for each frame NextPileFrame gives, its
  // plan, its laying (LayPhotoPile) and PileFrameDone; then EndPhotoPile. A job begun before
  // the monitors changed (FramesGeneration) is dropped, not finished.
  std::optional<TPileJob> BeginPhotoPile();
  TMonFrame* NextPileFrame(TPileJob& job) const;
  void PileFrameDone(TPileJob& job, TMonFrame* frame, const TPileResult& pile);
  bool EndPhotoPile(TPileJob& job);
  // Renders again the monitors whose overlays change with the date (a calendar), each with the
  // wallpaper it shows; the others keep theirs. False when none does, or nothing was set.
  bool RefreshDatedMonitors();
  // Renders one picture of the whole desktop without writing or setting anything.
  QImage ComposeFile(const QString& aFile);

  // While the user steps through the playlist: the picture the next ApplyNextWallpaper would
  // show first is decoded now on another core, so that change only has to fit and show it.
  // Nothing for a shuffled playlist (its next is drawn only then) or a desktop-wide span. The
  // decode is checked like any other before use (same file, size, time and reduction).
  void PrepareNextChange();
  // The prepared picture goes (waiting for its decode to end).
  void DropPreparedChange();
  // Changes whose picture came prepared (they decoded nothing themselves).
  int PreparedChangesUsed() const { return FPreparedUsed; }
  // Until the prepared picture (if any) is decoded.
  void WaitForPreparedChange() const {
    if (FPrepared.valid()) FPrepared.wait();
  }

private:
  std::future<TDecodeCache> FPrepared;
  int FPreparedUsed = 0;

  // A new master bitmap, or none when one visible monitor is the whole desktop: its picture
  // then becomes the master itself, and no desktop-sized fill is made only to be covered.
  QImage NewMasterBitmap() const;
  // The master to write: the plain fill when no picture arrived.
  QImage& Finished(QImage& master) const {
    if (master.isNull()) master = CreateMasterBitmap();
    return master;
  }
  void FireBeforeChange() {
    if (BeforeChange) BeforeChange();
  }
  TWallpaperTarget TargetFor(const QImage& masterBMP) const;
  void PasteFileOnVisibleFrames(const QString& aFile, QImage& master);
};

// A desktop-size picture with the text, written to the temporary folder and made the wallpaper.
// Each monitor gets its part, named by its output, so desktops that set pictures per monitor
// (Plasma, wlroots) find theirs.
// A picture of one colour with the text, the size of the whole desktop, saved as
// "BlankDesktop.BMP" in the folder (ours, never a shared one) and set as the wallpaper.
bool BlankDesktop(const QString& text, const QColor& color, const std::vector<TScreenInfo>& screens, const QString& folder);
// The turn of the year's picture of our own, for the whole desktop.
bool SaveGreetingsPicture(const QString& file, QSize size);
// Where each monitor's part lies in a picture of the whole virtual desktop.
std::vector<TMonitorPart> MonitorParts(const std::vector<TScreenInfo>& screens);
// Diagnostic text of the monitors.
QString ScreenReport(const std::vector<TScreenInfo>& screens);
