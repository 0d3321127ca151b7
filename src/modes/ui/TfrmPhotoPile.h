#pragma once
// The photo pile's settings panel: the background, the photos' size, spacing, frame and turn,
// the blur; "Apply" hands them to the monitors, "Build new pile" lays one at once. The
// controls live in the main window's "Wallpaper mode" page; the window itself never appears.

#include "modes/mdPhotoPile.h"
#include "modes/ui/TPileRunner.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmPhotoPile;
}
class TMonitorsPnlEx;
class TColorDialogHolder;

class TfrmPhotoPile : public QWidget {
  Q_OBJECT
public:
  explicit TfrmPhotoPile(QWidget* parent = nullptr);
  ~TfrmPhotoPile() override;

  Ui::frmPhotoPile* Controls() const { return FUi.get(); }
  QWidget* Container() const;
  TColorDialogHolder* ColorDialog() const { return FColorDialog; }

  // Remembers the monitors, loads the stored controls and applies them; the controls move
  // into `page` (when given). After each playlist load "Apply" runs again, so the background
  // under the cursor is the new playlist's.
  void Initialize(TMonitorsPnlEx* panel, QWidget* page = nullptr);
  void Finish();

  TPileSettings Settings() const;
  // Copies the panel into the monitors' pile parameters.
  void Apply();
  // "Build new pile": empty when it is under way (PileDone follows); else why not (said in a
  // box when it is the user's to mend).
  QString BuildNewPile();
  // Lays the piles of this panel and of the change cycle, one at a time.
  TPileRunner& Runner() { return FRunner; }

  std::function<void(const QString&)> ShowNotice;  // the main window's notice line

Q_SIGNALS:
  void PileDone(const QString& failure);

private:
  void ChooseColor();
  bool PlaylistIsEmpty() const;

  std::unique_ptr<Ui::frmPhotoPile> FUi;
  TColorDialogHolder* FColorDialog;
  TMonitorsPnlEx* FPanel = nullptr;
  TPileRunner FRunner;
  bool FFinished = false;
  QPointer<QWidget> FContainer;  // gone when a page it was moved into went first
};
