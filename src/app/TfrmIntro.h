#pragma once
// The first run's "Preparation": fill the playlist (from the Pictures folder or not), choose
// the interface, and add the shipped online images if wanted. The work is the main window's;
// this dialog only asks.

#include "app/core/acMenus.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmIntro;
}

class TfrmIntro : public QDialog {
  Q_OBJECT
public:
  explicit TfrmIntro(QWidget* parent = nullptr);
  ~TfrmIntro() override;

  Ui::frmIntro* Controls() const { return FUi.get(); }

  std::function<void(bool myPictures)> FillPlaylist;  // "Next"
  std::function<void(TGUIType)> ChooseLayout;         // at once, and again on "OK"
  std::function<void()> AddOnlineImages;              // "OK" with the box ticked
  // The box is offered only when there is something to add.
  void SetOnlineImagesAvailable(bool available);

private:
  void Next();
  void LayoutChosen();
  void Finish();

  std::unique_ptr<Ui::frmIntro> FUi;
};
