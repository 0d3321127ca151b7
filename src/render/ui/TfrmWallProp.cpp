/*
 * Moves one set of graphic properties between a record and the controls. GuiFromObject fills the
 * controls and ObjectFromGUI reads them back. The signals wired in the constructor lead either to
 * UpdateRules, which enables and hides controls and then asks for a preview, or straight to
 * RequestPreview. FShowing is raised while code fills controls, so this cascade runs once at the
 * end instead of once per control. Rendered previews return by signal to ShowPreview, ordered by
 * serial number. The record itself is written in done() on acceptance and in ApplyEffects.
 */
#include "render/ui/TfrmWallProp.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccMessages.h"
#include "render/rdPreviewRenderer.h"
#include "render/rdPropRules.h"
#include "settings/ZenloIniFile.h"
#include "ui_frmWallProp.h"

#include <QComboBox>
#include <QEvent>
#include <QPixmap>
#include <QFileInfo>

namespace {
const QString kShowInfo = QStringLiteral("WallProp7.ShowInfo");
constexpr TColor kOneWallpaperColour = 13565903;
constexpr TColor kGlobalColour = 13618943;

// An auto-exclusive radio button cannot be unchecked by a click, nor simply by a call.
void Uncheck(QRadioButton* b) {
  // Exclusivity must be off during setChecked, and back on afterwards so that the next click on
  // one button clears its neighbour again.
  b->setAutoExclusive(false);
  b->setChecked(false);
  b->setAutoExclusive(true);
}
}  // namespace

