#pragma once
// "Translator": the translator's workbench. Writes every text of the windows into a file,
// edits it, applies it. Frees itself when closed.

#include <QWidget>
#include <memory>

namespace Ui {
class frmTranslator;
}
class TTranslator;

class TfrmTranslator : public QWidget {
  Q_OBJECT
public:
  TfrmTranslator(TTranslator& translator, QWidget* parent = nullptr);
  ~TfrmTranslator() override;

  // The file the buttons work on (user's language folder + the "File Name" as .ini); empty
  // when the name is not a plain file name.
  QString TargetFile() const;
  bool Create();
  bool LoadFile(const QString& file);
  bool Save();
  bool Apply();
  void ShowValues();

signals:
  void LanguagesChanged();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void Info(const QString& text);

  std::unique_ptr<Ui::frmTranslator> FUi;
  TTranslator& FTranslator;
};
