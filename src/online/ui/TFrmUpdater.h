#pragma once
// "News & Updates": the news the maker published, whether a newer version exists, and when
// to look. Made hidden at start-up; it shows itself when there is news or the check failed.

#include <QWidget>
#include <memory>

namespace Ui {
class FrmUpdater;
}
class TAnnouncer;
class TIniFile;

class TFrmUpdater : public QWidget {
  Q_OBJECT
public:
  // settings: the program's settings file ("Last_Update"); localFile: the copy of the last news.
  TFrmUpdater(TIniFile* settings, const QString& localFile, QWidget* parent = nullptr);
  ~TFrmUpdater() override;

  TAnnouncer& Announcer() const { return *FAnnouncer; }
  // At start-up: a delayed check when one is due (or wanted at every start).
  void CheckForNews(int delaySec);
  // "Next wallpaper" asks now and then: a check only when one is due.
  void CheckIfDue();
  // The window without any check, for the "Updates" command.
  void ShowNews();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void SettingsChanged();
  void ShowVersionLine();
  void SetStatus(const QString& text, const QColor& background, const QColor& font = QColor());
  void UpdateStarted();
  void NewsArrived();
  void NothingNew();
  void CannotConnect(const QString& why);
  void CheckNow();
  void CheckInternet();
  void ShowSettingsPage();

  std::unique_ptr<Ui::FrmUpdater> FUi;
  std::unique_ptr<TAnnouncer> FAnnouncer;
};