TfrmWallProp::TfrmWallProp(PWallpaper aDefaultWallpaper, PWallpaper aWallpaper, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::frmWallProp>()), FCurWallpaper(aWallpaper), FDefWallpaper(aDefaultWallpaper) {
  // Both modes need this record: it is the set being edited in global mode, and the source for
  // Inherit and Reset when one wallpaper is edited.
  KX_ASSERT(FDefWallpaper != nullptr, QStringLiteral("The default wallpaper is not assigned!"));
  FUi->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setWindowOpacity(245.0 / 255.0);
  const bool single = FCurWallpaper != nullptr;
  FUi->chkInherit->setVisible(single);
  FUi->btnApply->setVisible(single);
  const TColor colour = single ? kOneWallpaperColour : kGlobalColour;
  // A label does not paint its own background by default, so without this the Window colour set
  // below would not show.
  FUi->lblTitle->setAutoFillBackground(true);
  QPalette palette = FUi->lblTitle->palette();
  palette.setColor(QPalette::Window, TColorToQColor(colour));
  palette.setColor(QPalette::WindowText, Qt::black);
  FUi->lblTitle->setPalette(palette);
  if (single) {
    FUi->lblTitle->setText(QStringLiteral("Graphic properties for ") + QFileInfo(FCurWallpaper->ItemName()).fileName());
    FUi->lblTitle->setToolTip(QStringLiteral("Graphic properties for this wallpaper."));
  } else {
    FUi->lblTitle->setText(QStringLiteral("Global graphic properties"));
    FUi->lblTitle->setToolTip(QStringLiteral("Graphic properties for all wallpapers, except_ those that have the properties "
                                             "customized by you (Inherit is not set)."));
  }
  // A settings file that cannot be read leaves the explanation showing.
  bool showInfo = true;
  try {
    showInfo = TZenloIniFile(AppName()).Read(kShowInfo, true);
  } catch (const EKorvexError&) {
  }
  FUi->lblInfo->setVisible(showInfo);
  FUi->lblInfo->installEventFilter(this);

  // clicked comes from the user and not from setChecked, so loading a record cannot pass for
  // choosing a size. With toggled, FSizeChosen would be set while GuiFromObject is still filling
  // the controls.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(FUi->radSizeAuto), static_cast<QAbstractButton*>(FUi->radCustomZoom)})
    connect(b, &QAbstractButton::clicked, this, [this] {
      FSizeChosen = true;
      UpdateRules();
    });
  // Picking another radio button toggles two of them, so UpdateRules can run twice for one click;
  // it recomputes everything from the controls each time.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           FUi->chkZoomMax, FUi->radFillAuto, FUi->radZoomFill, FUi->radZoomFit, FUi->radTileNone, FUi->radTileAuto,
           FUi->chkTileHorizontal, FUi->chkTileOneRow, FUi->chkRotateExif, FUi->chkRotateNone, FUi->chkRotateL, FUi->chkRotateR})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateRules(); });
  connect(FUi->chkTileVertical, &QAbstractButton::toggled, this, [this](bool on) {
    // While a record is loaded both flags are shown as stored, hence the FShowing test.
    if (on && !FShowing) FUi->chkTileOneRow->setChecked(false);  // one row and a vertical mirror exclude each other
    UpdateRules();
  });
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(FUi->chkFxFlip), static_cast<QAbstractButton*>(FUi->chkMirror),
                             static_cast<QAbstractButton*>(FUi->chkSmooth)})
    connect(b, &QAbstractButton::toggled, this, [this] { RequestPreview(); });
  for (QSpinBox* b : {FUi->spnCustomZoom, FUi->spnZoomMax, FUi->spnTinyThreshold})
    connect(b, &QSpinBox::valueChanged, this, [this] { RequestPreview(); });
  for (QSlider* b : {FUi->trkSatur, FUi->trkContrast, FUi->trkBright, FUi->trkDarkness})
    connect(b, &QSlider::valueChanged, this, [this] { RequestPreview(); });
  connect(FUi->cmbMonitor, &QComboBox::currentIndexChanged, this, [this] { RequestPreview(); });
  FUi->imgPreview->installEventFilter(this);
  FUi->grpPreview->hide();  // till there is a monitor to preview on
  connect(FUi->trkSatur, &QSlider::valueChanged, this, [this](int v) { ShowEnhancement(QStringLiteral("Saturation: "), v); });
  connect(FUi->trkContrast, &QSlider::valueChanged, this, [this](int v) { ShowEnhancement(QStringLiteral("Contrast: "), v); });
  connect(FUi->trkBright, &QSlider::valueChanged, this, [this](int v) { ShowEnhancement(QStringLiteral("Brightness: "), v); });
  connect(FUi->trkDarkness, &QSlider::valueChanged, this, [this](int v) { ShowEnhancement(QStringLiteral("Darkness: "), v); });
  connect(FUi->chkInherit, &QAbstractButton::clicked, this, &TfrmWallProp::InheritClicked);
  // The detour through a temporary set keeps the other unsaved choices, including a zoom type the
  // dialog cannot show. The record is not touched.
  connect(FUi->btnZero, &QPushButton::clicked, this, [this] {
    RGraphProp p;
    bool inherit = false;
    ObjectFromGUI(p, inherit);
    ResetEnhancement(p);
    GuiFromObject(p, inherit);
  });
  connect(FUi->btnReset, &QPushButton::clicked, this, [this] {
    // One wallpaper falls back to the global set, the global set to the values of a fresh
    // RGraphProp. The Inherit box stays as it is.
    GuiFromObject(FCurWallpaper ? FDefWallpaper->GraphProp : RGraphProp(), FCurWallpaper && FUi->chkInherit->isChecked());
  });
  connect(FUi->btnHelp, &QPushButton::clicked, this, [this] { FUi->lblInfo->show(); });
  connect(FUi->btnApply, &QPushButton::clicked, this, &TfrmWallProp::ApplyEffects);
  connect(FUi->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // An inheriting wallpaper shows the global set, not its own stored one. This comes after the
  // connections and also runs the rules once, which gives the controls their first state.
  if (single) GuiFromObject(FCurWallpaper->InheritProp ? FDefWallpaper->GraphProp : FCurWallpaper->GraphProp, FCurWallpaper->InheritProp);
  else GuiFromObject(FDefWallpaper->GraphProp, false);
}

// Defined here because Ui::frmWallProp and TPreviewRenderer are only declared in the header, and
// unique_ptr needs the full types to delete them.
TfrmWallProp::~TfrmWallProp() = default;

