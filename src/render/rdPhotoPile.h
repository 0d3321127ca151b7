#pragma once
// What the monitors need to lay a photo pile: its parameters and the builder. The builder
// lives with the modes; each program installs it at start, so rendering does not depend on it.

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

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

// Lays a pile over `destination` (a monitor's bitmap) with photos from the playlist, starting
// at position `position`; the photos placed, or −1 when the pile could not be built.
using TPileBuilder = std::function<int(QImage& destination, const RPhotoPileParams& params, TPlayList& playlist, int position)>;
void SetPileBuilder(TPileBuilder builder);
const TPileBuilder& PileBuilder();
