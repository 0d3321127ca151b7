/*
 * Ties the playlist settings widgets to a TWallpaperList and to whoever listens for
 * GridSettingsChanged. Initialize restores the stored values, docks the panel in the host and
 * reads the ignore words from their own text file; from then on PushToList copies the list-related
 * boxes into FList after a change, while grid changes only raise the signal and the receiver
 * fetches a snapshot with GridSettings. The wallpaper list holds a pointer to FIgnoreList, so
 * SetWallpaperList and Finish clear that pointer before the link ends. Finish runs once, at the
 * latest from the destructor.
 */
#include "settings/ui/TfrmSettingsPlst.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccColors.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "common/ui/cuHolders.h"
#include "library/KxWallpaperList.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmSettingsPlst.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace {
const QString kIgnoreFile = QStringLiteral("Ignore list.txt");

// Trimming also removes the carriage return left by splitting on the line feed: "tmp\r\n\r\n raw "
// gives "tmp" and "raw". Order and duplicates are kept.
QStringList IgnoreWords(const QString& text) {
  QStringList words;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString word = line.trimmed();
    if (!word.isEmpty()) words << word;
  }
  return words;
}
}  // namespace

TfrmSettingsPlst::TfrmSettingsPlst(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmSettingsPlst>()), FColorDialog(new TColorDialogHolder(this)),
      FFontDialog(new TFontDialogHolder(this)) {
  FUi->setupUi(this);
  setWindowFlag(Qt::Window);
  FColorDialog->setObjectName(QStringLiteral("ColorDlg"));
  // Set before Initialize loads the form, so it stays in force when the file has no colour under
  // "ColorDlg".
  FColorDialog->Color = 0x00EBF525;
  FFontDialog->setObjectName(QStringLiteral("FontDialog"));
  FFontDialog->Font.setFamily(QStringLiteral("Tahoma"));
  FUi->chkDelInvalidFiles->setEnabled(false);  // only a stored value turns it on
  FIgnoreList = IgnoreWords(FUi->mmoIgnore->toPlainText());

  // The signals also fire while stored values are being loaded. PushToList returns at once as long
  // as no list is set.
  for (QCheckBox* c : {FUi->chkIgnoreFolder, FUi->chkIgnoreFile, FUi->chkRejInvalidFiles, FUi->chkDelInvalidFiles,
                       FUi->chkPlayJustOnce, FUi->chkDeleteConfirm, FUi->chkDelToRecycle, FUi->chkacquireImgRes})
    connect(c, &QCheckBox::toggled, this, &TfrmSettingsPlst::PushToList);
  for (QSpinBox* s : {FUi->spnMaxFileSize, FUi->spnMinFileSize})
    connect(s, &QSpinBox::valueChanged, this, &TfrmSettingsPlst::PushToList);
  // Duplicates are always rejected: the box only says so.
  connect(FUi->chkAutoCheckDupe, &QCheckBox::clicked, FUi->chkAutoCheckDupe, [this] { FUi->chkAutoCheckDupe->setChecked(true); });
  connect(FUi->mmoIgnore, &QPlainTextEdit::textChanged, this, &TfrmSettingsPlst::IgnoreListEdited);
  connect(FUi->btnIgnoreApply, &QPushButton::clicked, this, &TfrmSettingsPlst::SaveIgnoreList);

  for (QCheckBox* c : {FUi->chkRangeSelect, FUi->chkThumbPerRow})
    connect(c, &QCheckBox::toggled, this, &TfrmSettingsPlst::GridSettingsChanged);
  for (QSpinBox* s : {FUi->spnWidth, FUi->spnHeight})
    connect(s, &QSpinBox::valueChanged, this, &TfrmSettingsPlst::GridSettingsChanged);
  // The signal comes only when the box changes, so Initialize sets the width box's state once more
  // after loading.
  connect(FUi->chkThumbPerRow, &QCheckBox::toggled, FUi->spnWidth, &QWidget::setDisabled);
  connect(FUi->btnFont, &QPushButton::clicked, this, [this] {
    if (FFontDialog->Execute(this)) emit GridSettingsChanged();
  });
  connect(FUi->btnCursorColor, &QPushButton::clicked, this, [this] {
    if (FColorDialog->Execute(this)) emit GridSettingsChanged();
  });
}

