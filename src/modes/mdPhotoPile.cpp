/*
 * Builds a pile of playlist photos over a blurred background in two stages. PlanPile reads the
 * playlist, picks a file for each grid cell and draws the random turns and steps; LayPile then
 * decodes and paints from that plan without the playlist. Both compute the grid with PileGrid, so
 * the destination must give the same rows and columns as the planned size. PileSettingsFrom and
 * ApplyPileSettings turn stored settings into the parameters the plan carries.
 */
#include "modes/mdPhotoPile.h"

#include "common/ccColors.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "library/KxPlayList.h"
#include "render/rdBitmap.h"
#include "render/rdEffects.h"
#include "render/rdFit.h"
#include "render/rdImageLoad.h"
#include "render/rdParallel.h"

#include <QHash>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <vector>

namespace {
const char* const kSection = "frmPhotoPile";

// In [−range, range − 1]; 0 for a range of 0 or less.
int Jitter(int range) { return range > 0 ? int(LibraryEnv().RandomBelow(quint32(2 * range))) - range : 0; }

// The background fills the monitor: decoded no larger than the fill needs, blurred, fitted,
// cut to the monitor.
QImage PileBackground(const QString& file, QSize monitor, int blurPasses) {
  RGraphProp fill;
  fill.FillType = ftFill;
  fill.ZoomMaxEnlarge = true;
  fill.ZoomMaxValue = 1000;
  QImage background = LoadGraphAtLeast(file, true, [&](QSize shown) {
    return ShrinkTargetSize(shown, monitor.width(), monitor.height(), fill);
  });
  if (background.isNull()) return background;
  // A count of −1, which ApplyPileSettings sends when blurring is off, runs no pass, just like 0.
  for (int i = 0; i < blurPasses; ++i) DiagonalBlur(background, 1);
  FitImage(background, 20, monitor.width(), 1000, ftFill, rsAutoDetect, monitor.height());
  return background;
}
}  // namespace

// Whole steps that fit, with the remainder split into equal margins. A 1920 x 1080 monitor with
// width 300 and spacing 6 gives steps of 306 and 184, 6 columns, 5 rows, and a start at (42, 80).
// Negative spacing can bring the step to 0 or less; the empty grid returned then has no cells and
// avoids dividing by zero.
TPileGrid PileGrid(QSize monitor, int photoWidth, int photoSpacing) {
  TPileGrid g;
  g.StepX = photoWidth + photoSpacing;
  if (g.StepX <= 0) return TPileGrid{};
  // Rows sit closer than columns, so photos overlap downwards: one of 300 x 200 reaches 16 pixels
  // into the next row when the step is 184.
  g.StepY = int(std::lround(g.StepX * 0.6));
  if (g.StepY <= 0) return TPileGrid{};
  g.Columns = monitor.width() / g.StepX;
  g.Rows = monitor.height() / g.StepY;
  g.X0 = (monitor.width() - g.Columns * g.StepX) / 2;
  g.Y0 = (monitor.height() - g.Rows * g.StepY) / 2;
  return g;
}

// The frame covers the photo's own edge pixels, so its size stays the same. Capping at the longer
// side means an oversized frame simply paints the whole photo, and a null photo returns before a
// painter is opened on it.
void DrawPhotoFrame(QImage& photo, int frameSize, const QColor& color) {
  const int w = photo.width(), h = photo.height(), f = qMin(frameSize, qMax(w, h));
  if (f <= 0) return;
  QPainter p(&photo);
  p.fillRect(0, 0, w, f, color);
  p.fillRect(0, h - f, w, f, color);
  p.fillRect(0, 0, f, h, color);
  p.fillRect(w - f, 0, f, h, color);
}

// `at` is the top left corner of the box around the turned photo, not of the photo itself. A 300 x
// 200 photo turned by 90 degrees fills a 200 x 300 box, so its centre lands at `at` + (100, 150).
void DrawTurnedPhoto(QImage& destination, const QImage& photo, QPoint at, int angle) {
  QPainter p(&destination);
  if (angle == 0) {
    p.drawImage(at, photo);
    return;
  }
  const double rad = qDegreesToRadians(double(angle)), c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
  const double boxW = photo.width() * c + photo.height() * s, boxH = photo.width() * s + photo.height() * c;
  p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
  // The origin must move to the box's centre before the rotation; the photo is then drawn centred
  // on that origin and turns about its own middle.
  p.translate(at.x() + boxW / 2, at.y() + boxH / 2);
  p.rotate(-angle);  // positive angles turn counter-clockwise, as on paper
  p.drawImage(QPointF(-photo.width() / 2.0, -photo.height() / 2.0), photo);
}