// Fills the controls from p without writing to a record. The handlers return early while FShowing
// is up, and the single UpdateRules at the end does their work.
void TfrmWallProp::GuiFromObject(const RGraphProp& p, bool inherit) {
  FShowing = true;
  if (p.ZoomType == rsAutoDetect || p.ZoomType == rsCustom) {
    (p.ZoomType == rsCustom ? FUi->radCustomZoom : FUi->radSizeAuto)->setChecked(true);
    // Needed because setChecked does not emit clicked, so the handler that normally sets this flag
    // stays silent.
    FSizeChosen = true;
  } else {
    // A zoom type set elsewhere: neither choice is true, and it is kept.
    Uncheck(FUi->radSizeAuto);
    Uncheck(FUi->radCustomZoom);
    FHiddenZoom = p.ZoomType;
    FSizeChosen = false;
  }
  // Spin boxes and sliders clamp to their range, so a stored value outside it comes back from
  // ObjectFromGUI clamped.
  FUi->spnCustomZoom->setValue(p.ZoomCustom);
  FUi->chkZoomMax->setChecked(p.ZoomMaxEnlarge);
  FUi->spnZoomMax->setValue(p.ZoomMaxValue);
  (p.FillType == ftFill ? FUi->radZoomFill : p.FillType == ftFit ? FUi->radZoomFit : FUi->radFillAuto)->setChecked(true);
  (p.TileAuto ? FUi->radTileAuto : FUi->radTileNone)->setChecked(true);
  FUi->spnTinyThreshold->setValue(p.TileThreshold);
  FUi->chkTileHorizontal->setChecked(p.TileType.Horizon);
  FUi->chkTileVertical->setChecked(p.TileType.Vertical);
  FUi->chkTileOneRow->setChecked(p.TileType.OneRow);
  FUi->chkFxFlip->setChecked(p.Flip);
  FUi->chkMirror->setChecked(p.Mirror);
  (p.Rotate == roExif ? FUi->chkRotateExif : p.Rotate == roLeft ? FUi->chkRotateL : p.Rotate == roRight ? FUi->chkRotateR : FUi->chkRotateNone)
      ->setChecked(true);
  // Each slider holds its field as it is: up is more, as on the desktop.
  FUi->trkSatur->setValue(p.Saturation);
  FUi->trkContrast->setValue(p.Contrast);
  FUi->trkBright->setValue(p.Brightness);
  FUi->trkDarkness->setValue(p.Darkness);
  FUi->chkSmooth->setChecked(p.Smooth);
  // InheritClicked listens to clicked, which setChecked does not emit, so it is not entered again
  // when it calls this method.
  FUi->chkInherit->setChecked(inherit);
  // Lowered before the call below, which would otherwise return at once.
  FShowing = false;
  UpdateRules();
}

// Sets the fields that have controls and leaves anything else in p as the caller passed it. For
// the global set, inherit comes back false.
void TfrmWallProp::ObjectFromGUI(RGraphProp& p, bool& inherit) const {
  inherit = FCurWallpaper && FUi->chkInherit->isChecked();
  p.TileAuto = FUi->radTileAuto->isChecked();
  p.TileType = {FUi->chkTileHorizontal->isChecked(), FUi->chkTileVertical->isChecked(), FUi->chkTileOneRow->isChecked()};
  p.TileThreshold = FUi->spnTinyThreshold->value();
  p.ZoomMaxEnlarge = FUi->chkZoomMax->isChecked();
  p.ZoomMaxValue = FUi->spnZoomMax->value();
  p.ZoomCustom = FUi->spnCustomZoom->value();
  // With rsResizeUp loaded, FSizeChosen is false and FHiddenZoom brings rsResizeUp back unchanged.
  // After a click on a size button the radio buttons decide.
  p.ZoomType = !FSizeChosen ? FHiddenZoom : FUi->radCustomZoom->isChecked() ? rsCustom : rsAutoDetect;
  p.FillType = FUi->radZoomFill->isChecked() ? ftFill : FUi->radZoomFit->isChecked() ? ftFit : ftAuto;
  p.Saturation = qint16(FUi->trkSatur->value());
  p.Contrast = qint16(FUi->trkContrast->value());
  p.Brightness = qint16(FUi->trkBright->value());
  p.Darkness = qint8(FUi->trkDarkness->value());
  p.Smooth = FUi->chkSmooth->isChecked();
  p.Mirror = FUi->chkMirror->isChecked();
  p.Flip = FUi->chkFxFlip->isChecked();
  p.Rotate = FUi->chkRotateExif->isChecked() ? roExif : FUi->chkRotateL->isChecked() ? roLeft : FUi->chkRotateR->isChecked() ? roRight : roNone;
}

