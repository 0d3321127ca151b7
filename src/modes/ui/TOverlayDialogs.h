#pragma once
// The three overlay dialogs of a monitor: "Text over wallpaper", "Calendar" and "Hardware info
// as wallpaper". Each shows a record and writes it back only on its Ok or Save button; the
// monitor saves the record however the dialog was closed. Changes show with the next wallpaper.

#include "modes/mdCalendar.h"
#include "modes/mdHardwareInfo.h"
#include "modes/mdOverlayText.h"

#include <QDialog>
#include <memory>

class TIniFile;
class TMonFrame;

namespace Ui {
class frmTextOverlay;
class frmCalendarEdt;
class frmHardwSpec;
}  // namespace Ui

class TfrmTextOverlay : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTextOverlay(QWidget* parent = nullptr);
  ~TfrmTextOverlay() override;
  void SetSettings(ROverlayText* settings);
  ROverlayText* Settings() const { return FSettings; }
  void btnOkClick();

private:
  void ShadowClicked();
  std::unique_ptr<Ui::frmTextOverlay> ui;
  ROverlayText* FSettings = nullptr;
};

class TfrmCalendarEdt : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCalendarEdt(QWidget* parent = nullptr);
  ~TfrmCalendarEdt() override;
  // Values outside the sliders' ranges (a hand-edited file) come back into them.
  void SetSettings(RCalendarSettings* settings);
  RCalendarSettings* Settings() const { return FSettings; }
  void btnSaveClick();

private:
  void ShowValues();
  std::unique_ptr<Ui::frmCalendarEdt> ui;
  RCalendarSettings* FSettings = nullptr;
};

class TfrmHardwSpec : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHardwSpec(QWidget* parent = nullptr);
  ~TfrmHardwSpec() override;
  void SetSettings(THardwareSpecs* settings);
  THardwareSpecs* Settings() const { return FSettings; }
  void btnSaveClick();
  // A font confirmed in the font dialog goes into the record at once.
  void ChooseFont(const FontStruct& font);

private:
  std::unique_ptr<Ui::frmHardwSpec> ui;
  THardwareSpecs* FSettings = nullptr;
};

// The monitor's dialogs, modal; the monitor's section receives its settings afterwards.
// False when the monitor has no overlays.
bool ShowCallendarSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent);
bool ShowOverlayTextSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent);
bool ShowHardwareSettings(TMonFrame& frame, TIniFile& settings, QWidget* parent);
