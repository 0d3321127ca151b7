#pragma once
// What the monitors need to lay a photo pile: its parameters and the builder. The builder
// lives with the modes; each program installs it at start, so rendering does not depend on it.

#include <QColor>
#include <QImage>
#include <QString>
#include <QSize>
#include <QStringList>
#include <functional>
#include <vector>

class TPlayList;

struct RPhotoPileParams {
  QString BackgroundFile = QStringLiteral("?");
  int PhotoWidth = 295;
  int PhotoSpacing = 6;  // may be negative
  int SpacingRand = 30;
  int FrameSize = 6;
  int RotationRnd = 15;  // degrees
  QColor FrameColor = Qt::white;
  int Fuzzyness = 1;  // blur passes; 0 or less: none
  // The rotation's resampler: the kernel resampler with the Hermite kernel, always.
  int ResamplerClass = 3;
  int ResamplerKernel = 13;
};

// One monitor's pile, chosen from the playlist beforehand: each cell's photo (an index into
// Files, or −1 for none) and every random number the laying takes. Plain data, so the laying
// can run on any thread while the playlist stays with its own.
struct TPilePlan {
  QSize Size;
  RPhotoPileParams Params;
  QStringList Files;
  std::vector<int> CellPhoto;                // row by row
  std::vector<int> CellAngle, CellJitter;    // used when the cell's photo is laid
  std::vector<int> RowJitter;
  bool Refused = false;  // the background can never be a pile's (a video)
};

struct TPileBuilder {
  // On the playlist's thread: moves through the playlist from `position`, once per cell.
  std::function<TPilePlan(QSize size, const RPhotoPileParams& params, TPlayList& playlist, int position)> Plan;
  // Anywhere: the photos laid over `destination`, or −1 when the pile cannot be built.
  std::function<int(const TPilePlan& plan, QImage& destination)> Lay;
  explicit operator bool() const { return Plan && Lay; }
};
void SetPileBuilder(TPileBuilder builder);
const TPileBuilder& PileBuilder();

// A monitor's laid pile.
struct TPileResult {
  QImage Bitmap;
  int Placed = 0;
};
// Lays the plan on a new bitmap of its size, black when it cannot be built. Runs on any thread.
TPileResult LayPhotoPile(const TPilePlan& plan);
