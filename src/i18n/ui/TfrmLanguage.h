#pragma once
// "Languages": the language chooser.

#include <QDialog>
#include <memory>

namespace Ui {
class frmLanguage;
}
class TTranslator;
class TfrmTranslator;

class TfrmLanguage : public QDialog {
  Q_OBJECT
public:
  TfrmLanguage(TTranslator& translator, QWidget* parent = nullptr);
  ~TfrmLanguage() override;

  void PopulateLanguageFiles();
  // Loads the selected entry; false (after a warning) when nothing usable is selected.
  bool ApplySelected();
  TfrmTranslator* OpenTranslator();

protected:
  void done(int result) override;

private:
  std::unique_ptr<Ui::frmLanguage> FUi;
  TTranslator& FTranslator;
};
