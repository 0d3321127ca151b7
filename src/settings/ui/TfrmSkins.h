#pragma once
// The skin selector, and applying a skin to the whole program.

#include <QWidget>
#include <memory>

namespace Ui {
class frmSkins;
}

// Applies the named skin. A name with no file changes nothing (false); a sheet the toolkit
// cannot parse is reported ("Style is not valid: " + path) and the look stays (false).
bool LoadSkinFile(const QString& name);
// The stored skin, or def when none is stored; "Windows default theme" keeps the toolkit's look.
void LoadSkinAtStart(const QString& def);
// The name of the skin in use ("Windows default theme" when none).
QString ActiveSkin();

class TfrmSkins : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSkins(QWidget* parent = nullptr);
  ~TfrmSkins() override;
  void Refresh();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Choose(const QString& name);

  std::unique_ptr<Ui::frmSkins> FUi;
  QString FChosen;
};
