/*
 * Workbench window for writing, editing and trying out a translation file. Create has the
 * translator object write the file, then spaces it out and shows it in the editor; Save writes the
 * editor's text; Apply loads the file from disk, so edits count only once saved. These three
 * derive the path anew from the file name box, while loading a file only fills the editor. Create
 * and Save emit LanguagesChanged so that a language list can refresh itself.
 */
#include "i18n/ui/TfrmTranslator.h"

#include "common/ccAtomicFile.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "common/ui/cuWindowHelpers.h"
#include "i18n/Translation.h"
#include "i18n/ui/TTranslator.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmTranslator.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <QUrl>

TfrmTranslator::TfrmTranslator(TTranslator& translator, QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::frmTranslator>()), FTranslator(translator) {
  FUi->setupUi(this);
  // A widget with a parent would otherwise be drawn inside it; the flag makes it a window of its
  // own that the parent still owns.
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  QDir().mkpath(UserLanguageFolder());
  LoadFormState(this);
  connect(FUi->btnCreate, &QPushButton::clicked, this, &TfrmTranslator::Create);
  connect(FUi->btnSave, &QPushButton::clicked, this, &TfrmTranslator::Save);
  connect(FUi->btnApply, &QPushButton::clicked, this, &TfrmTranslator::Apply);
  connect(FUi->btnValues, &QPushButton::clicked, this, &TfrmTranslator::ShowValues);
  connect(FUi->btnLoad, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open a translation file..."), UserLanguageFolder(),
                                                      QStringLiteral("Translation file (*.ini)"));
    if (!file.isEmpty()) LoadFile(file);
  });
  connect(FUi->btnCopy, &QPushButton::clicked, this, [this] { CopyToClipboard(FUi->mmoEditor->toPlainText()); });
  connect(FUi->btnCopyValues, &QPushButton::clicked, this, [this] { CopyToClipboard(FUi->mmoValues->toPlainText()); });
  connect(FUi->btnHelp, &QPushButton::clicked, this, [] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ShippedLanguageFolder() + QStringLiteral("How to translate.rtf")));
  });
}

TfrmTranslator::~TfrmTranslator() = default;

void TfrmTranslator::closeEvent(QCloseEvent* event) {
  SaveFormState(this);
  event->accept();
}

void TfrmTranslator::Info(const QString& text) { FUi->lblInfo->setText(text); }

QString TfrmTranslator::TargetFile() const {
  const QString name = TranslationTargetName(FUi->edtFileName->text());
  return name.isEmpty() ? QString() : UserLanguageFolder() + name;
}

bool TfrmTranslator::Create() {
  const QString file = TargetFile();
  if (file.isEmpty()) {
    ShowErrorBox(QStringLiteral("Invalid file name!"));
    return false;
  }
  if (QFileInfo::exists(file)) {
    // The translator's earlier work is never lost to a new "Create".
    const QString backups = LanguageBackupFolder();
    QDir().mkpath(backups);
    // QFile::copy does not overwrite, so the backup needs an unused name; if the copy fails,
    // Create stops before the existing file is touched.
    const QString backup = backups + BackupNameFor(backups, QFileInfo(file).fileName());
    if (!QFile::copy(file, backup)) {
      ShowErrorBox(QStringLiteral("Cannot make a backup of ") + file + QStringLiteral(" in ") + backups);
      return false;
    }
  }
  // The options travel as fields of the shared translator, not as arguments, so they must be set
  // before SaveTranslation. Nothing here puts the old values back.
  FTranslator.ParseCtrlsWithAction = FUi->chkParseCtrlsAction->isChecked();
  FTranslator.DontSaveEmpty = FUi->chkDontSaveEmpty->isChecked();
  FTranslator.Authors = FUi->edtAuthor->text();
  QString why;
  if (!FTranslator.SaveTranslation(file, FUi->chkOverwrite->isChecked(), &why)) {
    ShowErrorBox(CannotWriteMessage(file) + QStringLiteral("\r\n") + why);
    return false;
  }
  Info(QStringLiteral("Saved as: ") + file);
  FUi->btnApply->setEnabled(true);
  // From the first success on the name is locked, so later updates, saves and applies work on the
  // same file.
  FUi->edtFileName->setEnabled(false);
  FUi->btnCreate->setText(QStringLiteral("Update >>"));
  // Emitted before the spacing step because the file already exists by now; if that step fails,
  // Create returns false but the lists already know the file.
  emit LanguagesChanged();
  // Easier to read with a blank line between windows.
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QString spaced = SpacedSections(QString::fromUtf8(in.readAll()));
  in.close();
  if (!WriteFileAtomically(file, spaced.toUtf8(), &why)) {
    ShowErrorBox(CannotWriteMessage(file) + QStringLiteral("\r\n") + why);
    return false;
  }
  FUi->mmoEditor->setPlainText(spaced);
  return true;
}

bool TfrmTranslator::LoadFile(const QString& file) {
  const QString text = StringFromFile(file);
  // An empty text alone is no failure: an existing empty file clears the editor, while a missing
  // one returns false and leaves the editor as it was.
  if (text.isEmpty() && !QFileInfo(file).isFile()) return false;
  FUi->mmoEditor->setPlainText(text);
  return true;
}

bool TfrmTranslator::Save() {
  // The target is the name in the box, not the file last opened with Load, so a loaded file can be
  // saved under another name.
  const QString file = TargetFile();
  if (file.isEmpty()) {
    ShowErrorBox(QStringLiteral("Invalid file name!"));
    return false;
  }
  QString why;
  if (!WriteFileAtomically(file, FUi->mmoEditor->toPlainText().toUtf8(), &why)) {
    ShowErrorBox(CannotWriteMessage(file) + QStringLiteral("\r\n") + why);
    return false;
  }
  Info(QStringLiteral("Saved as: ") + file);
  FUi->btnApply->setEnabled(true);
  emit LanguagesChanged();
  return true;
}

bool TfrmTranslator::Apply() {
  const QString file = TargetFile();
  // The tests run left to right, so LoadTranslation gets neither an empty path, which the language
  // chooser uses for the designed language, nor a missing file.
  if (file.isEmpty() || !QFileInfo(file).isFile() || !FTranslator.LoadTranslation(file)) return false;
  Info(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat) + QStringLiteral(". Loaded: ") + file);
  return true;
}

void TfrmTranslator::ShowValues() { FUi->mmoValues->setPlainText(ValuesOnly(FUi->mmoEditor->toPlainText())); }
