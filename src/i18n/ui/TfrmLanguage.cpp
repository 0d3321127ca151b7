/*
 * Lets the user pick an interface language from a list of names and load it through the shared
 * translator object. The list is filled on opening, on Refresh and whenever the translator window
 * reports changed files. Applying turns the selected name back into a file path, with an empty
 * path standing for the designed language; the title and the author label change only after a
 * successful load.
 */
#include "i18n/ui/TfrmLanguage.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "i18n/Translation.h"
#include "i18n/ui/TTranslator.h"
#include "i18n/ui/TfrmTranslator.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmLanguage.h"

#include <QDir>
#include <QFileInfo>

TfrmLanguage::TfrmLanguage(TTranslator& translator, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::frmLanguage>()), FTranslator(translator) {
  FUi->setupUi(this);
  LoadFormState(this, true);
  QDir().mkpath(UserLanguageFolder());
  // At the first run only the choice itself is offered.
  const bool firstRun = IsFirstRun();
  FUi->btnTranslate->setVisible(!firstRun);
  FUi->btnRefresh->setVisible(!firstRun);
  FUi->lblAuthors->setText(FTranslator.LastLanguage.isEmpty() ? QString() : FTranslator.Authors);
  connect(FUi->btnApply, &QPushButton::clicked, this, &TfrmLanguage::ApplySelected);
  connect(FUi->lstLanguages, &QListWidget::itemActivated, this, &TfrmLanguage::ApplySelected);
  connect(FUi->btnRefresh, &QPushButton::clicked, this, &TfrmLanguage::PopulateLanguageFiles);
  connect(FUi->btnTranslate, &QPushButton::clicked, this, &TfrmLanguage::OpenTranslator);
  connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
  PopulateLanguageFiles();
}

TfrmLanguage::~TfrmLanguage() = default;

// Both accept() and reject() end here, so the form state is saved whichever way the dialog is
// closed.
void TfrmLanguage::done(int result) {
  SaveFormState(this, true);
  QDialog::done(result);
}

void TfrmLanguage::PopulateLanguageFiles() {
  FUi->lstLanguages->clear();
  // The folder and the last suffix are dropped, so a path ending in "German.ini" is compared as
  // "German".
  const QString current = FTranslator.LastLanguage.isEmpty() ? kDesignedLanguage : QFileInfo(FTranslator.LastLanguage).completeBaseName();
  for (const QString& name : LanguageNames()) {
    FUi->lstLanguages->addItem(name);
    if (name.compare(current, Qt::CaseInsensitive) == 0) FUi->lstLanguages->setCurrentRow(FUi->lstLanguages->count() - 1);
  }
}

bool TfrmLanguage::ApplySelected() {
  const QListWidgetItem* item = FUi->lstLanguages->currentItem();
  const QString name = item ? item->text() : QString();
  const bool designed = name.compare(kDesignedLanguage, Qt::CaseInsensitive) == 0;
  const QString file = designed ? QString() : LanguageFile(name);
  // An empty path is an error only for a name other than the designed language, which has no file.
  if (name.isEmpty() || (!designed && file.isEmpty())) {
    ShowWarningBox(QStringLiteral("Cannot load file! (or) No file selected!"));
    return false;
  }
  if (!FTranslator.LoadTranslation(file)) {
    ShowWarningBox(QStringLiteral("Cannot load file! (or) No file selected!"));
    return false;
  }
  setWindowTitle(QStringLiteral("Loaded: ") + (designed ? kDesignedLanguage : file));
  FUi->lblAuthors->setText(designed ? QString() : FTranslator.Authors);
  return true;
}

TfrmTranslator* TfrmLanguage::OpenTranslator() {
  // The window deletes itself when closed and also dies with this dialog, so callers must not keep
  // the returned pointer beyond either.
  auto* translator = new TfrmTranslator(FTranslator, this);
  connect(translator, &TfrmTranslator::LanguagesChanged, this, &TfrmLanguage::PopulateLanguageFiles);
  translator->show();
  return translator;
}
