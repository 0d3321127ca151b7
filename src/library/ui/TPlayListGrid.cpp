/*
 * Shows a playlist as a grid of thumbnail cells and keeps the grid's current cell in step with the
 * playlist's cursor. Painting goes straight from the records to the viewport, with shaped names
 * held in a cache and thumbnails taken from a service that is told which positions are on screen
 * or near it. FollowCursor carries the cursor to the grid and currentChanged carries it back; the
 * shared flag FFollowing stops one from setting off the other. CountChanged has to run after the
 * records change, because cached names are keyed by record address. Drops, deletion and applying
 * leave as signals.
 */
#include "library/ui/TPlayListGrid.h"

#include "common/ccFileNames.h"
#include "common/ccMessages.h"
#include "common/ccText.h"

#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QCache>
#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {
// Draws a cell from its record: highlight, thumbnail, name, size.
class TCellDelegate : public QStyledItemDelegate {
public:
  explicit TCellDelegate(TPlayListGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}
  // The grid's own paintEvent bypasses this; a cell that Qt draws through its delegate still comes
  // out the same, since both end in PaintCell.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    FGrid.PaintCell(*p, option.rect, FGrid.Model().Position(index), option.state & QStyle::State_Selected);
  }

private:
  TPlayListGrid& FGrid;
};

// Web addresses are passed over, so an empty result means the data holds no file that could be
// added.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << LocalFileFromUrl(url);
  return files;
}
}  // namespace

// Each path through here fills the whole cell first: the viewport is marked opaque, so Qt clears
// nothing and an unfilled cell would keep its old pixels.
void TPlayListGrid::PaintCell(QPainter& p, const QRect& cell, int pos, bool selected) const {
  if (!FPlaylist.HasWallpaper(pos)) {
    p.fillRect(cell, palette().base());
    return;
  }
  const RWallpaper& w = *FPlaylist.Wallpapers().Items(pos);
  p.fillRect(cell, selected ? QBrush(CellHilight) : palette().base());
  const int m = ThumbMargins;
  if (ShowThumbs) {
    // With no thumbnail in the cache and no failed download the cell shows only its background;
    // the Ready signal repaints it once the picture is there.
    if (const QImage* thumb = FThumbs.Cached(const_cast<PWallpaper>(&w))) {
      p.drawImage(cell.topLeft() + QPoint(m, m), *thumb);
    } else if (w.FailedDownload) {
      p.setPen(Qt::gray);
      p.drawText(cell.adjusted(m, m, -m, -m), Qt::AlignCenter, QStringLiteral("Download failed!"));
    }
  }
  if (ShowName) {
    // The reference points into the name cache and holds until the next insertion or ForgetNames,
    // so nothing between here and the last glyph run may ask for another name.
    const TCellName& name = NameOf(w, pos, cell.width());
    // The glyph positions already include the ascent, so this is the top of the text line, not its
    // baseline. With a cell bottom of 149 and an ascent of 12 the top is 132 and the baseline 144,
    // 5 pixels above the bottom; a name 90 wide in a cell of 150 starts 30 in.
    const QPointF at(cell.left() + (cell.width() - name.Width) / 2, cell.bottom() - 5 - fontMetrics().ascent());
    p.setPen(Qt::white);
    for (const QGlyphRun& run : name.Glyphs) p.drawGlyphRun(at + QPointF(2, 2), run);  // the shadow
    p.setPen(w.IsInvalid ? Qt::lightGray : Qt::darkGray);
    for (const QGlyphRun& run : name.Glyphs) p.drawGlyphRun(at, run);
  }
  if (ShowResol) {
    p.setPen(Qt::darkGray);
    const QString size = w.ResolutionX > 0 && w.ResolutionY > 0 ? QStringLiteral("%1x%2").arg(w.ResolutionX).arg(w.ResolutionY)
                                                                 : QStringLiteral("?");
    p.drawText(cell.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, size);
  }
}

