#pragma once
// "Email composer": a message with the current wallpaper attached, sent through the user's
// server off the UI thread.

#include <QWidget>
#include <memory>

namespace Ui {
class frmComposer;
}
class TfrmSmtpSettings;

class TfrmComposer : public QWidget {
  Q_OBJECT
public:
  // bodyFile: where the body text is kept between runs.
  TfrmComposer(const QString& bodyFile, QWidget* parent = nullptr);
  ~TfrmComposer() override;

  TfrmSmtpSettings* ServerSettings() const { return FSettings; }
  // "Send to friend...": the wallpaper's file attached, the greeting filled in.
  void PrepareForWallpaper(const QString& file);
  // Starts sending; false when a field is missing (the user was told).
  bool SendEmail();
  bool Sending() const { return FSending; }
  void SaveBody();

signals:
  void SendingFinished(bool ok);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  // attempted: a server was asked; connected: it took the connection.
  void Finished(bool ok, const QString& error, bool attempted = false, bool connected = false);

  std::unique_ptr<Ui::frmComposer> FUi;
  TfrmSmtpSettings* FSettings;
  QString FBodyFile;
  bool FSending = false;
};
