/*
 * Edits a BkgClrRec that belongs to the caller. ShowRecord copies the record into the controls and
 * WriteRecord copies them back on Apply and OK; in between, edits live in the controls and in
 * FUserColor. Colour and shape depend on each other: click handlers move the shape to one that
 * suits the colour, and UpdateControls disables those that do not. Form state is loaded in the
 * constructor and saved in the destructor.
 */
#include "render/ui/TfrmBorderEditor.h"

#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuHolders.h"
#include "platform/DesktopColor.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmBorderEditor.h"

#include <QMouseEvent>

namespace {
const QString kShowInfo = QStringLiteral("AutoBkg.ShowInfo");
}

TfrmBorderEditor::TfrmBorderEditor(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmBorderEditor>()) {
  ui->setupUi(this);
  ui->grpFadeParams->setVisible(false);
  ui->lblHint->setVisible(ReadAppBool(kShowInfo, true));
  ui->lblHint->installEventFilter(this);
  // toggled also fires when code checks a button, so the enabled states follow both the user and
  // ShowRecord.
  for (QRadioButton* r : {ui->radAverageColor, ui->radUserColor, ui->radDetectedColor, ui->radShapeSolid,
                          ui->radShapeRectangles, ui->radShapeTriangles, ui->radFillSolid, ui->radFillFade})
    connect(r, &QRadioButton::toggled, this, &TfrmBorderEditor::UpdateControls);
  // Detected colours make no sense as one solid colour; the other two only as one.
  connect(ui->radDetectedColor, &QRadioButton::clicked, this, [this] {
    if (ui->radShapeSolid->isChecked()) ui->radShapeRectangles->setChecked(true);
  });
  // clicked comes from the user and not from setChecked, so loading a record does not change the
  // shape stored in it.
  connect(ui->radAverageColor, &QRadioButton::clicked, this, [this] { ui->radShapeSolid->setChecked(true); });
  connect(ui->radUserColor, &QRadioButton::clicked, this, [this] { ui->radShapeSolid->setChecked(true); });
  connect(ui->btnFadeParams, &QPushButton::toggled, ui->grpFadeParams, &QWidget::setVisible);
  connect(ui->btnUserColor, &QPushButton::clicked, this, [this] {
    TColorDialogHolder dialog;
    dialog.Color = FUserColor;
    if (dialog.Execute(this)) ChooseUserColor(dialog.Color);
  });
  connect(ui->btnApply, &QPushButton::clicked, this, [this] {
    // The record must be filled before the signal goes out, or a receiver that reads it would
    // apply the old values.
    WriteRecord();
    Q_EMIT OnApplySettings();
  });
  connect(ui->btnOk, &QPushButton::clicked, this, [this] {
    WriteRecord();
    accept();
  });
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btnReset, &QPushButton::clicked, this, [this] {
    if (!FSettings) return;
    // Resets the record itself, not just the controls, so it holds without Apply or OK. ShowRecord
    // then brings the controls and FUserColor in line.
    FSettings->Reset();
    ShowRecord();
  });
  LoadFormState(this, true);
  // Runs after LoadFormState so that the record's values win over any control state restored
  // there. No record is set yet, so these are the defaults until SetSettings is called.
  ShowRecord();
}

TfrmBorderEditor::~TfrmBorderEditor() { SaveFormState(this, true); }

void TfrmBorderEditor::SetSettings(BkgClrRec* settings) {
  FSettings = settings;
  ShowRecord();
}

void TfrmBorderEditor::ShowRecord() {
  const BkgClrRec s = FSettings ? *FSettings : BkgClrRec();
  FUserColor = s.Color;
  // A value without a case of its own shows as average colour here, or as solid below, and the
  // next Apply or OK stores what is shown.
  switch (s.EffectColor) {
    case ecAutoDetBorder: ui->radDetectedColor->setChecked(true); break;
    case ecUserColor: ui->radUserColor->setChecked(true); break;
    default: ui->radAverageColor->setChecked(true); break;
  }
  switch (s.EffectShape) {
    case esRectangles: ui->radShapeRectangles->setChecked(true); break;
    case esTriangles: ui->radShapeTriangles->setChecked(true); break;
    default: ui->radShapeSolid->setChecked(true); break;
  }
  (s.FillType == ftFade ? ui->radFillFade : ui->radFillSolid)->setChecked(true);
  ui->spnTolerance->setValue(s.Tolerance);
  ui->fltFadeSpeed->SetValue(s.FadeSpeed);
  ui->spnEdgeSmear->setValue(s.EdgeSmear);
  ui->fltNeighbourWeight->SetValue(s.NeighborWeight);
  ui->spnFuzzyness->setValue(s.NeighborDist);
  UpdateControls();
}

