/*
 * Edits a monitor's text, calendar and hardware overlays in three dialogs built on one pattern.
 * SetSettings keeps the caller's pointer and fills the controls from the record, or from a default
 * record when the pointer is null; the confirm button copies the controls back and accepts. The
 * dialogs don't own the record, so it must outlive them or be replaced by another SetSettings
 * call. The Show functions go through ShowFor, which takes the record from the frame's overlays,
 * runs the dialog and then saves the frame.
 */
#include "modes/ui/TOverlayDialogs.h"

#include "common/ccErrors.h"
#include "common/ui/cuHolders.h"
#include "modes/mdOverlays.h"
#include "render/rdMonFrame.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmCalendarEdt.h"
#include "ui_frmHardwareInfo.h"
#include "ui_frmTextOverlay.h"

// --- Text over wallpaper ----------------------------------------------------------------------

TfrmTextOverlay::TfrmTextOverlay(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmTextOverlay>()) {
  ui->setupUi(this);
  // Connected to clicked, which setChecked does not emit, so filling the controls in SetSettings
  // does not run ShadowClicked and a stored left or right position stays selected.
  connect(ui->chkShadowText, &QCheckBox::clicked, this, &TfrmTextOverlay::ShadowClicked);
  connect(ui->btnOk, &QPushButton::clicked, this, &TfrmTextOverlay::btnOkClick);
  LoadFormState(this, true);
  // Comes after LoadFormState, so the controls show the defaults of a fresh record until a caller
  // passes its own.
  SetSettings(nullptr);
}

TfrmTextOverlay::~TfrmTextOverlay() { SaveFormState(this, true); }

void TfrmTextOverlay::ShadowClicked() {
  // The band style centres every line, so the position means nothing with the shadow off only.
  if (ui->chkShadowText->isChecked()) ui->radPosCenter->setChecked(true);
  ui->GroupBox1->setEnabled(!ui->chkShadowText->isChecked());
}

void TfrmTextOverlay::SetSettings(ROverlayText* settings) {
  FSettings = settings;
  const ROverlayText s = settings ? *settings : ROverlayText();
  ui->chkShowName->setChecked(s.ShowWallName);
  (s.OverlayPos == opLeft ? ui->radPosLeft : s.OverlayPos == opRight ? ui->radPosRight : ui->radPosCenter)->setChecked(true);
  ui->chkShowExifDate->setChecked(s.ShowExifDate);
  ui->chkShadowText->setChecked(s.UseShadowText);
  // Set here as well, since ShadowClicked answers only the user's clicks.
  ui->GroupBox1->setEnabled(!s.UseShadowText);
  ui->edtTextOverWall->setText(s.CustomText);
}

void TfrmTextOverlay::btnOkClick() {
  // With no record attached, Ok only closes the dialog.
  if (FSettings) {
    FSettings->ShowWallName = ui->chkShowName->isChecked();
    if (ui->radPosLeft->isChecked()) FSettings->OverlayPos = opLeft;
    else if (ui->radPosCenter->isChecked()) FSettings->OverlayPos = opCenter;
    else if (ui->radPosRight->isChecked()) FSettings->OverlayPos = opRight;
    else throw EKorvexError(QStringLiteral("Unknown overlay pos status!"));
    FSettings->ShowExifDate = ui->chkShowExifDate->isChecked();
    FSettings->UseShadowText = ui->chkShadowText->isChecked();
    FSettings->CustomText = ui->edtTextOverWall->text();
  }
  accept();
}

// --- Calendar ---------------------------------------------------------------------------------

TfrmCalendarEdt::TfrmCalendarEdt(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmCalendarEdt>()) {
  ui->setupUi(this);
  // One slot serves all three sliders: ShowValues ignores which one moved and rewrites every
  // label.
  for (QSlider* s : {ui->scrCalendarPosX, ui->scrCalendarPosY, ui->scrSize})
    connect(s, &QSlider::valueChanged, this, &TfrmCalendarEdt::ShowValues);
  connect(ui->btnSave, &QPushButton::clicked, this, &TfrmCalendarEdt::btnSaveClick);
  LoadFormState(this, true);
  SetSettings(nullptr);
}

TfrmCalendarEdt::~TfrmCalendarEdt() { SaveFormState(this, true); }

void TfrmCalendarEdt::ShowValues() {
  ui->lblPosXValue->setText(QString::number(ui->scrCalendarPosX->value()) + QLatin1Char('%'));
  ui->lblPosYValue->setText(QString::number(ui->scrCalendarPosY->value()) + QLatin1Char('%'));
  ui->lblSize->setText(QStringLiteral("Size: ") + QString::number(ui->scrSize->value()) + QStringLiteral(" pix"));
}

void TfrmCalendarEdt::SetSettings(RCalendarSettings* settings) {
  FSettings = settings;
  RCalendarSettings s;
  if (settings) s = *settings;
  ui->chkShow->setChecked(s.Show);
  // QSlider brings values outside its range to the nearest end.
  ui->scrCalendarPosX->setValue(s.Position.x());
  ui->scrCalendarPosY->setValue(s.Position.y());
  ui->scrSize->setValue(s.Width);
  ui->chkDateInHeader->setChecked(s.DateInHeader);
  ui->chkUseLongDate->setChecked(s.UseLongDate);
  ui->chkWkStartMonday->setChecked(s.WkStartMonday);
  ui->chkShowWeeks->setChecked(s.ShowWeeks);
  ui->chkSolidBkg->setChecked(s.SolidBkg);
  // Called directly because a slider emits valueChanged only when its value differs; a record
  // equal to what the sliders already show would leave the labels unwritten.
  ShowValues();
}

