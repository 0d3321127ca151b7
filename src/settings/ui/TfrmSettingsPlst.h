#pragma once
// The playlist settings. Their content is shown inside the settings window's "Playlist" page;
// every change goes at once into the wallpaper list, or to the playlist grid by a signal.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class frmSettingsPlst;
}
class TColorDialogHolder;
class TFontDialogHolder;
class TWallpaperList;

struct TGridSettings {
  bool RangeSelect = false;
  QSize CellSize;  // invalid: leave the grid's cells as they are
  bool ThumbPerRow = false;
  QColor CursorColor;
  QFont Font;
};

class TfrmSettingsPlst : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSettingsPlst(QWidget* parent = nullptr);
  ~TfrmSettingsPlst() override;

  // Loads the state and the ignore list, shows the content inside host (may be null) and
  // hands every value to list.
  void Initialize(const QString& internalFolder, QWidget* host);
  void SetWallpaperList(TWallpaperList* list);
  // Moves the content home and saves the state (not while starting up).
  void Finish();

  bool AutoSavePlaylist() const;
  TGridSettings GridSettings() const;
  const QStringList& IgnoreList() const { return FIgnoreList; }

signals:
  void GridSettingsChanged();

private:
  void PushToList();
  void IgnoreListEdited();
  void SaveIgnoreList();

  std::unique_ptr<Ui::frmSettingsPlst> FUi;
  TColorDialogHolder* FColorDialog;
  TFontDialogHolder* FFontDialog;
  TWallpaperList* FList = nullptr;
  QStringList FIgnoreList;
  QString FInternalFolder;
  bool FFinished = false;
};