void TfrmBorderEditor::WriteRecord() {
  // Without a record there is nowhere to write; OK still closes the dialog.
  if (!FSettings) return;
  FSettings->EffectColor = GetEffectColor();
  FSettings->EffectShape = GetEffectShape();
  FSettings->FillType = GetFillType();
  FSettings->Tolerance = ui->spnTolerance->value();
  FSettings->FadeSpeed = ui->fltFadeSpeed->Value();
  // The value is cut to a byte, so the spin box has to stay within 0..255: 256 would be stored as
  // 0.
  FSettings->EdgeSmear = quint8(ui->spnEdgeSmear->value());
  FSettings->NeighborWeight = ui->fltNeighbourWeight->Value();
  FSettings->NeighborDist = ui->spnFuzzyness->value();
  FSettings->Color = FUserColor;
}

// Only enables and disables; it does not move a check mark. With detected colours the rectangles
// and triangles are open and solid is closed, otherwise the reverse. The fade group's visibility
// belongs to btnFadeParams, so here it is merely greyed out.
void TfrmBorderEditor::UpdateControls() {
  const bool fade = ui->radFillFade->isChecked();
  ui->grpFadeParams->setEnabled(fade);
  ui->btnFadeParams->setEnabled(fade);
  ui->lblCpuWarning->setVisible(fade);
  const bool detected = ui->radDetectedColor->isChecked();
  ui->spnTolerance->setEnabled(detected);
  ui->lblTolerance->setEnabled(detected);
  ui->radShapeRectangles->setEnabled(detected);
  ui->radShapeTriangles->setEnabled(detected);
  ui->radShapeSolid->setEnabled(!detected);
}

TEffectColor TfrmBorderEditor::GetEffectColor() const {
  if (ui->radDetectedColor->isChecked()) return ecAutoDetBorder;
  if (ui->radUserColor->isChecked()) return ecUserColor;
  if (ui->radAverageColor->isChecked()) return ecImageAverage;
  // Reached only when none of the three buttons is checked; the caller still gets a usable value
  // after the message.
  ShowErrorBox(QStringLiteral("Invalid color effect"));
  return ecImageAverage;
}

TBorderFillType TfrmBorderEditor::GetFillType() const { return ui->radFillFade->isChecked() ? ftFade : ftSolid; }

TEffectShape TfrmBorderEditor::GetEffectShape() const {
  if (ui->radShapeRectangles->isChecked()) return esRectangles;
  if (ui->radShapeTriangles->isChecked()) return esTriangles;
  if (ui->radShapeSolid->isChecked()) return esOneColor;
  ShowErrorBox(QStringLiteral("Invalid shape"));
  return esOneColor;
}

// The desktop gets the colour at once, while the record gets it with Apply or OK.
void TfrmBorderEditor::ChooseUserColor(TColor color) {
  FUserColor = color;
  quint32 desktop = 0;
  QString why;
  const bool known = GetDesktopColor(desktop, &why);
  // When the desktop's colour cannot be read, setting it is still tried. A failure there is only
  // logged, and FUserColor keeps the choice.
  if (known && desktop == color) return;
  if (!SetDesktopColor(color, &why) && AppLog()) AppLog()->AddVerb(why);
}

// A click on the hint hides it and stores that, so the constructor leaves it hidden in later
// dialogs. Returning true ends the event here.
bool TfrmBorderEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->lblHint && event->type() == QEvent::MouseButtonRelease) {
    ui->lblHint->setVisible(false);
    WriteAppBool(kShowInfo, false);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