void TPlayListGrid::paintEvent(QPaintEvent* e) {
  // The cells straight from the records: the generic per-item path asks the model and the
  // selection about every cell, which costs more than drawing it.
  QPainter p(viewport());
  p.setFont(font());
  const QRect area = e->rect();
  const int rows = FPlaylist.RowCount(), cols = FPlaylist.ColCount();
  // Relayout gives all columns one width and all rows one height, so the first of each stands for
  // the rest.
  const int w = columnWidth(0), h = rowHeight(0);
  if (rows == 0 || w <= 0 || h <= 0) {
    p.fillRect(area, palette().base());
    return;
  }
  // Every pixel once: the cells cover theirs, the rest (right of the columns, below the rows) here.
  const int right = columnViewportPosition(cols - 1) + w, bottom = rowViewportPosition(rows - 1) + h;
  // The edge is the first pixel past the last column, while area.right() is the last pixel inside
  // the area, hence >=. Three columns of 100, unscrolled, give 300: an area ending at 299 needs no
  // fill, one ending at 300 does.
  if (area.right() >= right) p.fillRect(QRect(QPoint(right, area.top()), area.bottomRight()), palette().base());
  if (area.bottom() >= bottom) p.fillRect(QRect(QPoint(area.left(), bottom), area.bottomRight()), palette().base());
  QRect selection = SelectedCells();
  // Without range selection the current cell alone is highlighted, whatever the selection model
  // holds.
  if (!FRangeSelect && currentIndex().isValid()) selection = QRect(currentIndex().column(), currentIndex().row(), 1, 1);
  const int firstRow = qMax(0, rowAt(area.top()));
  // rowAt gives -1 below the last row, which here means painting down to the last one.
  int lastRow = rowAt(area.bottom());
  if (lastRow < 0) lastRow = rows - 1;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int y = rowViewportPosition(r);
    for (int c = 0; c < cols; ++c) {
      const QRect cell(columnViewportPosition(c), y, w, h);
      if (cell.intersects(area)) PaintCell(p, cell, FPlaylist.CellToIndex({c, r}), selection.contains(c, r));
    }
  }
}

// Returns false without touching `name` when the text is not simple enough, so the caller can
// start afresh with the full layout.
bool TPlayListGrid::PlaceSimpleText(const QString& text, TCellName& name) const {
  // Most names are Latin letters, digits and punctuation, which the font's main face holds
  // and which need no shaping: their glyphs are placed straight from the font's kerned
  // advances, several times faster than a layout. Anything else takes the full layout.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Controls, and the soft hyphen a layout hides, go the long way too.
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xAD || u >= 0x300) return false;
  }
  // Made on first use and dropped by ForgetNames, so a font change is picked up with the next
  // name.
  if (!FNameFont.isValid()) FNameFont = QRawFont::fromFont(font());
  const QList<quint32> glyphs = FNameFont.glyphIndexesForString(text);
  // Glyph 0 means the face lacks the character. A count that differs from the text's would break
  // the match of one glyph to one character.
  if (glyphs.size() != text.size() || glyphs.contains(0u)) return false;
  const QList<QPointF> advances = FNameFont.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  QList<QPointF> positions(glyphs.size());
  // Baselines sit one ascent down, as in the glyph runs of a QTextLayout, so PaintCell can draw
  // both kinds from the same point.
  QPointF at(0, FNameFont.ascent());
  // Each glyph starts where the advances before it end: advances of 7, 6 and 8 give the positions
  // 0, 7 and 13, and a width of 21.
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    positions[i] = at;
    at.rx() += advances[i].x();
  }
  QGlyphRun run;
  run.setRawFont(FNameFont);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  name.Glyphs = {run};
  name.Width = at.x();
  return true;
}

// The cache owns the result. Callers use the reference at once and don't keep it.
const TPlayListGrid::TCellName& TPlayListGrid::NameOf(const RWallpaper& w, int pos, int width) const {
  // Shaped once per record and look, and only once: a page of names is laid out when it
  // first shows, and then drawn from its glyphs (twice, for the shadow).
  const TNameKey key{&w, pos, width};
  if (TCellName* cached = FNames.object(key)) return *cached;
  // Leaves 5 pixels free on either side of a centred name: a cell of 160 has room for 150.
  const int room = width - 10;
  auto layOut = [this](const QString& text, TCellName& name) {
    QTextLayout layout(text, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    name.Width = line.naturalTextWidth();
    name.Glyphs = layout.glyphRuns();
  };
  auto* name = new TCellName;
  const QString text = CellName(w, pos, FModel.Show);
  // A name that the quick way finds too wide is measured again by the full layout, and is
  // shortened only if that agrees. The cut falls in the middle, so the start and the file
  // extension stay readable.
  if (!PlaceSimpleText(text, *name) || name->Width > room) {
    layOut(text, *name);
    if (name->Width > room) layOut(fontMetrics().elidedText(text, Qt::ElideMiddle, room), *name);
  }
  // The cache takes ownership, and QCache deletes an object at once if its cost, 1 here, exceeds
  // the cache's limit. The limit must therefore stay at 1 or more for the return below to be
  // valid.
  FNames.insert(key, name);
  return *name;
}

void TPlayListGrid::ForgetNames() {
  FNames.clear();
  FNameFont = QRawFont();
}

void TPlayListGrid::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) ForgetNames();
  QTableView::changeEvent(e);
}

