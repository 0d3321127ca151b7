/*
 * Animates columns of glyphs by writing straight into the pixels of the drawing form's window.
 * StartAnimation derives the grid of cells from the strips and the client size, then starts the
 * timer. Each Tick moves every column down one row, gathers the rectangles it touched and presents
 * them together at the end. The form is held by a plain pointer, so it has to outlive the running
 * timer.
 */
#include "modes/mdMatrix.h"

#include "animation/anDrawingForm.h"
#include "common/ccLog.h"

#include <QPainter>

TMatrixAnimation::TMatrixAnimation(quint32 seed) : FRandom(seed) {
  FTimer.setInterval(100);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

TMatrixAnimation::~TMatrixAnimation() { FTimer.stop(); }

bool TMatrixAnimation::StartAnimation(const QImage& imageDark, const QImage& imageLight, TDrawingForm* drawingForm) {
  // Stopped before any check, so a refused start leaves no earlier animation running.
  FTimer.stop();
  FForm = drawingForm;
  if (imageDark.isNull() || imageLight.isNull() || imageDark.height() < kMatrixCellHeight || imageDark.size() != imageLight.size()) {
    LogIfReady(lvWarnings, QStringLiteral("The falling letters have no glyph strips (MatrixDark.png, MatrixLight.png): nothing to draw."));
    return false;
  }
  if (!FForm || !FForm->Exists()) return false;
  FDark = imageDark.convertToFormat(QImage::Format_RGB32);
  FLight = imageLight.convertToFormat(QImage::Format_RGB32);
  FCellWidth = FDark.width();
  FGlyphs = FDark.height() / kMatrixCellHeight;
  const QSize client = FForm->ClientSize();
  // Rows round up so that a cut-off bottom row is filled too (1090 pixels give 55), while columns
  // round down, with at least one.
  FRows = (client.height() + kMatrixCellHeight - 1) / kMatrixCellHeight;
  FColumns.assign(size_t(qMax(1, client.width() / FCellWidth)), TColumn{});
  for (TColumn& c : FColumns) Restart(c, true);
  FForm->Show();
  FForm->Window().Fill(qRgb(0, 0, 0));
  FTimer.start();
  return true;
}

void TMatrixAnimation::Restart(TColumn& c, bool first) {
  // bounded(n) yields 0 to n - 1, so with 54 rows a trail is 6 to 59 cells long.
  c.Trail = 6 + int(FRandom.bounded(FRows > 8 ? FRows : 8));
  // Random starts at or above the top row keep the columns out of step; the first round spreads
  // them over the full height, later ones over half of it.
  c.Head = -int(FRandom.bounded(first ? FRows + 1 : FRows / 2 + 1));
}

void TMatrixAnimation::DrawCell(const QImage& strip, int column, int row, std::vector<QRect>* changed) {
  if (row < 0 || row >= FRows) return;
  TDesktopLayerWindow& w = FForm->Window();
  // This QImage wraps the window's own memory without copying, so painting on it changes the
  // window's pixels directly.
  QImage target(w.Pixels(), w.Rect().width(), w.Rect().height(), w.Stride(), QImage::Format_RGB32);
  const int glyph = int(FRandom.bounded(FGlyphs));
  const QRect cell(column * FCellWidth, row * kMatrixCellHeight, FCellWidth, kMatrixCellHeight);
  QPainter p(&target);
  p.drawImage(cell.topLeft(), strip, QRect(0, glyph * kMatrixCellHeight, FCellWidth, kMatrixCellHeight));
  changed->push_back(cell.intersected(target.rect()));
}

void TMatrixAnimation::EraseCell(int column, int row, std::vector<QRect>* changed) {
  if (row < 0 || row >= FRows) return;
  TDesktopLayerWindow& w = FForm->Window();
  // Clipped to the window in its own coordinates, because fill_n below writes raw memory and would
  // run past the edge of a cut-off cell.
  const QRect cell = QRect(column * FCellWidth, row * kMatrixCellHeight, FCellWidth, kMatrixCellHeight).intersected(w.Rect().translated(-w.Rect().topLeft()));
  for (int y = cell.top(); y <= cell.bottom(); ++y) std::fill_n(reinterpret_cast<QRgb*>(w.Pixels() + qsizetype(y) * w.Stride()) + cell.left(), cell.width(), qRgb(0, 0, 0));
  changed->push_back(cell);
}

qint64 TMatrixAnimation::Tick() {
  FLastTickBytes = 0;
  if (!FForm || !FForm->Exists() || FColumns.empty()) return 0;
  // Covered: nothing to show, and the letters wait.
  if (!FForm->Visible()) return 0;
  std::vector<QRect> changed;
  changed.reserve(FColumns.size() * 3);
  for (int i = 0; i < int(FColumns.size()); ++i) {
    TColumn& c = FColumns[size_t(i)];
    // The leader joins the trail and a new one comes under it: one area for both.
    std::vector<QRect> pair;
    // With Head 12 and Trail 8, row 12 is redrawn dark, row 13 gets the light glyph and row 5
    // turns black, which leaves rows 6 to 13 lit. Each draw picks a new random glyph, so the
    // letter may change as it darkens.
    DrawCell(FDark, i, c.Head, &pair);
    ++c.Head;
    DrawCell(FLight, i, c.Head, &pair);
    // At the top edge only the new leader lies inside the grid, at the bottom only the old one, so
    // the pair can hold one rectangle or none.
    if (!pair.empty()) changed.push_back(pair.size() == 2 ? pair[0].united(pair[1]) : pair[0]);
    EraseCell(i, c.Head - c.Trail, &changed);
    // By now the erasing has passed the last row, so nothing of the old trail is left behind when
    // the column starts over.
    if (c.Head - c.Trail >= FRows) Restart(c, false);
  }
  for (const QRect& r : changed) FLastTickBytes += qint64(r.width()) * r.height() * 4;
  FForm->Window().PresentAreas(changed);
  return FLastTickBytes;
}

void LoadMatrixStrips(const QString& systemFolder, QImage* dark, QImage* light) {
  *dark = QImage(systemFolder + QStringLiteral("MatrixDark.png"));
  *light = QImage(systemFolder + QStringLiteral("MatrixLight.png"));
  if (dark->isNull() || light->isNull())
    LogIfReady(lvWarnings, QStringLiteral("MatrixDark.png or MatrixLight.png is missing from ") + systemFolder);
}
