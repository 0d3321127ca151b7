/*
 * Leads the first run through two pages: Next fills the playlist and moves on to the layout page,
 * and OK adds the online images, applies the layout and accepts. The work is done through optional
 * callbacks, which the owner sets before exec.
 */
#include "app/TfrmIntro.h"

#include "ui_frmIntro.h"

TfrmIntro::TfrmIntro(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::frmIntro>()) {
  FUi->setupUi(this);
#ifndef _WIN32
  FUi->chkMyPictures->setText(QStringLiteral("Add images from your Pictures folder to the playlist"));
#endif
  FUi->pages->setCurrentWidget(FUi->pagPlaylist);
  FUi->btnNext->setDefault(true);
  // Some desktops press the focused button on Return, not the default one.
  FUi->btnNext->setFocus();
  connect(FUi->btnNext, &QPushButton::clicked, this, &TfrmIntro::Next);
  connect(FUi->btnOK, &QPushButton::clicked, this, &TfrmIntro::Finish);
  for (QRadioButton* r : {FUi->radFullGUI, FUi->radSimpleGUI})
    connect(r, &QRadioButton::clicked, this, &TfrmIntro::LayoutChosen);
}

TfrmIntro::~TfrmIntro() = default;

void TfrmIntro::SetOnlineImagesAvailable(bool available) {
  FUi->chkOnlineImages->setVisible(available);
  // Finish looks only at the tick, not at visibility, so a hidden box must be unticked too.
  if (!available) FUi->chkOnlineImages->setChecked(false);
}

void TfrmIntro::Next() {
  // Not enabled again: the dialog has no way back, and a second click would fill the playlist
  // twice.
  FUi->btnNext->setEnabled(false);  // filling a large Pictures folder takes a moment
  if (FillPlaylist) FillPlaylist(FUi->chkMyPictures->isChecked());
  FUi->pages->setCurrentWidget(FUi->pagGUI);
  FUi->btnNext->setDefault(false);
  FUi->btnOK->setDefault(true);
  FUi->btnOK->setFocus();
}

void TfrmIntro::LayoutChosen() {
  FUi->grpGUI->setTitle(QStringLiteral("Excellent choice!"));
  if (ChooseLayout) ChooseLayout(FUi->radSimpleGUI->isChecked() ? gtSimple : gtAdvanced);
}

void TfrmIntro::Finish() {
  if (FUi->chkOnlineImages->isChecked() && AddOnlineImages) AddOnlineImages();
  // With neither layout picked, the current one stays.
  if ((FUi->radFullGUI->isChecked() || FUi->radSimpleGUI->isChecked()) && ChooseLayout)
    ChooseLayout(FUi->radSimpleGUI->isChecked() ? gtSimple : gtAdvanced);
  accept();
}