QVariant TPlayListModel::data(const QModelIndex& index, int role) const {
  const int pos = Position(index);
  if (!FPlaylist.HasWallpaper(pos)) return {};
  const RWallpaper& w = *FPlaylist.Wallpapers().Items(pos);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return CellName(w, pos, Show);
  if (role == Qt::ToolTipRole) return w.ItemName();
  return {};
}

// The blank cells after the last item can't be selected or dragged, but files may still be dropped
// on them.
Qt::ItemFlags TPlayListModel::flags(const QModelIndex& index) const {
  if (!FPlaylist.HasWallpaper(Position(index))) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TPlayListModel::mimeTypes() const {
  return {QString::fromLatin1(KorvexWallpaperMime), QStringLiteral("text/uri-list")};
}

// The private format carries the position of the first dragged item as decimal text, "12" for
// position 12, or "-1" when no cell held one. The URLs beside it let other programs take the
// pictures.
QMimeData* TPlayListModel::mimeData(const QModelIndexList& indexes) const {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  int first = -1;
  for (const QModelIndex& i : indexes) {
    const int pos = Position(i);
    if (!FPlaylist.HasWallpaper(pos)) continue;
    if (first < 0) first = pos;
    const RWallpaper& w = *FPlaylist.Wallpapers().Items(pos);
    urls << (w.IsOnline() ? QUrl(w.FURL) : UrlOfLocalFile(w.LocalFile));
  }
  data->setData(QString::fromLatin1(KorvexWallpaperMime), QByteArray::number(first));
  data->setUrls(urls);
  return data;
}

bool TPlayListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
  // Our own cells dragged back onto the grid are not new files.
  return !data->hasFormat(QString::fromLatin1(KorvexWallpaperMime)) && !LocalFiles(data).isEmpty();
}

// The model inserts nothing itself; whoever listens to FilesDropped adds the files.
bool TPlayListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int col, const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, col, parent)) return false;
  emit FilesDropped(LocalFiles(data));
  return true;
}

