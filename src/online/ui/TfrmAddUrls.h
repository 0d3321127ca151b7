#pragma once
// "Add online images": a list of addresses to clean and add to the playlist, the tools that
// find addresses in text and HTML, and a checker that downloads each one.

#include "online/Links.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class frmAddUrls;
}

class TfrmAddUrls : public QWidget {
  Q_OBJECT
public:
  TfrmAddUrls(TOnlineImagesHost host, QWidget* parent = nullptr);
  ~TfrmAddUrls() override;

  // A dropped gallery page: the address in the HTML page, the links list and the site box,
  // every page shown and "Links" active.
  void ShowForGallery(const QString& address);
  void ShowExtractionPages();
  // The checker is running (for tests and the close button).
  bool Checking() const { return FChecking; }

signals:
  void CheckerFinished(int broken);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void Sanitize();
  void Add();
  void Example();
  void ExtractText();
  void ExtractHtml();
  void StartChecker();
  void CheckNextLine();
  void LineChecked(int index, const QString& marked, bool broken);
  void LogAtTop(const QStringList& lines);

  std::unique_ptr<Ui::frmAddUrls> FUi;
  TOnlineImagesHost FHost;
  bool FChecking = false;
  std::shared_ptr<std::atomic<bool>> FAbort;
  QStringList FCheckLines;
  int FCheckAt = 0;
  int FBroken = 0;
};
