#pragma once
// The photo pile: a background stretched over the monitor, blurred if asked, and photos from
// the playlist laid over it in a loose grid, each shrunk, framed, turned a little at random.

#include "render/rdPhotoPile.h"

#include <QImage>
#include <QSize>

class TPlayList;
class TIniFile;

struct TPileGrid {
  int StepX = 0, StepY = 0, Columns = 0, Rows = 0, X0 = 0, Y0 = 0;
};
// The cells of a monitor that size; none when a photo and its spacing take no room.
TPileGrid PileGrid(QSize monitor, int photoWidth, int photoSpacing);

// `frameSize` nested one-pixel rectangles from the photo's edge inwards.
void DrawPhotoFrame(QImage& photo, int frameSize, const QColor& color);
// The photo turned about its centre by `angle` degrees, drawn so that the turned picture's
// bounding box has its top-left corner at `at`; its corners leave the pile below visible.
void DrawTurnedPhoto(QImage& destination, const QImage& photo, QPoint at, int angle);

// The two steps of a pile: the choice of photos and random numbers (on the playlist's
// thread) and the laying over a bitmap of the plan's size (anywhere; the photos laid, or −1).
TPilePlan PlanPile(QSize size, const RPhotoPileParams& params, TPlayList& playlist, int curPos);
int LayPile(const TPilePlan& plan, QImage& destination);

// Installs the pile builder for the monitors of this process.
void UsePhotoPileBuilder();

// The choices of the pile's settings panel, as stored.
struct TPileSettings {
  bool UseExternal = false;
  QString ExternalFile;
  int PhotoSize = 300, Spacing = 6, FrameSize = 3, Rotation = 15;
  bool Fuzzy = true;
  int FuzzyStrength = 1;
  QColor FrameColor{157, 157, 157};
};
// Reads them from the settings file (none: the defaults).
TPileSettings PileSettingsFrom(const TIniFile* settings);

// What "Apply" makes of the settings: the parameters, and whether the choice of background
// falls back to the image under the cursor because the external file is missing.
struct TPileApply {
  RPhotoPileParams Params;
  bool FellBackToPlaylist = false;
};
// `cursorFile`: the local file of the playlist's current item (empty for an empty playlist).
TPileApply ApplyPileSettings(const TPileSettings& settings, const QString& cursorFile, bool playlistEmpty);
