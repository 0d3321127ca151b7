#pragma once
// "Wallpaper properties": one wallpaper's rendering properties, or the playlist's global set.
// The dialog works on a copy: OK writes it into the record, Cancel leaves the record as it
// was, "Apply effects" writes it and puts the wallpaper on the desktop at once. The preview is
// the desktop's own rendering of the copy, made on a worker while the controls stay live.

#include "library/KxWallpaper.h"
#include "render/rdRenderWallpaper.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class TPreviewRenderer;
struct TPreviewResult;

namespace Ui {
class frmWallProp;
}

class TfrmWallProp : public QDialog {
  Q_OBJECT
public:
  // aWallpaper null: the global set, held by the playlist's default record.
  TfrmWallProp(PWallpaper aDefaultWallpaper, PWallpaper aWallpaper, QWidget* parent = nullptr);
  ~TfrmWallProp() override;

  // The monitors panel's "apply", given the preview's decode to reuse; "Apply effects" needs it.
  std::function<bool(PWallpaper, TDecodeCache*)> ApplyWallpaper;

  // What the preview can be made for, the primary monitor first; none: no preview.
  void SetPreviewMonitors(const std::vector<TPreviewMonitor>& monitors);
  // The picture the global set is previewed with: the current wallpaper.
  void SetPreviewFile(const QString& file);
  // The newest rendering shown, at the monitor's full size, and whether a newer one is due.
  QImage PreviewImage() const { return FPreviewFull; }
  bool PreviewPending() const { return FShownSerial != FRequestedSerial; }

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
  void RequestPreview();
  void ShowPreview(const TPreviewResult& result);
  QString PreviewFile() const;

  std::unique_ptr<Ui::frmWallProp> FUi;
  PWallpaper FCurWallpaper;
  PWallpaper FDefWallpaper;
  // A zoom type the dialog has no choice for stays unless the user picks a size.
  TResizeOpp FHiddenZoom = rsAutoDetect;
  bool FSizeChosen = true;
  bool FShowing = false;  // controls are being set, not clicked
  std::vector<TPreviewMonitor> FMonitors;
  QString FPreviewFile;
  std::unique_ptr<TPreviewRenderer> FRenderer;  // made with the first preview
  QImage FPreviewFull;
  quint64 FRequestedSerial = 0;
  quint64 FShownSerial = 0;
};