// The rename box is a child of the viewport because StartRename places it by visualRect, which is
// in viewport coordinates.
TPlayListGrid::TPlayListGrid(TPlayList& playlist, TThumbnailService& thumbnails, QWidget* parent)
    : QTableView(parent), FPlaylist(playlist), FThumbs(thumbnails), FModel(playlist), FRename(new QLineEdit(viewport())) {
  // Comes first: the selection model that Relayout reaches through FollowCursor exists only once a
  // model is set.
  setModel(&FModel);
  setItemDelegate(new TCellDelegate(*this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setWordWrap(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  SetRangeSelect(false);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setAccessibleName(QStringLiteral("Playlist"));
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // the cells cover it all
  FRename->hide();
  FRename->setToolTip(QStringLiteral("Rename this file"));
  FRename->setStyleSheet(QStringLiteral("background: rgb(250, 192, 192)"));
  FRename->installEventFilter(this);
  connect(FRename, &QLineEdit::returnPressed, this, [this] { FinishRename(true); });
  // Enter raises returnPressed and then editingFinished. By the second signal FinishRename has
  // hidden the box, so the accepted name is not handled again as a cancel. Losing the focus raises
  // only this one and drops the edit.
  connect(FRename, &QLineEdit::editingFinished, this, [this] {
    if (FRename->isVisible()) FinishRename(false);
  });
  // An interval of zero fires when control is back in the event loop, so a burst of scrolls and
  // layout changes ends in one request.
  FWantDue.setSingleShot(true);
  FWantDue.setInterval(0);
  connect(&FWantDue, &QTimer::timeout, this, &TPlayListGrid::RequestVisible);
  connect(&FModel, &TPlayListModel::FilesDropped, this, &TPlayListGrid::FilesDropped);
  connect(&FThumbs, &TThumbnailService::Ready, this, [this](PWallpaper w) {
    // Only cells on screen can need a repaint; they are few.
    for (int pos : FWanted) {
      // FWanted may date from before the last change of the list, so the position must still exist
      // and still hold this very record.
      if (!FPlaylist.HasWallpaper(pos) || FPlaylist.Wallpapers().Items(pos) != w) continue;
      const RGridCell c = FPlaylist.IndexToCell(pos);
      update(FModel.index(c.Row, c.Col));
      return;
    }
  });
  Relayout();
}

void TPlayListGrid::SetShow(const TCellNameShow& show) {
  FModel.Show = show;
  ForgetNames();
  viewport()->update();
}

void TPlayListGrid::SetCellSize(QSize size, bool onePerRow) {
  // A size below 17 in either direction is ignored and the earlier one kept: 16x200 changes
  // nothing, though onePerRow is still taken over.
  if (size.width() >= 17 && size.height() >= 17) FCell = size;
  FOnePerRow = onePerRow;
  Relayout();
}

void TPlayListGrid::SetRangeSelect(bool on) {
  FRangeSelect = on;
  setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void TPlayListGrid::Relayout() {
  const int width = viewport()->width();
  const int columnWidth = FOnePerRow ? qMax(17, width) : FCell.width();
  const int cols = FOnePerRow ? 1 : TPlayList::ColumnCountFor(width, columnWidth);
  horizontalHeader()->setDefaultSectionSize(columnWidth);
  verticalHeader()->setDefaultSectionSize(FCell.height());
  // PaintCell draws thumbnails unscaled at the margin, so the service must make them to fit the
  // cell less a margin on each side.
  FThumbs.SetFitSize(QSize(columnWidth - 2 * ThumbMargins, FCell.height() - 2 * ThumbMargins));
  // The model's own counts are compared too, since its rows can fall behind the playlist while the
  // column count stays the same.
  if (cols != FPlaylist.ColCount() || FModel.columnCount() != cols || FModel.rowCount() != FPlaylist.RowCount()) {
    FPlaylist.SetColCount(cols);
    FModel.Reset();
  }
  FollowCursor();
  FWantDue.start();
}

void TPlayListGrid::CountChanged() {
  ForgetNames();  // records, names and places may all have changed
  FModel.Reset();
  // Items were removed from under the cursor: it goes to the last one left. FollowCursor does
  // nothing while the flag is up, so the grid moves only in the call further down.
  if (!FPlaylist.Wallpapers().IsEmpty() && FPlaylist.CurrentWallpaper() == nullptr) {
    FFollowing = true;
    FPlaylist.SetCursorPosition(FPlaylist.Wallpapers().Count() - 1);
    FFollowing = false;
  }
  FollowCursor();
  viewport()->update();
  FWantDue.start();
}

// Brings the playlist's cursor to the grid. No CursorMoved comes from here, as currentChanged
// stays silent under the flag; callers that move the cursor themselves emit it.
void TPlayListGrid::FollowCursor() {
  if (FFollowing || FPlaylist.Wallpapers().IsEmpty()) return;
  const int pos = qMin(FPlaylist.CursorPosition(), FPlaylist.Wallpapers().Count() - 1);
  const RGridCell c = FPlaylist.IndexToCell(pos);
  const QModelIndex index = FModel.index(c.Row, c.Col);
  FFollowing = true;
  if (currentIndex() != index) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FFollowing = false;
  scrollTo(index);
}

// The opposite way to FollowCursor: a move made in the grid, by mouse or keys, becomes the
// playlist's cursor and is announced.
void TPlayListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (FFollowing || !current.isValid()) return;
  int pos = FModel.Position(current);
  const int count = FPlaylist.Wallpapers().Count();
  if (count == 0) return;
  // Ten items in 4 columns leave the cells 10 and 11 blank; landing on either goes to 9. The flag
  // keeps the nested currentChanged from setting the cursor a second time.
  if (pos >= count) {  // an empty cell past the end: the last item instead
    pos = count - 1;
    const RGridCell c = FPlaylist.IndexToCell(pos);
    FFollowing = true;
    selectionModel()->setCurrentIndex(FModel.index(c.Row, c.Col), QItemSelectionModel::ClearAndSelect);
    FFollowing = false;
  }
  FFollowing = true;
  FPlaylist.SetCursorPosition(pos);
  FFollowing = false;
  emit CursorMoved();
}

// The rectangle around the selection in cells, not pixels: x is the column and y the row. With
// nothing selected it is the current cell, and null if there is none.
QRect TPlayListGrid::SelectedCells() const {
  QRect r;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    r |= QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
  if (r.isNull() && currentIndex().isValid()) r = QRect(currentIndex().column(), currentIndex().row(), 1, 1);
  return r;
}

int TPlayListGrid::SelCount() const {
  if (FPlaylist.Wallpapers().IsEmpty()) return 0;
  const QRect r = SelectedCells();
  return r.isNull() ? 0 : r.bottom() - r.top() + 1;
}

void TPlayListGrid::SelectAll() {
  if (FRangeSelect) {
    selectAll();
    return;
  }
  ShowInfoBox(QStringLiteral("You cannot select multiple items because you are in the 'drag to monitor' mode: range selection "
                             "is off so that items can be dragged onto the monitor pictures. Turn on 'Allow multiple selection' "
                             "in the playlist settings to select many items."));
}

void TPlayListGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  Relayout();
}

// Scrolling brings other records into view, whose thumbnails may not have been asked for yet.
void TPlayListGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  FWantDue.start();
}

// FWanted keeps the positions for the Ready handler as well, so it is rebuilt even when nothing is
// wanted.
void TPlayListGrid::RequestVisible() {
  FWanted.clear();
  const int count = FPlaylist.Wallpapers().Count();
  if (count == 0 || !ShowThumbs) {
    FThumbs.Want({});
    return;
  }
  const int cols = FPlaylist.ColCount();
  const int topRow = qMax(0, rowAt(0));
  // Rounded up, so a row cut off at the bottom counts: a height of 500 with cells of 140 gives 4.
  // In 4 columns with row 2 on top, the page is 8 to 23; the page ahead is 24 to 39 going down, or
  // 7 back to 0 going up.
  const int visibleRows = (viewport()->height() + FCell.height() - 1) / FCell.height();
  const int first = topRow * cols;
  const int page = qMax(1, visibleRows) * cols;
  for (int pos = first; pos < qMin(count, first + page); ++pos) FWanted.push_back(pos);
  // Then a page ahead, in the direction of the last scroll.
  const int scroll = verticalScrollBar()->value();
  // An unchanged scroll position, as after a resize, counts as going down.
  const bool up = scroll < FLastScroll;
  FLastScroll = scroll;
  if (up) {
    for (int pos = first - 1; pos >= qMax(0, first - page); --pos) FWanted.push_back(pos);
  } else {
    for (int pos = first + page; pos < qMin(count, first + 2 * page); ++pos) FWanted.push_back(pos);
  }
  std::vector<PWallpaper> records;
  records.reserve(FWanted.size());
  for (int pos : FWanted) records.push_back(FPlaylist.Wallpapers().Items(pos));
  FThumbs.Want(records);
}

void TPlayListGrid::keyPressEvent(QKeyEvent* e) {
  const int count = FPlaylist.Wallpapers().Count();
  switch (e->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
      if (count > 0) {
        // Home and End mean the ends of the playlist, where a table view would go to the ends of
        // the row.
        FPlaylist.SetCursorPosition(e->key() == Qt::Key_Home ? 0 : count - 1);
        FollowCursor();
        emit CursorMoved();
      }
      return;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      // Below the last row's end lies nothing: the move lands on the last item.
      if (count > 0 && FPlaylist.CursorPosition() + FPlaylist.ColCount() >= count && FPlaylist.CursorPosition() != count - 1) {
        // With 10 items in 4 columns, Down from 6 or 7 would reach the blank cells 10 or 11, so it
        // goes to 9. From 9 itself the key takes the usual path.
        FPlaylist.SetCursorPosition(count - 1);
        FollowCursor();
        emit CursorMoved();
        return;
      }
      QTableView::keyPressEvent(e);
      return;
    case Qt::Key_F2:
      StartRename();
      return;
    // Auto-repeat leaves the flag as the first press set it. The keypad's Del carries a modifier
    // of its own, which is masked out so that it counts as plain.
    case Qt::Key_Delete:
      // Acted on when released; a press with modifiers is some other command's chord.
      FDeleteDown = !e->isAutoRepeat() ? (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier : FDeleteDown;
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (count > 0) emit ApplyRequested();
      return;
    default:
      QTableView::keyPressEvent(e);
  }
}

void TPlayListGrid::keyReleaseEvent(QKeyEvent* e) {
  // Only the release of a plain Delete pressed here: Shift+Del's press went to its own
  // command, and its release must not delete a second item.
  if (e->key() == Qt::Key_Delete && !e->isAutoRepeat() && FDeleteDown) {
    // Cleared before the signal goes out, so one press asks for one deletion at most.
    FDeleteDown = false;
    if (!FPlaylist.Wallpapers().IsEmpty()) emit DeleteRequested();
    return;
  }
  QTableView::keyReleaseEvent(e);
}

namespace {
// False both outside the cells, where the index is invalid, and on a blank cell after the last
// item.
bool HoldsItem(const TPlayList& playlist, const TPlayListModel& model, const QModelIndex& index) {
  return index.isValid() && playlist.HasWallpaper(model.Position(index));
}
}  // namespace

void TPlayListGrid::mousePressEvent(QMouseEvent* e) {
  const QModelIndex at = indexAt(e->position().toPoint());
  const bool onItem = HoldsItem(FPlaylist, FModel, at);
  // A right press puts the cursor on the cell first: the menu that follows is about it.
  if (onItem && e->button() == Qt::RightButton && currentIndex() != at)
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  // Taken before the base class handles the press, because that moves the cursor through
  // currentChanged, which announces the move itself.
  const int before = FPlaylist.Wallpapers().IsEmpty() ? -1 : FPlaylist.CursorPosition();
  QTableView::mousePressEvent(e);
  // A click on the current cell changes nothing, yet the rest of the program shows it again.
  if (onItem && before == FPlaylist.CursorPosition()) emit CursorMoved();
}

void TPlayListGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex at = indexAt(e->position().toPoint());
  if (e->button() == Qt::LeftButton && HoldsItem(FPlaylist, FModel, at)) {
    // The first press put the cursor there already; the item clicked is the one applied.
    if (currentIndex() != at) selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    emit ApplyRequested();
    return;
  }
  QTableView::mouseDoubleClickEvent(e);
}

void TPlayListGrid::contextMenuEvent(QContextMenuEvent* e) {
  if (!ContextMenu || FPlaylist.Wallpapers().IsEmpty()) return;
  ContextMenu->popup(e->globalPos());
}

void TPlayListGrid::startDrag(Qt::DropActions actions) {
  // Without range selection a press drags the item (onto a monitor picture, say).
  QTableView::startDrag(actions | Qt::CopyAction);
}

bool TPlayListGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FRename && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // The box is hidden before the focus moves, so the editingFinished that a lost focus raises
    // finds it invisible and does nothing. Returning true keeps Escape from going any further.
    FRename->hide();
    setFocus();
    return true;
  }
  return QTableView::eventFilter(watched, e);
}

