#pragma once
// The playlist as a grid of thumbnails. The model has no data of its own: cells are drawn
// straight from the records, so opening a playlist of any size costs nothing per item, and
// thumbnails come from the shared service, visible cells first.

#include "library/KxPlayList.h"
#include "library/KxThumbnails.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QGlyphRun>
#include <QRawFont>
#include <QColor>
#include <QTableView>
#include <QTimer>

class QLineEdit;
class QMenu;

class TPlayListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TPlayListModel(TPlayList& playlist, QObject* parent = nullptr) : QAbstractTableModel(parent), FPlaylist(playlist) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FPlaylist.RowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FPlaylist.ColCount(); }
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) override;
  int Position(const QModelIndex& index) const { return FPlaylist.CellToIndex({index.column(), index.row()}); }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  TCellNameShow Show;

signals:
  void FilesDropped(const QStringList& files);

private:
  TPlayList& FPlaylist;
};

class TPlayListGrid : public QTableView {
  Q_OBJECT
public:
  TPlayListGrid(TPlayList& playlist, TThumbnailService& thumbnails, QWidget* parent = nullptr);

  // Display switches; each repaints.
  bool ShowThumbs = true;
  bool ShowName = true;
  bool ShowResol = false;
  int ThumbMargins = 5;
  QColor CellHilight{0, 248, 254};
  void SetShow(const TCellNameShow& show);
  const TCellNameShow& Show() const { return FModel.Show; }
  void SetCellSize(QSize size, bool onePerRow);
  void SetRangeSelect(bool on);
  bool RangeSelect() const { return FRangeSelect; }

  // The list's count changed: new geometry, cursor kept inside the list.
  void CountChanged();
  // The playlist's cursor moved (by the change cycle, say): the grid follows.
  void FollowCursor();
  // The selection as a rectangle of cells (just the current cell without range selection).
  QRect SelectedCells() const;
  int SelCount() const;
  // Every cell when range selection is on; otherwise says why not.
  void SelectAll();
  // Shows the rename editor over the current cell.
  void StartRename();
  // Pops up on a right click over a non-empty playlist; the window's own commands.
  QMenu* ContextMenu = nullptr;
  // The positions whose thumbnails were asked for last, in the order asked.
  const std::vector<int>& WantedForTest() const { return FWanted; }
  TPlayListModel& Model() { return FModel; }
  TThumbnailService& Thumbnails() { return FThumbs; }
  TPlayList& Playlist() { return FPlaylist; }
  // Draws one cell from its record (positions past the end are drawn empty).
  void PaintCell(QPainter& p, const QRect& cell, int pos, bool selected) const;

signals:
  void ApplyRequested();
  void DeleteRequested();
  void FilesDropped(const QStringList& files);
  void CursorMoved();
  void RenameFailed(const QString& message);

protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void startDrag(Qt::DropActions actions) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  struct TNameKey {
    const RWallpaper* Record;
    int Position;
    int Width;
    bool operator==(const TNameKey&) const = default;
  };
  friend size_t qHash(const TNameKey& k, size_t seed) { return qHashMulti(seed, k.Record, k.Position, k.Width); }
  void ForgetNames();
  void Relayout();
  void RequestVisible();
  void FinishRename(bool accept);

  TPlayList& FPlaylist;
  TThumbnailService& FThumbs;
  TPlayListModel FModel;
  QSize FCell{192, 128};
  bool FOnePerRow = false;
  bool FRangeSelect = false;
  bool FFollowing = false;
  bool FDeleteDown = false;  // a plain Delete went down here (not a chord a shortcut took)
  int FLastScroll = 0;
  QTimer FWantDue;
  std::vector<int> FWanted;
  QLineEdit* FRename;
  struct TCellName {
    QList<QGlyphRun> Glyphs;  // placed from the text's top left
    qreal Width = 0;
  };
  const TCellName& NameOf(const RWallpaper& w, int pos, int width) const;
  bool PlaceSimpleText(const QString& text, TCellName& name) const;
  mutable QCache<TNameKey, TCellName> FNames{512};  // laid-out names of the cells last seen
  mutable QRawFont FNameFont;  // the font's main face, for names that need no shaping
};
