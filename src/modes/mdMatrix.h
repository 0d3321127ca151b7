#pragma once
// Falling letters in the drawing window: columns of glyphs from two strips (each glyph a
// 20-pixel cell as wide as the strip), the light strip for each column's leading glyph, the
// dark one for its trail. Drawn on a 100 ms timer, only the cells that change put to the
// screen, until the object goes; nothing is erased when it goes.

#include <QImage>
#include <QRandomGenerator>
#include <QTimer>
#include <vector>

class TDrawingForm;

constexpr int kMatrixCellHeight = 20;

class TMatrixAnimation {
public:
  explicit TMatrixAnimation(quint32 seed = QRandomGenerator::global()->generate());
  ~TMatrixAnimation();
  TMatrixAnimation(const TMatrixAnimation&) = delete;
  TMatrixAnimation& operator=(const TMatrixAnimation&) = delete;

  // Empty strips draw nothing (a warning is logged); false then.
  bool StartAnimation(const QImage& imageDark, const QImage& imageLight, TDrawingForm* drawingForm);
  bool Running() const { return FTimer.isActive(); }
  // One step of every column; the pixels it put to the screen.
  qint64 Tick();
  qint64 LastTickBytes() const { return FLastTickBytes; }

private:
  struct TColumn {
    int Head = 0;   // the row of the leading glyph (negative: not yet falling)
    int Trail = 8;  // how many cells follow it
  };
  void DrawCell(const QImage& strip, int column, int row, std::vector<QRect>* changed);
  void EraseCell(int column, int row, std::vector<QRect>* changed);
  void Restart(TColumn& c, bool first);

  QRandomGenerator FRandom;
  QTimer FTimer;
  TDrawingForm* FForm = nullptr;
  QImage FDark, FLight;
  int FCellWidth = 0, FGlyphs = 0, FRows = 0;
  std::vector<TColumn> FColumns;
  qint64 FLastTickBytes = 0;
};

// StartMatrix's strips: "MatrixDark.png" and "MatrixLight.png" of the system folder; null
// images (and a warning) when missing.
void LoadMatrixStrips(const QString& systemFolder, QImage* dark, QImage* light);