void TfrmCalendarEdt::btnSaveClick() {
  if (FSettings) {
    FSettings->Show = ui->chkShow->isChecked();
    // Both coordinates are percentages, as the labels show, while Width is in pixels. They come
    // from the sliders, so a stored value that was out of range is replaced by the slider's end on
    // Save.
    FSettings->Position = QPoint(ui->scrCalendarPosX->value(), ui->scrCalendarPosY->value());
    FSettings->Width = ui->scrSize->value();
    FSettings->DateInHeader = ui->chkDateInHeader->isChecked();
    FSettings->UseLongDate = ui->chkUseLongDate->isChecked();
    FSettings->WkStartMonday = ui->chkWkStartMonday->isChecked();
    FSettings->ShowWeeks = ui->chkShowWeeks->isChecked();
    FSettings->SolidBkg = ui->chkSolidBkg->isChecked();
  }
  accept();
}

// --- Hardware info as wallpaper ---------------------------------------------------------------

namespace {
// Carries name, size and style only. A QFont has no colour, so the caller passes the colour to the
// dialog separately.
QFont ToQFont(const FontStruct& f) {
  QFont font(f.Name);
  // setPointSize needs a positive size; a size of 0, below it or above 1000 leaves the QFont
  // default in place.
  if (f.Size > 0 && f.Size <= 1000) font.setPointSize(f.Size);
  ApplyFontStyleBits(font, f.Style);
  return font;
}

FontStruct ToFontStruct(const QFont& font, TColor color) {
  FontStruct f;
  f.Name = font.family();
  // pointSize() is -1 for a font whose size was set in pixels; such a font is stored as 8 points.
  f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
  f.Style = FontStyleBits(font);
  f.Color = color;
  return f;
}
}  // namespace

TfrmHardwSpec::TfrmHardwSpec(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmHardwSpec>()) {
  ui->setupUi(this);
  connect(ui->btnSave, &QPushButton::clicked, this, &TfrmHardwSpec::btnSaveClick);
  connect(ui->btnFont, &QPushButton::clicked, this, [this] {
    // The handler reads and writes the record's font, so without a record the button does nothing.
    if (!FSettings) return;
    TFontDialogHolder dialog;
    dialog.Font = ToQFont(FSettings->Font);
    dialog.Color = FSettings->Font.Color;
    if (dialog.Execute(this)) ChooseFont(ToFontStruct(dialog.Font, dialog.Color));
  });
  LoadFormState(this, true);
  SetSettings(nullptr);
}

TfrmHardwSpec::~TfrmHardwSpec() { SaveFormState(this, true); }

void TfrmHardwSpec::SetSettings(THardwareSpecs* settings) {
  FSettings = settings;
  const THardwareSpecs s = settings ? *settings : THardwareSpecs();
  ui->chkShow->setChecked(s.Show);
  // A distance beyond the spin box's limits appears as the nearest limit, and Save then stores
  // that limit.
  ui->spnDistance->setValue(qBound(ui->spnDistance->minimum(), s.Distance, ui->spnDistance->maximum()));
  ui->chkShadow->setChecked(s.DropShadow);
}

void TfrmHardwSpec::ChooseFont(const FontStruct& font) {
  if (FSettings) FSettings->Font = font;
}

// Leaves Font alone: ChooseFont has already written it, so a confirmed font stays even if this
// dialog is closed without Save.
void TfrmHardwSpec::btnSaveClick() {
  if (FSettings) {
    FSettings->Show = ui->chkShow->isChecked();
    FSettings->Distance = ui->spnDistance->value();
    FSettings->DropShadow = ui->chkShadow->isChecked();
  }
  accept();
}

// --- A monitor's dialogs ----------------------------------------------------------------------

namespace {
// TDialog is named by the caller and TRecord is deduced from the member pointer. A dialog paired
// with the wrong overlay does not compile, because its SetSettings takes another record type.
template <class TDialog, class TRecord>
bool ShowFor(TMonFrame& frame, TIniFile& settings, QWidget* parent, TRecord TMdOverlays::*record) {
  TMdOverlays* overlays = OverlaysOf(frame);
  if (!overlays) return false;
  {
    // The inner block destroys the dialog, and so stores its form state, before the frame is saved
    // below.
    TDialog dialog(parent);
    // A dialog is a window, and Qt does not pass a parent's font on to windows by itself.
    if (parent) dialog.setFont(parent->font());
    dialog.SetSettings(&(overlays->*record));
    dialog.exec();
  }
  // Runs whatever exec returned, since the hardware dialog can change the record's font without
  // its Save button.
  frame.Save(settings);
  return true;
}
}  // namespace

bool ShowCallendarSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent) {
  return ShowFor<TfrmCalendarEdt>(frame, settings, parent, &TMdOverlays::OvCalendar);
}
bool ShowOverlayTextSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent) {
  return ShowFor<TfrmTextOverlay>(frame, settings, parent, &TMdOverlays::OvTextOverlay);
}
bool ShowHardwareSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent) {
  return ShowFor<TfrmHardwSpec>(frame, settings, parent, &TMdOverlays::OvHardwSpecs);
}
