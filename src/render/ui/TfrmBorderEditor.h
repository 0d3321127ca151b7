#pragma once
// "Automatic background color settings": edits one monitor's BkgClrRec.

#include "render/rdEffects.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmBorderEditor;
}

class TfrmBorderEditor : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBorderEditor(QWidget* parent = nullptr);
  ~TfrmBorderEditor() override;

  // The record shown and written back by Apply and Ok (not owned).
  void SetSettings(BkgClrRec* settings);
  BkgClrRec* Settings() const { return FSettings; }

  TEffectColor GetEffectColor() const;
  TBorderFillType GetFillType() const;
  TEffectShape GetEffectShape() const;
  TColor UserColor() const { return FUserColor; }
  // The colour chosen with "...": kept, and given to the desktop when it differs from its own.
  void ChooseUserColor(TColor color);

Q_SIGNALS:
  void OnApplySettings();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowRecord();
  void WriteRecord();
  void UpdateControls();

  std::unique_ptr<Ui::frmBorderEditor> ui;
  BkgClrRec* FSettings = nullptr;
  TColor FUserColor = BkgClrRec().Color;
};
