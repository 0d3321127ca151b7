#pragma once
// "Add online images": a list of addresses to clean and add to the playlist, the tools that
// find addresses in text and HTML, and a checker that downloads each one.

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class frmAddUrls;
}

struct TOnlineImagesHost {
  // Appends the addresses to the current playlist (as webcams when dynamic).
  std::function<void(const QStringList& urls, bool dynamic)> AppendLinks;
  // Downloads one address as the playlist would, into its download name; runs on a worker.
  std::function<bool(const QString& url)> Download;
};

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