TPilePlan PlanPile(QSize size, const RPhotoPileParams& p, TPlayList& playlist, int curPos) {
  TWallpaperList& list = playlist.Wallpapers();
  KX_ASSERT(!list.IsEmpty(), QStringLiteral("BuildPile: the playlist is empty"));
  TPilePlan plan;
  plan.Size = size;
  plan.Params = p;
  if (IsVideo(p.BackgroundFile)) {
    ShowInfoBox(QStringLiteral("Video files not supported as Photopile background! Please choose a different file."));
    // LayPile answers a refused plan with −1, so the empty cell lists are never read.
    plan.Refused = true;
    return plan;
  }
  const TPileGrid grid = PileGrid(size, p.PhotoWidth, p.PhotoSpacing);
  if (grid.StepX <= 0)
    AppLogWarn(QStringLiteral("Photo size plus spacing leaves no room for photos; the pile shows only its background."));

  // The position moves once per cell, used or not, so every cell's item is known before
  // anything is decoded; each file is decoded once.
  const int cells = grid.Rows * grid.Columns;
  // −1 marks a cell without a photo; other values index plan.Files.
  plan.CellPhoto.assign(size_t(cells), -1);
  QHash<QString, int> fileIndex;
  int position = curPos;
  for (int cell = 0; cell < cells; ++cell) {
    PWallpaper w = list.GetWallpaper(position, false);
    if (!w)
      KX_INTERNAL_ERROR(
          QStringLiteral("The wallpaper under cursor is invalid. Please report this problem and we will fix it within 2-3 days!"));
    position = list.NextPos(position);
    const QString file = w->LocalFile;
    // The background file is left out so that it does not also appear as a photo on itself.
    if (file == p.BackgroundFile || !IsImage(file) || !IsExistingFile(file)) continue;
    auto found = fileIndex.constFind(file);
    if (found == fileIndex.constEnd()) {
      // The index is taken before the file is appended, so it equals the file's place in the list.
      // If the cells meet A, the background, then A again, they get 0, −1, 0 and A is listed once.
      found = fileIndex.insert(file, int(plan.Files.size()));
      plan.Files << file;
    }
    plan.CellPhoto[size_t(cell)] = *found;
  }
  // Every turn and step drawn now, in reading order, so one seed gives one pile.
  for (int row = 0; row < grid.Rows; ++row) {
    for (int column = 0; column < grid.Columns; ++column) {
      // Cells without a photo get values too, which keeps these lists parallel to CellPhoto under
      // the index row * Columns + column.
      plan.CellAngle.push_back(Jitter(p.RotationRnd));
      plan.CellJitter.push_back(Jitter(p.SpacingRand));
    }
    plan.RowJitter.push_back(Jitter(p.SpacingRand));
  }
  return plan;
}

