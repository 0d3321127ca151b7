/*
 * Holds the Matrix panel and owns the single animation. StartMatrix loads the dark and light
 * strips and starts the animation on the given drawing form; StopMatrix destroys it, and Finish
 * does so too before taking the panel back from its page.
 */
#include "modes/ui/TfrmMatrix.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "settings/ui/ZenloIniFileEx.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmMatrix::TfrmMatrix(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMatrix"));
  setWindowTitle(QStringLiteral("The Matrix"));
  auto* outer = new QVBoxLayout(this);
  Container = new QWidget(this);
  Container->setObjectName(QStringLiteral("Container"));
  // Without this a plain child widget does not fill itself with its palette's window colour, and
  // the black would not show.
  Container->setAutoFillBackground(true);
  QPalette black = Container->palette();
  black.setColor(QPalette::Window, Qt::black);
  Container->setPalette(black);
  auto* inner = new QVBoxLayout(Container);
  auto* line = new QLabel(QStringLiteral("Blue pill or red pill?"), Container);
  line->setStyleSheet(QStringLiteral("color: lime;"));
  inner->addWidget(line);
  outer->addWidget(Container);
  FContainer = Container;
}

TfrmMatrix::~TfrmMatrix() { Finish(); }

void TfrmMatrix::Initialize(QWidget* page) {
  DockFormPart(this, Container, page);
}

void TfrmMatrix::Finish() {
  if (FFinished) return;
  FFinished = true;
  StopMatrix();
  if (FContainer && FContainer->parentWidget() != this) layout()->addWidget(FContainer);
}

bool TfrmMatrix::StartMatrix(TDrawingForm* drawingForm) {
  // StopMatrix has to come between two starts, because FMatrix must be empty here.
  KX_ASSERT(!FMatrix, QStringLiteral("Matrix animation already running!"));
  QImage dark, light;
  LoadMatrixStrips(SystemFolder(), &dark, &light);
  FMatrix = std::make_unique<TMatrixAnimation>();
  return FMatrix->StartAnimation(dark, light, drawingForm);
}

void TfrmMatrix::StopMatrix() { FMatrix.reset(); }
