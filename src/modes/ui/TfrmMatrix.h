#pragma once
// "The Matrix": the falling letters' panel (no settings, only its line on black) and the one
// running animation, drawn in the drawing window.

#include "modes/mdMatrix.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class TDrawingForm;

class TfrmMatrix : public QWidget {
  Q_OBJECT
public:
  explicit TfrmMatrix(QWidget* parent = nullptr);
  ~TfrmMatrix() override;

  QWidget* Container;
  void Initialize(QWidget* page = nullptr);
  void Finish();

  // The strips from the system folder; false when nothing could be drawn (logged).
  bool StartMatrix(TDrawingForm* drawingForm);
  void StopMatrix();
  bool Running() const { return FMatrix != nullptr; }

private:
  std::unique_ptr<TMatrixAnimation> FMatrix;
  QPointer<QWidget> FContainer;
  bool FFinished = false;
};