void TfrmWallProp::UpdateRules() {
  if (FShowing) return;
  // A throwaway reading: the zoom type forced on it for the rules reaches neither the record nor
  // the preview, which takes its own reading.
  RGraphProp p;
  bool inherit = false;
  ObjectFromGUI(p, inherit);
  // A size the dialog cannot show counts as neither choice for the rules.
  if (!FSizeChosen) p.ZoomType = rsResizeUp;
  const TPropEditorState s = EditorStateFor(p);
  FUi->spnCustomZoom->setEnabled(s.CustomZoomEnabled);
  FUi->chkZoomMax->setEnabled(s.ZoomMaxEnabled);
  FUi->spnZoomMax->setEnabled(s.ZoomMaxEnabled);
  FUi->grpFill->setEnabled(s.FillEnabled);
  FUi->grpTile->setVisible(s.TileVisible);
  FUi->chkTileHorizontal->setEnabled(s.TileMirrorsEnabled);
  FUi->chkTileVertical->setEnabled(s.TileMirrorsEnabled);
  FUi->chkTileOneRow->setEnabled(s.OneRowEnabled);
  FUi->lblTileWarning->setVisible(s.TileWarningVisible);
  // The note says what "global" means: always for the global set, with "Inherit" for one wallpaper.
  FUi->lblNote->setVisible(!FCurWallpaper || inherit);
  // The hidden controls keep their values, so ObjectFromGUI can still read a set for the preview.
  FUi->pnlGroups->setVisible(!inherit);
  RequestPreview();
}

// Refills the monitor list. clear() and the first addItem change the current index, and FShowing
// keeps those changes from requesting previews. Entries must stay in the order of FMonitors,
// because RequestPreview uses the combo box index to look up the monitor.
void TfrmWallProp::SetPreviewMonitors(const std::vector<TPreviewMonitor>& monitors) {
  FMonitors = monitors;
  FShowing = true;
  FUi->cmbMonitor->clear();
  for (const TPreviewMonitor& m : FMonitors) FUi->cmbMonitor->addItem(m.Name);
  FShowing = false;
  FUi->cmbMonitor->setVisible(FMonitors.size() > 1);
  FUi->grpPreview->setVisible(!FMonitors.empty());
  RequestPreview();
}

// Matters for the global set; when one wallpaper is edited, PreviewFile takes that wallpaper's
// LocalFile instead.
void TfrmWallProp::SetPreviewFile(const QString& file) {
  FPreviewFile = file;
  RequestPreview();
}

QString TfrmWallProp::PreviewFile() const { return FCurWallpaper ? FCurWallpaper->LocalFile : FPreviewFile; }

void TfrmWallProp::RequestPreview() {
  if (FShowing || FMonitors.empty()) return;
  // A combo box without a selection reports -1, which becomes 0. With two monitors the result is 0
  // or 1. The empty check above is needed, as the upper bound would otherwise be -1, below the
  // lower one.
  const int chosen = qBound(0, FUi->cmbMonitor->currentIndex(), int(FMonitors.size()) - 1);
  TPreviewRequest request;
  request.File = PreviewFile();
  if (request.File.isEmpty()) {
    FUi->imgPreview->setPixmap(QPixmap());
    FUi->imgPreview->setText(QStringLiteral("No wallpaper to preview."));
    return;
  }
  bool inherit = false;
  ObjectFromGUI(request.Prop, inherit);
  request.Monitor = FMonitors[size_t(chosen)].Size;
  request.Background = FMonitors[size_t(chosen)].Background;
  // Width and height are each raised to the minimum separately: contents of 100x300 with a minimum
  // of 320x200 give 320x300.
  request.Display = FUi->imgPreview->contentsRect().size().expandedTo(FUi->imgPreview->minimumSize());
  // Created and connected together, so each result reaches ShowPreview once.
  if (!FRenderer) {
    FRenderer = std::make_unique<TPreviewRenderer>();
    connect(FRenderer.get(), &TPreviewRenderer::Rendered, this, &TfrmWallProp::ShowPreview);
  }
  // PreviewPending stays true until ShowPreview has taken the result with this serial.
  FRequestedSerial = FRenderer->Request(std::move(request));
}