// Returns the number of photos painted, counting a repeated file each time, or −1 with the
// destination's pixels untouched.
int LayPile(const TPilePlan& plan, QImage& destination) {
  if (plan.Refused) return -1;
  const RPhotoPileParams& p = plan.Params;
  const TPileGrid grid = PileGrid(destination.size(), p.PhotoWidth, p.PhotoSpacing);
  if (size_t(grid.Rows * grid.Columns) != plan.CellPhoto.size() || size_t(grid.Rows) != plan.RowJitter.size())
    return -1;  // planned for another size

  // Task 0 is the background; the rest are the photos.
  QImage background;
  // Sized before the tasks start, so each task writes only its own slot, or the background, and
  // needs no lock.
  std::vector<QImage> photos(size_t(plan.Files.size()));
  ParallelEach(int(plan.Files.size()) + 1, [&](int task) {
    try {
      if (task == 0) {
        background = PileBackground(p.BackgroundFile, destination.size(), p.Fuzzyness);
      } else {
        QImage photo = LoadPhotoAtWidth(plan.Files[task - 1], p.PhotoWidth);
        if (!photo.isNull()) DrawPhotoFrame(photo, p.FrameSize, p.FrameColor);
        photos[size_t(task - 1)] = std::move(photo);
      }
    } catch (const EKorvexError&) {
      // A photo that cannot be read is skipped; a background that cannot be read fails below.
    }
  });
  if (background.isNull()) return -1;

  // Black shows wherever the centred background does not reach.
  destination.fill(Qt::black);
  {
    // The inner scope ends this painter before DrawTurnedPhoto opens its own, since an image takes
    // only one active painter at a time.
    QPainter painter(&destination);
    painter.drawImage((destination.width() - background.width()) / 2, (destination.height() - background.height()) / 2,
                      background);
  }
  background = QImage();
  int placed = 0;
  int y = grid.Y0;
  for (int row = 0; row < grid.Rows; ++row) {
    int x = grid.X0;
    for (int column = 0; column < grid.Columns; ++column) {
      const size_t cell = size_t(row * grid.Columns + column);
      const int index = plan.CellPhoto[cell];
      if (index < 0 || photos[size_t(index)].isNull()) continue;  // the next photo takes this place
      ++placed;
      DrawTurnedPhoto(destination, photos[size_t(index)], QPoint(x, y), plan.CellAngle[cell]);
      // Jitter adds up along the row: after steps of +5 and −3 the third photo stands 2 pixels
      // right of its regular place. A skipped cell adds neither step nor jitter, so the row closes
      // up to the left.
      x += grid.StepX + plan.CellJitter[cell];
    }
    y += grid.StepY + plan.RowJitter[size_t(row)];
  }
  return placed;
}

void UsePhotoPileBuilder() { SetPileBuilder(TPileBuilder{PlanPile, LayPile}); }

// Without an ini the defaults of TPileSettings stand. Numbers read through `integer` are clamped,
// so a stored photo size of 5000 becomes 800.
TPileSettings PileSettingsFrom(const TIniFile* ini) {
  TPileSettings s;
  if (!ini) return s;
  const QString section = QString::fromLatin1(kSection);
  auto integer = [&](const char* key, int def, int lo, int hi) {
    return qBound(lo, ini->ReadInteger(section, QLatin1String(key), def), hi);
  };
  s.UseExternal = ini->ReadBool(section, QStringLiteral("radUseExternal"), false);
  s.ExternalFile = ini->ReadString(section, QStringLiteral("PathBkgFile"), QString());
  s.PhotoSize = integer("spnPhotoSize", 300, 32, 800);
  s.Spacing = integer("spnSpacing", 6, -100, 300);
  s.FrameSize = integer("spnFrameSize", 3, 0, 120);
  s.Rotation = integer("spnRotRand", 15, 0, 90);
  s.Fuzzy = ini->ReadInteger(section, QStringLiteral("spnFuzzy"), 1) == 1;
  s.FuzzyStrength = integer("spnPileFuzzy", 1, 0, 30);
  TColor color = 0;
  // Text that is not a colour leaves the default frame colour in place.
  if (StringToColor(ini->ReadString(section, QStringLiteral("PhotoPileClrDlg"), QStringLiteral("$009D9D9D")), color))
    s.FrameColor = TColorToQColor(color);
  return s;
}

// An empty playlist clears the background and reports no fallback, even when the chosen external
// file is missing.
TPileApply ApplyPileSettings(const TPileSettings& s, const QString& cursorFile, bool playlistEmpty) {
  TPileApply out;
  RPhotoPileParams& p = out.Params;
  if (playlistEmpty) p.BackgroundFile.clear();
  else p.BackgroundFile = s.UseExternal ? s.ExternalFile : cursorFile;
  // A missing chosen file gives way to the image under the cursor at once, so this pile
  // already has a background.
  if (s.UseExternal && !playlistEmpty && !IsExistingFile(s.ExternalFile)) {
    out.FellBackToPlaylist = true;
    p.BackgroundFile = cursorFile;
  }
  p.PhotoWidth = s.PhotoSize;
  p.PhotoSpacing = s.Spacing;
  p.FrameSize = s.FrameSize;
  p.RotationRnd = s.Rotation;
  p.FrameColor = s.FrameColor;
  p.Fuzzyness = s.Fuzzy ? s.FuzzyStrength : -1;
  return out;
}
