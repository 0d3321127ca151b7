#pragma once
// "Import online wallpapers": the shipped lists of online images; a double click appends one
// to the playlist.

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class frmWallpaperList;
}

class TfrmWallpaperList : public QWidget {
  Q_OBJECT
public:
  // folder: where the "*.txt" lists are; append: adds a list's addresses to the playlist.
  TfrmWallpaperList(const QString& folder, std::function<void(const QStringList&)> append, QWidget* parent = nullptr);
  ~TfrmWallpaperList() override;
  // Appends the list (a missing file does nothing); true when something was appended.
  bool ImportList(const QString& file);

private:
  void ShowDescription();

  std::unique_ptr<Ui::frmWallpaperList> FUi;
  std::function<void(const QStringList&)> FAppend;
};
