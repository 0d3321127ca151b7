/*
 * Turns the panel's controls into pile parameters and starts piles on request. Settings reads the
 * controls, Apply resolves the background and writes the result to the panel's PileParams, and
 * BuildNewPile checks, applies and hands the work to FRunner. Initialize must come first, since it
 * supplies the panel; until then the playlist counts as empty. The outcome of a started pile
 * arrives later through PileDone.
 */
#include "modes/ui/TfrmPhotoPile.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccMessages.h"
#include "common/ui/cuHolders.h"
#include "render/rdMonitorsPnl.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmPhotoPile.h"

namespace {
const char* const kFilter =
    "All supported images (*.jpg *.jpeg *.jpe *.jp *.jfif *.J2K *JPC *.JP2 *.BMP *.PNG *.GIF)";
}

TfrmPhotoPile::TfrmPhotoPile(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmPhotoPile>()), FColorDialog(new TColorDialogHolder(this)) {
  FUi->setupUi(this);
  FContainer = FUi->Container;
  FColorDialog->setObjectName(QStringLiteral("PhotoPileClrDlg"));
  // The grey 157, 157, 157 (0x9D is 157), the same as the default FrameColor in TPileSettings.
  FColorDialog->Color = 0x009D9D9D;
  connect(FUi->btnColor, &QPushButton::clicked, this, &TfrmPhotoPile::ChooseColor);
  connect(FUi->btnApply, &QPushButton::clicked, this, &TfrmPhotoPile::Apply);
  connect(FUi->bntBuildPile, &QPushButton::clicked, this, [this] { BuildNewPile(); });
  connect(FUi->spnFuzzy, &QCheckBox::toggled, FUi->spnPileFuzzy, &QWidget::setEnabled);
}

TfrmPhotoPile::~TfrmPhotoPile() { Finish(); }

QWidget* TfrmPhotoPile::Container() const { return FUi->Container; }

void TfrmPhotoPile::Initialize(TMonitorsPnlEx* panel, QWidget* page) {
  FPanel = panel;
  FUi->PathBkgFile->SetFileFilter(QString::fromLatin1(kFilter));
  LoadFormState(this);
  DockFormPart(this, FUi->Container, page);
  // toggled is not emitted when loading leaves the check box as it was, so the strength field is
  // brought in line here.
  FUi->spnPileFuzzy->setEnabled(FUi->spnFuzzy->isChecked());
  Apply();
}

void TfrmPhotoPile::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (!FContainer) return;
  if (FContainer->parentWidget() != this) layout()->addWidget(FContainer);
  if (!StartupInProgress()) SaveFormState(this);
}

TPileSettings TfrmPhotoPile::Settings() const {
  TPileSettings s;
  s.UseExternal = FUi->radUseExternal->isChecked();
  s.ExternalFile = FUi->PathBkgFile->Path();
  s.PhotoSize = FUi->spnPhotoSize->value();
  s.Spacing = FUi->spnSpacing->value();
  s.FrameSize = FUi->spnFrameSize->value();
  s.Rotation = FUi->spnRotRand->value();
  s.Fuzzy = FUi->spnFuzzy->isChecked();
  s.FuzzyStrength = FUi->spnPileFuzzy->value();
  s.FrameColor = TColorToQColor(FColorDialog->Color);
  return s;
}

bool TfrmPhotoPile::PlaylistIsEmpty() const {
  // A missing panel or playlist counts as empty, which lets callers use FPanel and its playlist
  // once this returns false.
  return !FPanel || !FPanel->Playlist() || FPanel->Playlist()->Wallpapers().IsEmpty();
}

void TfrmPhotoPile::Apply() {
  if (!FPanel) return;
  const bool empty = PlaylistIsEmpty();
  PWallpaper cursor = empty ? nullptr : FPanel->Playlist()->CurrentWallpaper();
  const TPileApply applied = ApplyPileSettings(Settings(), cursor ? cursor->LocalFile : QString(), empty);
  // Moves the radio button too, so the panel shows the background that is really used.
  if (applied.FellBackToPlaylist) FUi->radUsePlaylist->setChecked(true);
  FPanel->PileParams = applied.Params;
}

QString TfrmPhotoPile::BuildNewPile() {
  if (PlaylistIsEmpty()) {
    const QString why = QStringLiteral(
        "Cannot build Photo Pile. The playlist is empty! Please drag and drop some file into the playlist.");
    ShowInfoBox(why);
    return why;
  }
  // Tested before Apply, which would switch to the playlist's background when the external file is
  // missing instead of telling the user.
  if (FUi->radUseExternal->isChecked() && !IsExistingFile(FUi->PathBkgFile->Path())) {
    const QString why = QStringLiteral(
        "Cannot build Photo Pile. The user-defined background file cannot be found! Please choose a different background file.");
    ShowInfoBox(why);
    return why;
  }
  Apply();
  if (ShowNotice) ShowNotice(QStringLiteral("Creating Photo Pile. This may take a while..."));
  const QString failure = FRunner.Start(*FPanel, [this](const QString& outcome) {
    FUi->bntBuildPile->setEnabled(true);
    if (ShowNotice) ShowNotice(QStringLiteral("Photo Pile"));
    emit PileDone(outcome);
  });
  if (!failure.isEmpty()) {
    if (ShowNotice) ShowNotice(failure);
    return failure;
  }
  // Disabled only once the runner has accepted the pile; the callback above enables it again,
  // whether the pile succeeded or failed.
  FUi->bntBuildPile->setEnabled(false);
  return QString();
}

// The colour stays in the dialog holder, where Settings reads it; the monitors receive it with the
// next Apply.
void TfrmPhotoPile::ChooseColor() { FColorDialog->Execute(this); }
