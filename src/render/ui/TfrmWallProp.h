#pragma once
// "Wallpaper properties": one wallpaper's rendering properties, or the playlist's global set.
// The dialog works on a copy: OK writes it into the record, Cancel leaves the record as it
// was, "Apply effects" writes it and puts the wallpaper on the desktop at once.

#include "library/KxWallpaper.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmWallProp;
}

class TfrmWallProp : public QDialog {
  Q_OBJECT
public:
  // aWallpaper null: the global set, held by the playlist's default record.
  TfrmWallProp(PWallpaper aDefaultWallpaper, PWallpaper aWallpaper, QWidget* parent = nullptr);
  ~TfrmWallProp() override;

  // The monitors panel's "apply"; "Apply effects" needs it.
  std::function<bool(PWallpaper)> ApplyWallpaper;

  void GuiFromObject(const RGraphProp& props, bool inherit);
  void ObjectFromGUI(RGraphProp& props, bool& inherit) const;
  bool ApplyEffects();

protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateRules();
  void InheritClicked(bool checked);
  void ShowEnhancement(const QString& name, int value);

  std::unique_ptr<Ui::frmWallProp> FUi;
  PWallpaper FCurWallpaper;
  PWallpaper FDefWallpaper;
  // A zoom type the dialog has no choice for stays unless the user picks a size.
  TResizeOpp FHiddenZoom = rsAutoDetect;
  bool FSizeChosen = true;
  bool FShowing = false;  // controls are being set, not clicked
};
