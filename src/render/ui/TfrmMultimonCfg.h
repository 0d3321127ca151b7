#pragma once
// "Multimonitor config": how one wallpaper spreads over several monitors.

#include "render/rdMonitorsPnl.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmMultimonCfg;
}

class TfrmMultimonCfg : public QDialog {
  Q_OBJECT
public:
  TfrmMultimonCfg(TMonitorsPnl& panel, QWidget* parent = nullptr);
  ~TfrmMultimonCfg() override;

  // After every change of the displays: the choices that make sense and the monitor summary.
  void UpdateGUI();
  TDStyle ChosenStyle() const;
  // As if the user chose it: the panel follows, and the choice is kept.
  void SelectStyle(TDStyle style);
  // The desktop's own display settings program; empty when this desktop has none we know.
  static QStringList DisplaySettingsCommand();

private:
  void radSpanTypeChanged();
  void OpenControlPanel();
  // Checks the style's button without taking it for the user's choice.
  void Show(TDStyle style);

  std::unique_ptr<Ui::frmMultimonCfg> ui;
  TMonitorsPnl& FPanel;
  TDStyle FChoice = dsIndiv;  // the user's, kept while one monitor allows only individual
};
