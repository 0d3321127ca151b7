/*
 * Turns a list of screens into monitor frames plus one extra frame covering the whole desktop,
 * works out where each part belongs in the master bitmap, and runs the wallpaper changes over
 * those frames. A change starts from a master bitmap, lets the frames paste into it, and hands it
 * to SaveAndSetWallpaper, which writes the file and gives the picture to the desktop. That file is
 * also state: changes that touch a single monitor read it back to keep what the others show.
 * SetPlaylist and the two picture resources have to come before UpdateMonitors, which destroys the
 * old frames and raises a generation number, so that work in several steps can tell that its
 * frames are gone. The free functions at the end work from the screen list alone, without a panel.
 */
#include "render/rdMonitorsPnl.h"

#include "common/ccAppData.h"
#include "common/ccFileNames.h"
#include "common/ccCursor.h"
#include "common/ccErrors.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "render/rdBitmap.h"
#include "render/rdImageLoad.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <future>
#include <system_error>
#include <cmath>

namespace {
const QString kReport = QStringLiteral("\r\nPlease report the steps that led to this error to support@korvex.example.");

// TColor keeps red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// order: 0x10108B gives red 0x8B, green 0x10, blue 0x10. Bits above the third byte are dropped.
QColor ColorOf(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The unsorted frame of the wanted placement with the most negative coordinate, or null.
TMonFrame* MostNegative(const TFrames& real, int TMonFrame::*coord) {
  // A frame marked for either side qualifies, whichever side the pass is for; PlacePass sorts that
  // out with endsOn. The strict comparison keeps the earlier frame when two have the same
  // coordinate, and frames at 0 or above do not qualify.
  TMonFrame* best = nullptr;
  for (TMonFrame* f : real)
    if (!f->Sorted && (f->Placement & (plLeft | plTop)) && f->*coord < 0 && (!best || f->*coord < best->*coord)) best = f;
  return best;
}

// One pass of the older rule: places the frames of one side (left or top) after the rest.
void PlacePass(const TFrames& real, int TMonFrame::*coord, int (TMonFrame::*farEdge)() const, int TMonFrame::*target,
               TPlacementMember member, TPlacementMember endsOn, int most) {
  // Sorted is left over from the pass before, and a frame still carrying it would be skipped by
  // MostNegative and counted in the edge below. From here on a round either marks one more frame
  // or leaves the loop, so the loop ends.
  for (TMonFrame* f : real) f->Sorted = false;
  while (TMonFrame* f = MostNegative(real, coord)) {
    // A frame that belongs to the other side alone can still have a negative coordinate here, for
    // instance a monitor above the primary that sticks out to the left. It ends the pass and keeps
    // the target value it came with.
    if (f->Placement == endsOn) break;
    int edge = 0;
    for (const TMonFrame* o : real)
      if ((o->Placement & plPositive) || o->Sorted) edge = std::max(edge, (o->*farEdge)());
    // The outermost frame lands exactly on the far edge of the placed ones, and the others keep
    // their distance to it. With a primary 0 to 1920 and monitors at -2560 and -1280, most is
    // -2560 and edge is 1920, so they go to 0 + 1920 = 1920 and 1280 + 1920 = 3200.
    f->*target = (f->*coord - most) + edge;
    f->Sorted = true;
    // A frame that is both left and above keeps its other mark, which is how the second pass finds
    // it. One with no mark left becomes positive, so the second pass counts it among the placed
    // frames.
    f->Placement &= ~member;
    if (f->Placement == 0) f->Placement = plPositive;
  }
}
}  // namespace

QString SpanStyleName(TDStyle style) {
  switch (style) {
    case dsExpand: return QStringLiteral("Expand wallpaper");
    case dsClone: return QStringLiteral("Clone wallpaper");
    case dsIndiv: break;
  }
  return QStringLiteral("Individual wallpaper");
}

// Fills sLeft and sTop, the positions measured from the top left corner of the desktop. The
// minimums start at 0, so a layout without negative coordinates stays where it is. Monitors at
// -1280 and 0 become 0 and 1280.
void ShiftCoordinates(const TFrames& real) {
  int minLeft = 0, minTop = 0;
  for (const TMonFrame* f : real) {
    minLeft = std::min(minLeft, f->rLeft);
    minTop = std::min(minTop, f->rTop);
  }
  for (TMonFrame* f : real) {
    f->sLeft = f->rLeft + std::abs(minLeft);
    f->sTop = f->rTop + std::abs(minTop);
  }
}

// The newer rule: the picture starts at the desktop's top left corner, so a monitor's place in it
// equals its shifted place. ShiftCoordinates must have run before, since sLeft and sTop are copied
// as they are.
void VirtualPositionsFromCorner(const TFrames& real) {
  for (TMonFrame* f : real) {
    f->vLeft = f->sLeft;
    f->vTop = f->sTop;
  }
}

// The older rule: the picture starts at the corner of the primary monitor, and what lies to the
// left of it or above it is moved to the far end. Frames that no pass moves keep the vLeft and
// vTop they came with, so the caller has to set these to the real coordinates first.
void VirtualPositionsFromPrimary(const TFrames& real, int desktopWidth, int desktopHeight) {
  for (TMonFrame* f : real) {
    if (f->rLeft >= 0 && f->rTop >= 0)
      f->Placement = plPositive;
    else if (f->rLeft < 0 && f->rTop < 0 && f->rRight() <= 0 && f->rBottom() <= 0)
      f->Placement = plLeft | plTop;
    else if (f->Primary)
      f->Placement = plPositive;
    else {
      // These two tests cannot contradict each other. Both apply only to a frame reaching across
      // both axes, and then both say plPositive. Otherwise one of them decides: a frame wholly
      // beyond the axis gets the side, and one that merely sticks out over it counts as positive.
      if (f->rLeft < 0 && f->rBottom() > 0) f->Placement = f->rRight() <= 0 ? plLeft : plPositive;
      if (f->rTop < 0 && f->rRight() > 0) f->Placement = f->rBottom() <= 0 ? plTop : plPositive;
    }
  }
  // Only frames wholly beyond an axis count here. One that merely sticks out is not moved, and its
  // coordinate would shift the moved frames away from the edge they should touch.
  int leftMost = 0, topMost = 0;
  for (const TMonFrame* f : real) {
    if (f->Placement & plLeft) leftMost = std::min(leftMost, f->rLeft);
    if (f->Placement & plTop) topMost = std::min(topMost, f->rTop);
  }
  // The left pass takes plLeft off a frame that is both left and above and leaves it as plTop, and
  // the top pass then picks it up under that mark. Both passes read the real coordinates and write
  // the virtual ones, so the first does not disturb the second.
  PlacePass(real, &TMonFrame::rLeft, &TMonFrame::rRight, &TMonFrame::vLeft, plLeft, plTop, leftMost);
  PlacePass(real, &TMonFrame::rTop, &TMonFrame::rBottom, &TMonFrame::vTop, plTop, plLeft, topMost);
  for (TMonFrame* f : real) {
    // A frame whose virtual position is still negative gets a second position, counted back from
    // the far end of the desktop. With a desktop 3000 wide and rLeft at -200, vLeft2 is 2800. Zero
    // stands for no second position.
    f->vLeft2 = f->vLeft < 0 ? desktopWidth - std::abs(f->rLeft) : 0;
    f->vTop2 = f->vTop < 0 ? desktopHeight - std::abs(f->rTop) : 0;
  }
}

// Gives desktop pixels per panel pixel. The larger of the two ratios wins, so the layout fits both
// ways, and the 1.01 leaves a margin of about one percent. A 3840 × 1080 desktop in a 400 × 300
// panel gives 3.636 by height and 9.696 by width, so 9.696. The panel must not have a zero side,
// and sLeft and sTop must be set.
double PreviewScaleFactor(const TFrames& all, QSize panel) {
  int maxBottom = 0, maxRight = 0;
  for (const TMonFrame* f : all) {
    maxBottom = std::max(maxBottom, f->sTop + f->rHeight);
    maxRight = std::max(maxRight, f->sLeft + f->rWidth);
  }
  return std::max(double(maxBottom) / panel.height() * 1.01, double(maxRight) / panel.width() * 1.01);
}

// Lends one decode cache to every frame for the length of a change: its own, or one the
// caller kept (the properties editor's). Within an outer change the outer one stays.
class TSharedDecode {
public:
  // The first frame speaks for the rest, because the pointers are set and cleared together. If it
  // already has a cache, this object is nested in another one and does nothing, at the start or at
  // the end.
  explicit TSharedDecode(const TMonitorsPnl& panel, TDecodeCache* lent = nullptr)
      : FPanel(panel), FOwner(panel.FrameCount() > 0 && panel.Frame(0)->DecodeCache == nullptr) {
    if (!FOwner) return;
    for (int i = 0; i < panel.FrameCount(); ++i) panel.Frame(i)->DecodeCache = lent ? lent : &FCache;
  }
  // Runs before FCache is destroyed, so no frame is left pointing at a dead cache. A lent cache
  // has to outlive this object as well.
  ~TSharedDecode() {
    if (!FOwner) return;
    for (int i = 0; i < FPanel.FrameCount(); ++i) FPanel.Frame(i)->DecodeCache = nullptr;
  }

private:
  const TMonitorsPnl& FPanel;
  const bool FOwner;
  TDecodeCache FCache;
};

// ---------------------------------------------------------------------------------------------

TMonitorsPnl::TMonitorsPnl() = default;
// Without this the wallpaper list would go on calling a callback that holds a destroyed panel.
TMonitorsPnl::~TMonitorsPnl() {
  if (FWatched) FWatched->UnwatchReleases(this);
}

// Leaves out the frame of the whole desktop. The pointers belong to FFrames and die with the next
// UpdateMonitors, so they must not be kept across one.
TFrames TMonitorsPnl::RealFrames() const {
  TFrames out;
  for (const auto& f : FFrames)
    if (!f->Expanded) out.push_back(f.get());
  return out;
}

std::vector<TPreviewMonitor> TMonitorsPnl::PreviewMonitors() const {
  std::vector<TPreviewMonitor> out;
  auto size = [](const TMonFrame* f) { return QStringLiteral(" (%1 × %2)").arg(f->rWidth).arg(f->rHeight); };
  for (const auto& f : FFrames) {
    // A frame without a size would give a useless entry. The test also catches NotSet, which is
    // negative.
    if (!IsVisible(*f) || f->rWidth < 1 || f->rHeight < 1) continue;
    const QString name = f->Expanded ? QStringLiteral("The whole desktop") : QStringLiteral("%1. %2").arg(f->MonitorNum + 1).arg(f->FriendlyName);
    TPreviewMonitor m{name + size(f.get()), QSize(f->rWidth, f->rHeight), f->BkgColorSettings};
    // The primary monitor goes to the front, and the others follow in frame order.
    if (f->Primary) out.insert(out.begin(), std::move(m));
    else out.push_back(std::move(m));
  }
  return out;
}

void TMonitorsPnl::SetPlaylist(TPlayList* playlist) {
  // The old list is left before the new one is watched, also when both are the same, so the panel
  // does not stay registered with a list it no longer uses. A null playlist just detaches the
  // frames.
  if (FWatched) FWatched->UnwatchReleases(this);
  FWatched = nullptr;
  FPlaylist = playlist;
  for (const auto& f : FFrames) f->Playlist = playlist;
  if (!playlist) return;
  FWatched = &playlist->Wallpapers();
  // The callback comes with a record that is about to go, or with null when the whole list goes.
  // In both cases the raw pointers in the frames and in the history have to be dropped before the
  // records die.
  FWatched->WatchReleases(this, [this](PWallpaper w) {
    if (w) {
      ForgetWallpaper(w);
      return;
    }
    // The list itself is going: nothing of it may stay behind.
    for (const auto& f : FFrames) {
      f->Wallpaper = nullptr;
      f->Playlist = nullptr;
    }
    FRecentStack.Clear();
    // Cleared so that neither the destructor nor the next SetPlaylist tries to unregister from a
    // list that no longer exists.
    FWatched = nullptr;
    FPlaylist = nullptr;
  });
}

// Several frames can show the same record, as they do after a clone, so the loop does not stop at
// the first match.
void TMonitorsPnl::ForgetWallpaper(PWallpaper wallpaper) {
  for (const auto& f : FFrames)
    if (f->Wallpaper == wallpaper) f->Wallpaper = nullptr;
  FRecentStack.DeleteItem(wallpaper);
}

// Throws the frames away and builds them anew from the screen list, so pointers from RealFrames,
// Frame or GetMonitor are invalid afterwards. The raised generation number is what lets a photo
// pile in progress notice this.
void TMonitorsPnl::UpdateMonitors(const std::vector<TScreenInfo>& screens) {
  ++FGeneration;
  KX_ASSERT(!StartupInProgress(), QStringLiteral("Don't call UpdateMonitors until the application is fully loaded!"));
  KX_ASSERT(AppLog() != nullptr, QStringLiteral("AppLog not assigned!"));
  KX_ASSERT(FPlaylist != nullptr, QStringLiteral("Playlist not set!"));
  KX_ASSERT(!PortraitRes.isEmpty(), QStringLiteral("no PortraitRes!"));
  KX_ASSERT(!LandscapeRes.isEmpty(), QStringLiteral("no LandscapeRes!"));
  FFrames.clear();
  FScreens = screens;
  FDesktop = VirtualDesktopRect(screens);
  if (screens.empty()) {
    ShowWarningBox(QStringLiteral("Could not detect any monitors! If a valid monitor is connected please report this error."));
    // Listeners are told about an empty desktop too, since the frames they knew were destroyed
    // above.
    if (FramesRebuilt) FramesRebuilt();
    return;
  }
  for (const TScreenInfo& s : screens) {
    auto f = std::make_unique<TMonFrame>();
    f->Primary = s.Primary;
    f->rLeft = s.Bounds.left();
    f->rTop = s.Bounds.top();
    f->rWidth = s.Bounds.width();
    f->rHeight = s.Bounds.height();
    // Starting values. The older placement rule moves only some frames and relies on the rest
    // already holding their real coordinates; the newer one overwrites them.
    f->vLeft = f->rLeft;
    f->vTop = f->rTop;
    f->MonitorNum = s.Number;
    f->ID = s.DeviceID;
    f->FriendlyName = s.DeviceName;
    FFrames.push_back(std::move(f));
  }
  // One more frame stands for the desktop as a whole. It gets its shifted and virtual positions
  // here because RealFrames leaves it out of the placement below. Added last, it leaves the
  // indexes of the real frames equal to their places in the screen list.
  auto expanded = std::make_unique<TMonFrame>();
  expanded->rWidth = FDesktop.width();
  expanded->rHeight = FDesktop.height();
  expanded->rLeft = expanded->rTop = expanded->vLeft = expanded->vTop = expanded->sLeft = expanded->sTop = 0;
  expanded->Sorted = expanded->Expanded = true;
  expanded->MonitorNum = -1;
  expanded->Placement = plPositive;
  expanded->ID = QStringLiteral("$Virtual$");
  expanded->FriendlyName = QStringLiteral("Korvex expanded monitor");
  FFrames.push_back(std::move(expanded));

  for (const auto& f : FFrames) {
    f->ShowMonitorID = IsBetaTester();
    f->ButtonFace = ButtonFace;
    // A frame always ends up with a non-empty ID, and gets it before its settings are loaded.
    if (f->ID.isEmpty()) {
      AppLogWarn(QStringLiteral("Cannot extract ID for monitor %1\\%2. User-defined settings for this monitor will not be stored.")
                     .arg(f->MonitorNum)
                     .arg(f->FriendlyName));
      AppLogWarn(QStringLiteral("Please report this to us ONLY IF this monitor is not a USB monitor!"));
      f->ID = QString::number(f->MonitorNum);
    }
    if (Settings) f->Load(*Settings);
    f->Playlist = FPlaylist;
    f->RecentStack = &FRecentStack;
  }
  const TFrames real = RealFrames();
  // The shift has to come first: the newer placement rule copies its result, and Resize computes
  // the preview scale from it.
  ShiftCoordinates(real);
  if (UseLegacyPlacement)
    VirtualPositionsFromPrimary(real, FDesktop.width(), FDesktop.height());
  else
    VirtualPositionsFromCorner(real);
  Resize(PanelSize);
  if (FramesRebuilt) FramesRebuilt();
}

void TMonitorsPnl::Resize(QSize panel) {
  // Remembered even when there are no frames yet, because UpdateMonitors calls Resize again with
  // this size. In the same way a panel that has no size yet gets its previews laid out once it has
  // one.
  PanelSize = panel;
  if (FFrames.empty() || panel.width() < 1 || panel.height() < 1) return;
  if (TotalMonitors() != int(FScreens.size()))
    throw EKorvexError(QStringLiteral("Screen.MonitorCount (%1 is diff than ComponentCount(%2).")
                           .arg(FScreens.size())
                           .arg(TotalMonitors()) +
                       kReport);
  TFrames all;
  for (const auto& f : FFrames) all.push_back(f.get());
  // One scale for the whole set, the expanded frame included, so the monitors keep their relative
  // sizes in the overview.
  const double scale = PreviewScaleFactor(all, panel);
  for (int i = 0; i < FrameCount(); ++i) Frame(i)->SetSize(i, scale, PortraitRes, LandscapeRes);
}

TMonFrame* TMonitorsPnl::GetPrimary() const {
  for (const auto& f : FFrames)
    if (f->Primary) return f.get();
  KX_INTERNAL_ERROR(QStringLiteral("PrimaryMonitor CANNOT BE NIL!"));
}

TMonFrame* TMonitorsPnl::GetExpanded() const {
  for (const auto& f : FFrames)
    if (f->Expanded) return f.get();
  KX_INTERNAL_ERROR(QStringLiteral("Expanded monitor CANNOT BE NIL!"));
}

TMonFrame* TMonitorsPnl::GetMonitor(int index) const {
  KX_ASSERT(!FFrames.empty(), QStringLiteral("Invalid monitor count"));
  KX_ASSERT(index >= 0 && index < FrameCount(), QStringLiteral("Invalid index: %1").arg(index) + kReport);
  return Frame(index);
}

// Returns the first match when several frames show the record. Asked for null, it returns the
// first frame that shows nothing.
TMonFrame* TMonitorsPnl::GetMonitor(PWallpaper wallpaper) const {
  for (const auto& f : FFrames)
    if (f->Wallpaper == wallpaper) return f.get();
  return nullptr;
}

QString TMonitorsPnl::AsText() const {
  QString out;
  for (int i = 0; i < FrameCount(); ++i)
    out += QStringLiteral("\r\nMonitor: %1\r\n").arg(i) + Frame(i)->AsText() + QStringLiteral(" \r\n\r\n");
  return out;
}

// ---------------------------------------------------------------------------------------------

QString TMonitorsPnlEx::WallpaperFileName() const {
  // Without a folder the bare name is used, which the system resolves against the current
  // directory.
  return TranscodedPath.isEmpty() ? QStringLiteral("KorvexWallpaper.bmp")
                                  : WithTrailingSlash(TranscodedPath) + QStringLiteral("KorvexWallpaper.bmp");
}

QString TMonitorsPnlEx::PanicFile() const { return SystemFolder() + QStringLiteral("Panic.png"); }

// Monitors of unequal height or width leave parts of the desktop rectangle uncovered, and these
// parts keep the background colour.
QImage TMonitorsPnlEx::CreateMasterBitmap() const {
  QImage master;
  SetLargeSize(master, Desktop().width(), Desktop().height());
  master.fill(ColorOf(BkgColor));
  return master;
}

// Returns a null image when the one visible frame covers the whole desktop, which spares a
// desktop-sized bitmap that would be painted over completely. Callers therefore pass the result
// through Finished before they save it, and must not take its size before that.
QImage TMonitorsPnlEx::NewMasterBitmap() const {
  const TMonFrame* only = nullptr;
  int visible = 0;
  for (int i = 0; i < FrameCount(); ++i)
    if (IsVisible(*Frame(i))) {
      only = Frame(i);
      ++visible;
    }
  if (visible == 1 && only->vLeft == 0 && only->vTop == 0 && QSize(only->rWidth, only->rHeight) == Desktop().size())
    return QImage();
  return CreateMasterBitmap();
}

// Describes the picture to the desktop: for each real monitor its rectangle on the desktop and the
// rectangle of its part in the picture. A virtual position that stayed negative is raised to 0, so
// -200 becomes 0 while the size stays the same. MonitorNum is used as an index into the screen
// list, and outside its range the frame's own name serves.
TWallpaperTarget TMonitorsPnlEx::TargetFor(const QImage& masterBMP) const {
  TWallpaperTarget t;
  t.File = WallpaperFileName();
  t.Image = masterBMP;
  for (const TMonFrame* f : RealFrames()) {
    const TScreenInfo* s = f->MonitorNum >= 0 && f->MonitorNum < int(Screens().size()) ? &Screens()[size_t(f->MonitorNum)] : nullptr;
    t.Monitors.push_back({s ? s->DeviceName : f->FriendlyName, QRect(f->rLeft, f->rTop, f->rWidth, f->rHeight),
                          QRect(std::max(0, f->vLeft), std::max(0, f->vTop), f->rWidth, f->rHeight)});
  }
  return t;
}

// Shows the saved picture again without rendering anything. It does not count as a change:
// TotalChanged stays as it is and neither change callback runs from here.
bool TMonitorsPnlEx::ShowLastWallpaper(QString* why) {
  const QString file = WallpaperFileName();
  // The header first: a picture for another layout is not worth reading.
  if (QImageReader(file).size() != Desktop().size()) {
    if (why) *why = QStringLiteral("no picture for this desktop's size: ") + file;
    return false;
  }
  const QImage picture = QImage(file).convertToFormat(WorkingFormat);
  if (picture.isNull()) {
    if (why) *why = QStringLiteral("cannot read ") + file;
    return false;
  }
  return SetDesktopWallpaper(TargetFor(picture), why);
}

// The common end of the apply methods: writes the picture to disk and hands it to the desktop. The
// result is true only when both worked. When the folder cannot be made, nothing is counted,
// written or shown.
bool TMonitorsPnlEx::SaveAndSetWallpaper(const QImage& masterBMP) {
  if (!TranscodedPath.isEmpty() && !ForceDirectoriesMsg(TranscodedPath)) return false;
  ++TotalChanged;
  KX_ASSERT(!masterBMP.isNull(), QStringLiteral("Cannot save transcoded wallpaper!"));
  const QString file = WallpaperFileName();
  QString reason;
  // Turns a stream error into a plain false, so both ways of saving below report it alike. When
  // this runs on the worker thread, reason is written there; it may be read only after
  // saving.get() has returned.
  auto save = [&]() {
    try {
      return SaveBitmapAsBmp24(masterBMP, file);
    } catch (const EStreamError& e) {
      reason = QStringLiteral(" ") + e.Message();  // a full disk, for one; the old file stays
      return false;
    }
  };
  auto cannotSave = [&] {
    AppLogError(QStringLiteral("Cannot create ") + file +
                QStringLiteral(". The file may be locked by other application (for example a file backup tool, a second "
                               "instance of Korvex, etc).") +
                reason + kReport);
    return false;
  };
  QString why;
  bool set = false;
  if (DesktopReadsFile()) {
    // Here the desktop loads the picture from disk, so the file has to be complete before the
    // desktop is told about it.
    if (!save()) return cannotSave();
    set = SetWallpaperBroadcast(TargetFor(masterBMP), &why);
  } else {
    // The desktop takes the picture from memory: the file is written on the other core
    // meanwhile.
    std::future<bool> saving = std::async(std::launch::async, save);
    set = SetWallpaperBroadcast(TargetFor(masterBMP), &why);
    // A failed save makes the change fail even if the desktop has already taken the picture,
    // because later single-monitor changes build on the file.
    if (!saving.get()) {
      if (!set) AppLogWarn(QStringLiteral("The desktop did not take the wallpaper: ") + why);
      return cannotSave();
    }
  }
  if (!set) AppLogWarn(QStringLiteral("The desktop did not take the wallpaper: ") + why);
  // Runs also when the desktop refused the picture, but not when the file could not be written.
  if (AfterChange) AfterChange();
  return set;
}

// Sends the wallpaper the way the span style asks for. With individual wallpapers only the primary
// monitor changes. The cache taken here covers the whole call, so the one that
// ApplyWallpaperToAllMonitors sets up inside it stays idle.
bool TMonitorsPnlEx::ApplyWallpaper(PWallpaper wallpaper, TDecodeCache* decode) {
  TSharedDecode shared(*this, decode);
  switch (SpanStyle()) {
    case dsExpand: return ExpandWallpaper(wallpaper);
    case dsClone: return ApplyWallpaperToAllMonitors(wallpaper);
    case dsIndiv: break;
  }
  return ApplyWallpaperToMonitor(wallpaper, GetPrimary());
}

// Pastes the same record on the visible frames and saves once at the end, whereas the clone branch
// of ApplyNextWallpaper saves after each monitor. The inner block ends the cache sharing, and
// frees the cache if it is its own, before the save begins.
bool TMonitorsPnlEx::ApplyWallpaperToAllMonitors(PWallpaper wallpaper) {
  FireBeforeChange();
  QImage master = NewMasterBitmap();
  {
    TSharedDecode shared(*this);
    for (int i = 0; i < FrameCount(); ++i)
      if (IsVisible(*Frame(i))) Frame(i)->PasteWallpaper(wallpaper, master);
  }
  return SaveAndSetWallpaper(Finished(master));
}

// Draws again just those monitors whose overlays change with the date. Returns false, without
// announcing a change, when there are none.
bool TMonitorsPnlEx::RefreshDatedMonitors() {
  if (StartupInProgress()) return false;
  std::vector<TMonFrame*> dated;
  bool othersShowSomething = false;
  for (int i = 0; i < FrameCount(); ++i) {
    TMonFrame* f = Frame(i);
    if (!IsVisible(*f) || !f->Wallpaper) continue;
    // A frame whose file is missing or animated cannot be drawn again here. It counts among the
    // others, so that its part of the saved picture is kept.
    const bool shown = IsExistingFile(f->Wallpaper->LocalFile) && !f->Wallpaper->IsAnimated();
    if (shown && f->Overlays && f->Overlays->DependsOnDate()) dated.push_back(f);
    else othersShowSomething = true;
  }
  if (dated.empty()) return false;
  QImage master;
  const QString file = WallpaperFileName();
  // When no other monitor has anything to keep, reading the old file would be wasted work and a
  // fresh bitmap does.
  if (othersShowSomething && IsExistingFile(file)) {
    // The other monitors keep what they show: the file on disk is their picture.
    master = LoadGraph(file, false, true);
    if (!master.isNull() && master.size() == Desktop().size()) master = master.convertToFormat(WorkingFormat);
    else master = QImage();
  }
  if (master.isNull()) master = CreateMasterBitmap();
  FireBeforeChange();
  for (TMonFrame* f : dated) {
    // The expanded frame is fitted to the whole master, the others to their own size. If loading
    // fails, the monitor's part of the master stays as it was.
    const QImage R = f->Expanded ? f->loadWallpaper(master.width(), master.height()) : f->loadWallpaper(f->rWidth, f->rHeight);
    if (R.isNull()) continue;
    f->DrawIntoMaster(R, master);
    f->PreviewWallpaper(R);
  }
  return SaveAndSetWallpaper(master);
}

bool TMonitorsPnlEx::ApplyWallpaperToMonitor(PWallpaper wallpaper, int monNumber) {
  if (StartupInProgress()) return false;
  KX_ASSERT(monNumber >= 0, QStringLiteral("MonNumber: %1").arg(monNumber) + kReport);
  KX_ASSERT(monNumber < FrameCount(),
            QStringLiteral("MonNumber: %1 ControlCount: %2").arg(monNumber).arg(FrameCount()) + kReport);
  return ApplyWallpaperToMonitor(wallpaper, Frame(monNumber));
}

bool TMonitorsPnlEx::ApplyWallpaperToMonitor(PWallpaper wallpaper, TMonFrame* frame) {
  if (StartupInProgress()) return false;
  KX_ASSERT(wallpaper != nullptr, QStringLiteral("NIL wallpaper in ApplyWallpaperToMonitor_No"));
  KX_ASSERT(frame != nullptr, QStringLiteral("MonNumber cannot be NIL"));
  // A file deleted behind our back is the user's business, not a program fault.
  if (!FileExistsMsg(wallpaper->LocalFile)) return false;
  if (wallpaper->IsAnimated()) {
    ShowInfoBox(QStringLiteral("For the moment you cannot drag & drop animated (GIF/AVI) wallpaper here. Try instead to "
                               "double click them.\r\nThis feature will be implemented in the near future."));
    return false;
  }
  FireBeforeChange();
  QImage master;
  const QString file = WallpaperFileName();
  // With one monitor, no saved file or the expanded frame as target, there is nothing of other
  // monitors to carry over, so a fresh bitmap is enough.
  if (TotalMonitors() < 2 || !IsExistingFile(file) || frame->Expanded) {
    master = CreateMasterBitmap();
  } else {
    // The other monitors keep what they show: the file on disk is their picture.
    master = LoadGraph(file, false, true);
    // An existing file that cannot be read stops the change here; going on with a fresh bitmap
    // would blank the other monitors.
    if (master.isNull()) return false;
    // After a change of the monitor layout the old picture no longer fits the desktop.
    if (master.size() != Desktop().size()) master = CreateMasterBitmap();
    master = master.convertToFormat(WorkingFormat);
  }
  if (!frame->PasteWallpaper(wallpaper, master)) return false;
  return SaveAndSetWallpaper(master);
}

bool TMonitorsPnlEx::ExpandWallpaper(PWallpaper wallpaper) {
  if (StartupInProgress() || SpanStyle() != dsExpand) return false;
  TMonFrame* expanded = GetExpanded();
  FireBeforeChange();
  // Two bitmaps, because a monitor's place in the desktop rendering can differ from its place in
  // the master: under the older rule, a monitor left of the primary goes to the far right.
  // Rendering goes into b, and the parts are collected in a.
  QImage a = CreateMasterBitmap();
  QImage b = CreateMasterBitmap();
  if (!expanded->LoadWallpaperExtended(wallpaper, b)) return false;
  for (TMonFrame* f : RealFrames()) f->CropRegion(b, a);
  // Gives back a desktop-sized bitmap before the save starts.
  b = QImage();
  return SaveAndSetWallpaper(a);
}

// The whole pile in one go on the calling thread. The steps are separate so that a caller can lay
// the photos, the slow part, on another thread. CurPos moves on between frames, so the next
// monitor's plan starts after the photos already placed.
bool TMonitorsPnlEx::ApplyPhotoPile() {
  std::optional<TPileJob> job = BeginPhotoPile();
  if (!job) return false;
  TBusyCursor busy;
  while (TMonFrame* frame = NextPileFrame(*job))
    PileFrameDone(*job, frame, LayPhotoPile(frame->PlanPhotoPile(PileParams, job->CurPos)));
  return EndPhotoPile(*job);
}

// An empty playlist is treated as a program fault, a missing background file as something the user
// can put right, so the latter is logged and gives no job. Both checks come before the bitmap is
// made and the change announced.
std::optional<TPileJob> TMonitorsPnlEx::BeginPhotoPile() {
  KX_ASSERT(Playlist() != nullptr, QStringLiteral("Playlist not set!"));
  if (Playlist()->Wallpapers().IsEmpty()) KX_INTERNAL_ERROR(QStringLiteral("Cannot build PhotoPile. The playlist contains zero images!"));
  if (!IsExistingFile(PileParams.BackgroundFile)) {
    AppLogError(QStringLiteral("PhotoPile background image not found. Open the Wallpaper Options tab and choose a valid "
                               "image. \r\n") +
                PileParams.BackgroundFile);
    return std::nullopt;
  }
  TPileJob job;
  job.Master = NewMasterBitmap();
  job.Generation = FramesGeneration();
  FireBeforeChange();
  job.CurPos = Playlist()->CursorPosition();
  return job;
}

TMonFrame* TMonitorsPnlEx::NextPileFrame(TPileJob& job) const {
  // Compared before a frame is touched, since the frames this job began with no longer exist after
  // a rebuild. Null therefore means either finished or overtaken, and EndPhotoPile tells the two
  // apart.
  if (job.Generation != FramesGeneration()) return nullptr;
  while (job.NextFrame < FrameCount()) {
    TMonFrame* frame = Frame(job.NextFrame++);
    if (IsVisible(*frame)) return frame;
  }
  return nullptr;
}

void TMonitorsPnlEx::PileFrameDone(TPileJob& job, TMonFrame* frame, const TPileResult& pile) {
  // The frame pointer may be dangling when the generation has changed, so this test has to stay
  // ahead of its use.
  if (job.Generation != FramesGeneration()) return;
  const int count = Playlist()->Wallpapers().Count();
  // Moves on by the photos placed plus one. From position 2, four photos lead to 7; from position
  // 7 in a list of 10 they lead to 12, which is past the end and becomes 1.
  job.CurPos += frame->ShowPhotoPile(pile, job.Master) + 1;
  // Position 1 past the end, as always; a one-item playlist has no position 1.
  if (job.CurPos >= count) job.CurPos = count > 1 ? 1 : 0;
}

bool TMonitorsPnlEx::EndPhotoPile(TPileJob& job) {
  if (job.Generation != FramesGeneration() || Playlist()->Wallpapers().IsEmpty()) return false;
  // The playlist may have shrunk while the photos were being laid. A position of 7 in a list that
  // now has 5 items becomes 4, the last one.
  Playlist()->SetCursorPosition(qMin(job.CurPos, Playlist()->Wallpapers().Count() - 1));
  return SaveAndSetWallpaper(Finished(job.Master));
}

bool TMonitorsPnlEx::ApplyNextWallpaper() {
  // Reports true during startup, unlike the other changes, which report false there.
  if (StartupInProgress()) return true;
  KX_ASSERT(Playlist() != nullptr, QStringLiteral("Playlist not set!"));
  if (Playlist()->Wallpapers().IsEmpty()) {
    AppLogWarn(QStringLiteral("The playlist is empty."));
    return false;
  }
  FireBeforeChange();
  TBusyCursor busy;
  // A picture prepared while the user looked at this one: waited for rather than decoded again.
  std::optional<TDecodeCache> prepared;
  // Waits for the worker if it is still decoding. Taking the result also leaves the future empty,
  // so a prepared picture serves one change only.
  if (FPrepared.valid()) prepared = FPrepared.get();
  // Counts in its destructor so that each way out of this method is covered. It and the cache
  // sharing below are declared after prepared and are therefore destroyed before it.
  struct TCountUse {
    const std::optional<TDecodeCache>& Prepared;
    int& Used;
    ~TCountUse() {
      if (Prepared && Prepared->Decodes() == 1) ++Used;  // nothing decoded but what was prepared
    }
  } countUse{prepared, FPreparedUsed};
  TSharedDecode shared(*this, prepared ? &*prepared : nullptr);
  switch (SpanStyle()) {
    case dsExpand: {
      PWallpaper w = Playlist()->NextWallpaperTry();
      if (!w) return false;
      const bool ok = ExpandWallpaper(w);
      // The cursor moves on even when the change failed, so that the next call does not start from
      // the same place and try this item again.
      Playlist()->MoveCursorTo(w);
      return ok;
    }
    case dsClone: {
      PWallpaper w = Playlist()->NextWallpaperTry();
      if (!w) return false;
      QImage master = NewMasterBitmap();
      TSharedDecode shared(*this);
      bool result = true;
      // Written after each monitor, so the monitors fill in one after the other.
      for (int i = 0; i < FrameCount(); ++i) {
        if (!IsVisible(*Frame(i))) continue;
        result = Frame(i)->PasteWallpaper(w, master);
        if (result) result = SaveAndSetWallpaper(Finished(master));
      }
      Playlist()->MoveCursorTo(w);
      return result;
    }
    case dsIndiv: break;
  }
  QImage master = NewMasterBitmap();
  // The position is carried along in a local variable, and each visible monitor continues the
  // search from the item its neighbour got. The playlist's own cursor moves once, at the end, to
  // the last item used.
  int position = Playlist()->CursorPosition();
  PWallpaper last = nullptr;
  for (int i = 0; i < FrameCount(); ++i) {
    if (!IsVisible(*Frame(i))) continue;
    position = Playlist()->Wallpapers().NextPosTry(position, true);
    if (position < 0) break;  // fifty missing files in a row: nothing left to show
    PWallpaper w = Playlist()->GetWallpaper(position);
    if (!w) break;
    Frame(i)->PasteWallpaper(w, master);
    // Saved after each monitor, so the monitors change one by one.
    SaveAndSetWallpaper(Finished(master));
    last = w;
  }
  if (!last) return false;
  Playlist()->MoveCursorTo(last);
  return true;
}

// Decodes the likely next picture ahead of time on another thread, at the size of the first
// visible monitor. With shuffle on, the next item cannot be foreseen. Each early return leaves
// FPrepared empty, and ApplyNextWallpaper then decodes for itself.
void TMonitorsPnlEx::PrepareNextChange() {
  DropPreparedChange();
  if (StartupInProgress() || !Playlist() || Playlist()->Wallpapers().IsEmpty() || Playlist()->Wallpapers().Shuffle) return;
  if (SpanStyle() == dsExpand) return;
  TMonFrame* first = nullptr;
  for (int i = 0; i < FrameCount() && !first; ++i)
    if (IsVisible(*Frame(i))) first = Frame(i);
  if (!first || first->rWidth < 1 || first->rHeight < 1) return;
  // The item the next change starts with, without downloading anything for it.
  TWallpaperList& list = Playlist()->Wallpapers();
  const int position = list.NextPosTry(Playlist()->CursorPosition(), false);
  if (position < 0) return;
  RWallpaper& next = *list.Items(position);
  if (next.IsOnline() || next.IsAnimated()) return;
  // A record that inherits its settings takes them from the default wallpaper. They have to be the
  // ones the change itself will use, or the prepared picture would not match.
  const RGraphProp prop = next.InheritProp ? list.DefaultWallpaper()->GraphProp : next.GraphProp;
  try {
    // The worker gets copies of the path, the settings and the size. It must not hold on to the
    // record, which this thread may change or release in the meantime.
    FPrepared = std::async(std::launch::async, [file = next.LocalFile, prop, W = first->rWidth, H = first->rHeight] {
      TDecodeCache cache;
      try {
        cache.Load(file, prop, W, H);
      } catch (...) {
        // Not prepared, then: the change decodes it and reports what is wrong.
        cache = TDecodeCache();
      }
      return cache;
    });
  } catch (const std::system_error&) {
    // No thread to spare: the next change decodes for itself.
  }
}

void TMonitorsPnlEx::DropPreparedChange() {
  // Blocks until a running decode has ended, then throws the result away.
  if (FPrepared.valid()) FPrepared.get();
}

// Shows a file that is not in the playlist by wrapping it in a short-lived record for each visible
// frame. Afterwards these frames have no current wallpaper.
void TMonitorsPnlEx::PasteFileOnVisibleFrames(const QString& aFile, QImage& master) {
  TSharedDecode shared(*this);
  for (int i = 0; i < FrameCount(); ++i) {
    TMonFrame* f = Frame(i);
    if (!IsVisible(*f)) continue;
    std::unique_ptr<RWallpaper> temporary(new RWallpaper);
    temporary->LocalFile = aFile;
    // The record dies here, also when the paste throws; the frame and the history must not
    // keep pointing at it.
    struct TForget {
      TRecentStack& History;
      TMonFrame* Frame;
      PWallpaper Record;
      ~TForget() {
        History.DeleteItem(Record);
        Frame->Wallpaper = nullptr;
      }
    } forget{RecentStack(), f, temporary.get()};
    // On leaving this round forget runs first, being declared later, and takes the address out of
    // the history and the frame while the record still exists.
    f->PasteWallpaper(temporary.get(), master);
  }
}

bool TMonitorsPnlEx::ApplyFile(const QString& aFile) {
  if (!FileExistsMsg(aFile)) return false;
  FireBeforeChange();
  QImage master = NewMasterBitmap();
  PasteFileOnVisibleFrames(aFile, master);
  return SaveAndSetWallpaper(Finished(master));
}

// Renders the same picture as ApplyFile but neither saves it nor shows it on the desktop, and
// announces no change. The visible frames lose their current wallpaper all the same.
QImage TMonitorsPnlEx::ComposeFile(const QString& aFile) {
  if (!FileExistsMsg(aFile)) return QImage();
  QImage master = NewMasterBitmap();
  PasteFileOnVisibleFrames(aFile, master);
  return Finished(master);
}

bool TMonitorsPnlEx::ApplyPanicWallpaper() {
  TBusyCursor busy;
  return ApplyFile(PanicFile());
}

// ---------------------------------------------------------------------------------------------

std::vector<TMonitorPart> MonitorParts(const std::vector<TScreenInfo>& screens) {
  // Moves the monitors so that the desktop's top left corner becomes 0, 0. With a desktop starting
  // at -1280, the monitor there gets 0 and the primary gets 1280. This matches the newer placement
  // rule.
  const QRect desktop = VirtualDesktopRect(screens);
  std::vector<TMonitorPart> parts;
  for (const TScreenInfo& s : screens) parts.push_back({s.DeviceName, s.Bounds, s.Bounds.translated(-desktop.topLeft())});
  return parts;
}

bool BlankDesktop(const QString& text, const QColor& color, const std::vector<TScreenInfo>& screens, const QString& folder) {
  const QRect desktop = VirtualDesktopRect(screens);
  // Without screens there is no area to fill.
  if (desktop.isEmpty()) return false;
  const QString file = WithTrailingSlash(folder) + QStringLiteral("BlankDesktop.BMP");
  const QImage picture = CreateTextBitmap(desktop.width(), desktop.height(), text, color);
  // A failed save is shown to the user but does not end the function, since the target below
  // carries the picture in memory as well as the file name.
  try {
    if (!SaveBitmapAsBmp24(picture, file)) ShowErrorBox(QStringLiteral("Cannot create ") + file + QStringLiteral(" (in BlankDesktop)"));
  } catch (const EKorvexError& e) {
    ShowErrorBox(e.Message() + QStringLiteral(" (in BlankDesktop)"));
  }
  QString why;
  TWallpaperTarget target{file, picture, MonitorParts(screens)};
  if (SetDesktopWallpaper(target, &why)) return true;
  AppLogWarn(why);
  return false;
}

bool SaveGreetingsPicture(const QString& file, QSize size) {
  // A size with no area, such as a default QSize, falls back to full HD.
  if (size.isEmpty()) size = QSize(1920, 1080);
  const QImage picture = CreateTextBitmap(size.width(), size.height(), QStringLiteral("Season's greetings from Korvex!"),
                                          QColor(0x8B, 0x10, 0x10));
  try {
    return SaveBitmapAsBmp24(picture, file);
  } catch (const EKorvexError& e) {
    AppLogWarn(e.Message());
    return false;
  }
}

QString ScreenReport(const std::vector<TScreenInfo>& screens) {
  const QString nl = QStringLiteral("\r\n"), tab = QStringLiteral("\t");
  auto rect = [](const QRect& r) {
    // Bottom and right are computed as position plus size because QRect::bottom() and right() give
    // the last pixel inside. A monitor at 0 with height 1080 is reported with bottom 1080, not
    // 1079.
    return QStringLiteral("Top: %1,  Left: %2,  Bottom: %3,  Right: %4")
        .arg(r.top())
        .arg(r.left())
        .arg(r.top() + r.height())
        .arg(r.left() + r.width());
  };
  const QRect desktop = VirtualDesktopRect(screens);
  const TScreenInfo* primary = nullptr;
  for (const TScreenInfo& s : screens)
    if (s.Primary) primary = &s;
  // Without a primary monitor the sizes are reported as zero and the resolution below as 96.
  const QRect screen = primary ? primary->Bounds : QRect();
  const QRect work = primary ? primary->WorkArea : QRect();
  QString out = QStringLiteral(" [SCREEN]") + nl + nl;
  out += QStringLiteral("  Total monitors: ") + tab + QString::number(screens.size()) + nl;
  out += QStringLiteral("  Desktop rect:") + tab + rect(desktop) + nl;
  out += QStringLiteral("  Desktop size: ") + tab + QStringLiteral("%1x%2").arg(desktop.width()).arg(desktop.height()) + nl;
  out += QStringLiteral("  Screen size: ") + tab + QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()) + nl;
  out += QStringLiteral("  Screen.WorkArea: ") + tab + rect(work) + nl;
  out += QStringLiteral("  Screen.PixPerInch: ") + tab + QString::number(primary ? qRound(primary->Dpi) : 96) + nl;
  out += QStringLiteral("  WorkareaRect: ") + tab + rect(work) + nl;
  out += nl + nl + QStringLiteral(" [MONTORS]") + nl + nl;
  for (size_t i = 0; i < screens.size(); ++i) {
    const TScreenInfo& s = screens[i];
    out += QStringLiteral("  Monitor ") + QString::number(i) + nl;
    out += QStringLiteral("    Monitor no: ") + tab + QString::number(s.Number) + nl;
    out += QStringLiteral("    DeviceID: ") + tab + tab + s.DeviceID + nl;
    out += QStringLiteral("    FriendlyName: ") + tab + s.DeviceName + nl;
    out += QStringLiteral("    BoundsRect:") + tab + tab + rect(s.Bounds) + nl;
    out += QStringLiteral("    Workarea rect: ") + tab + rect(s.WorkArea) + nl;
    out += QStringLiteral("    Is Primary: ") + tab + (s.Primary ? QStringLiteral("True") : QStringLiteral("False")) + nl;
    out += QStringLiteral("    Top: ") + tab + tab + QString::number(s.Bounds.top()) + nl;
    out += QStringLiteral("    Left: ") + tab + tab + QString::number(s.Bounds.left()) + nl;
    out += QStringLiteral("    Width: ") + tab + tab + QString::number(s.Bounds.width()) + nl;
    out += QStringLiteral("    Height: ") + tab + tab + QString::number(s.Bounds.height()) + nl;
    out += QStringLiteral("    DPI: ") + tab + tab + QString::number(qRound(s.Dpi)) + nl;
    out += nl;
  }
  // Removes one line break at the end. A report with monitors ends in a blank line, so its last
  // line still keeps its own break.
  if (out.endsWith(QStringLiteral("\r\n")))
    out.chop(2);
  else if (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r')))
    out.chop(1);
  return out;
}