TfrmSettingsPlst::~TfrmSettingsPlst() { Finish(); }

// The file name is appended directly, so internalFolder must end with a separator. Filling the
// memo triggers IgnoreListEdited, which refreshes FIgnoreList; without a file the words taken in
// the constructor stay.
void TfrmSettingsPlst::Initialize(const QString& internalFolder, QWidget* host) {
  FInternalFolder = internalFolder;
  LoadFormState(this);
  DockFormPart(this, FUi->pnlContent, host);
  const QString file = FInternalFolder + kIgnoreFile;
  if (QFileInfo(file).isFile()) FUi->mmoIgnore->setPlainText(StringFromFile(file));
  FUi->spnWidth->setDisabled(FUi->chkThumbPerRow->isChecked());
  PushToList();
  emit GridSettingsChanged();
}

void TfrmSettingsPlst::SetWallpaperList(TWallpaperList* list) {
  // The old list is still written to here, so it must live until it is replaced or Finish has run.
  if (FList) FList->IgnoreList = nullptr;
  FList = list;
  PushToList();
}

void TfrmSettingsPlst::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (FList) FList->IgnoreList = nullptr;
  // The host owns the docked panel, so it must still exist here; taking the panel back keeps it
  // from being deleted with the host.
  if (FUi->pnlContent->parent() != this) layout()->addWidget(FUi->pnlContent);
  if (!StartupInProgress()) SaveFormState(this);
}

bool TfrmSettingsPlst::AutoSavePlaylist() const { return FUi->chkAutoSavePlst->isChecked(); }

// A width of 16 with a height of 100 leaves CellSize invalid, while 17 by 17 is passed on. The
// width is passed on even when ThumbPerRow has disabled its box.
TGridSettings TfrmSettingsPlst::GridSettings() const {
  TGridSettings g;
  g.RangeSelect = FUi->chkRangeSelect->isChecked();
  // Cells below 17 pixels are not worth drawing: the grid keeps what it has.
  if (FUi->spnWidth->value() >= 17 && FUi->spnHeight->value() >= 17)
    g.CellSize = QSize(FUi->spnWidth->value(), FUi->spnHeight->value());
  g.ThumbPerRow = FUi->chkThumbPerRow->isChecked();
  g.CursorColor = TColorToQColor(FColorDialog->Color);
  g.Font = FFontDialog->Font;
  return g;
}

void TfrmSettingsPlst::PushToList() {
  if (!FList) return;
  FList->IgnoreFolders = FUi->chkIgnoreFolder->isChecked();
  FList->IgnoreFiles = FUi->chkIgnoreFile->isChecked();
  FList->RejectInvalidFiles = FUi->chkRejInvalidFiles->isChecked();
  FList->DeleteInvalidFiles = FUi->chkDelInvalidFiles->isChecked();
  FList->PlayJustOnce = FUi->chkPlayJustOnce->isChecked();
  FList->DeleteConfirmation = FUi->chkDeleteConfirm->isChecked();
  FList->ToRecycle = FUi->chkDelToRecycle->isChecked();
  FList->AcquireImageRes = FUi->chkacquireImgRes->isChecked();
  // The box value is multiplied by 1024, so 300 becomes 307200. The product fits in 32 unsigned
  // bits up to a box value of 4194303.
  FList->FileThreshBig = quint32(FUi->spnMaxFileSize->value()) * 1024u;
  FList->FileThreshSmall = quint32(FUi->spnMinFileSize->value()) * 1024u;
  // The list gets the address, not a copy. Later edits assign to the same FIgnoreList object, so
  // the pointer stays good without another push.
  FList->IgnoreList = &FIgnoreList;
}

void TfrmSettingsPlst::IgnoreListEdited() { FIgnoreList = IgnoreWords(FUi->mmoIgnore->toPlainText()); }

// Writes the parsed words, not the memo's raw text, so blank lines and outer spaces are gone after
// a reload. An empty list gives a file with one line break, which reads back as no words.
void TfrmSettingsPlst::SaveIgnoreList() {
  QString why;
  if (!WriteFileAtomically(FInternalFolder + kIgnoreFile, FIgnoreList.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", &why))
    ShowErrorBox(QStringLiteral("Cannot save the ignore list: ") + why);
}