void TPlayListGrid::StartRename() {
  PWallpaper w = FPlaylist.Wallpapers().IsEmpty() ? nullptr : FPlaylist.CurrentWallpaper();
  if (!w) return;
  if (w->IsOnline()) {
    emit RenameFailed(QStringLiteral("This is an online image. You cannot rename it.") + sLineBreak + QStringLiteral("URL copied to clipboard."));
    return;
  }
  const QRect cell = visualRect(currentIndex());
  // Lies along the bottom of the cell, where the name is drawn, at the height the box itself asks
  // for.
  FRename->setGeometry(cell.left(), cell.bottom() - FRename->sizeHint().height(), cell.width(), FRename->sizeHint().height());
  FRename->setText(QFileInfo(w->LocalFile).fileName());
  FRename->show();
  FRename->setFocus();
  FRename->selectAll();
}

// An empty answer from Rename means success; any other text is the reason for the failure and is
// passed on.
void TPlayListGrid::FinishRename(bool accept) {
  FRename->hide();
  setFocus();
  if (!accept) return;
  const QString problem = FPlaylist.Rename(FRename->text());
  // The record keeps its address, position and width, so the cache would go on giving the old
  // name.
  ForgetNames();
  if (!problem.isEmpty()) emit RenameFailed(problem);
  viewport()->update();
}