void TfrmWallProp::ShowPreview(const TPreviewResult& result) {
  // Results older than the one on show are dropped. With 7 requested and 5 shown, a 6 is still
  // shown while PreviewPending stays true, and a late 4 is ignored.
  if (result.Serial < FShownSerial) return;
  FShownSerial = result.Serial;
  FPreviewFull = result.Full;
  // A null full-size image means failure; PreviewImage then returns null too, and the reason takes
  // the picture's place.
  if (result.Full.isNull()) {
    FUi->imgPreview->setPixmap(QPixmap());
    FUi->imgPreview->setText(result.Failure);
  } else {
    FUi->imgPreview->setPixmap(QPixmap::fromImage(result.Shown));
  }
}

// Runs for ticking and unticking alike, so the wallpaper's own values leave the controls either
// way. The record is not changed here.
void TfrmWallProp::InheritClicked(bool checked) {
  // From here the wallpaper looks as the global set makes it: that is where customising starts.
  GuiFromObject(FDefWallpaper->GraphProp, checked);
}

void TfrmWallProp::ShowEnhancement(const QString& name, int value) {
  // GuiFromObject sets four sliders in a row; without this test the label would end up naming the
  // last one that moved.
  if (!FShowing) FUi->lblEnhance->setText(name + QString::number(value));
}

// Writes the controls into the wallpaper's record first, then has it applied. A later Cancel does
// not take that back. The result is that of ApplyWallpaper, or false when there is no local file.
bool TfrmWallProp::ApplyEffects() {
  KX_ASSERT(FCurWallpaper != nullptr, QStringLiteral("Apply should only be accesible for the CurrWallpaper not also for the DefaultWall"));
  KX_ASSERT(bool(ApplyWallpaper), QStringLiteral("MonitorsPnl was not assigned!"));
  ObjectFromGUI(FCurWallpaper->GraphProp, FCurWallpaper->InheritProp);
  const QString file = FCurWallpaper->LocalFile;
  if (IsExistingFile(file)) {
    // Without a renderer no preview was made, and an empty cache is passed. The pointer refers to
    // a local, so it is valid only during the call.
    TDecodeCache decode = FRenderer ? FRenderer->Decode() : TDecodeCache();
    return ApplyWallpaper(FCurWallpaper, &decode);
  }
  if (FCurWallpaper->IsOnline())
    ShowInfoBox(QStringLiteral("Cannot apply wallpaper. Probably the file was not downloaded yet. Make sure Korvex can access "
                               "Internet and try again.\r\n") + file);
  else ShowWarningBox(QStringLiteral("Cannot apply wallpaper. Local file not found!\r\n") + file);
  return false;
}

// accept() and reject() both end here, which makes it the one place where OK stores the set.
void TfrmWallProp::done(int result) {
  if (result == QDialog::Accepted) {
    PWallpaper target = FCurWallpaper ? FCurWallpaper : FDefWallpaper;
    // Starts from a copy of the record so that fields ObjectFromGUI does not set survive the
    // assignment below.
    RGraphProp p = target->GraphProp;
    bool inherit = target->InheritProp;
    ObjectFromGUI(p, inherit);
    // An inheriting wallpaper keeps its own set as it was; only the choice changes.
    if (!(FCurWallpaper && inherit)) target->GraphProp = p;
    // For the global set inherit is just false by default, so the default record's own flag is
    // left alone.
    if (FCurWallpaper) FCurWallpaper->InheritProp = inherit;
  }
  if (!StartupInProgress()) {
    try {
      // isHidden tells the label's own state; isVisible would also be false whenever the dialog
      // itself is not on screen.
      TZenloIniFile(AppName()).Write(kShowInfo, !FUi->lblInfo->isHidden());
    } catch (const EKorvexError&) {
      // Whether the explanation shows is not worth a message.
    }
  }
  // Last, because this closes the dialog and emits finished: listeners then find the record
  // already written.
  QDialog::done(result);
}

// Watches the two labels the constructor registered and passes each event on. A resize asks for a
// new preview only once a renderer exists, so early layout does not create one.
bool TfrmWallProp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FUi->lblInfo && event->type() == QEvent::MouseButtonRelease) FUi->lblInfo->hide();
  if (watched == FUi->imgPreview && event->type() == QEvent::Resize && FRenderer) RequestPreview();
  return QDialog::eventFilter(watched, event);
}
