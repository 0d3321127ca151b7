/*
 * Lists the files of one folder that fit a mask. SetDirectory and SetMask store their value and
 * call Refresh, which rereads the disk and tries to restore the current entry by name.
 * TZenloFilterCombo feeds SetMask with the chosen wildcards. The list does not watch the folder,
 * so files that appear later need another Refresh.
 */
#include "common/ui/cuFileList.h"

#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>

TZenloFileList::TZenloFileList(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (HintItemAuto && currentItem()) setToolTip(currentItem()->text());
    (void)row;
  });
}

void TZenloFileList::SetDirectory(const QString& folder) {
  FDirectory = folder;
  Refresh();
}

void TZenloFileList::SetMask(const QString& mask) {
  FMask = mask;
  Refresh();
}

void TZenloFileList::Refresh() {
  const QString keep = SelectedItem();
  clear();
  if (FDirectory.isEmpty()) return;
  QStringList patterns = FMask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& p : patterns) p = p.trimmed();
  // As a name filter "*.*" would match only names with a dot; an empty filter list also lets
  // "README" through.
  if (patterns.contains(QStringLiteral("*.*"))) patterns.clear();
  const QFileInfoList files =
      QDir(FDirectory).entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) addItem(f.fileName());
  if (!keep.isEmpty()) SelectItem(keep);
}

QString TZenloFileList::FileName() const {
  const QString name = SelectedItem();
  return name.isEmpty() ? QString() : QDir(FDirectory).filePath(name);
}

// Ignores a path that is not an existing file. The folder is reread only when it differs, and a
// file kept out by the mask is not selected.
void TZenloFileList::SetFileName(const QString& fullPath) {
  const QFileInfo info(fullPath);
  if (!info.isFile()) return;
  if (QDir(FDirectory) != info.absoluteDir()) SetDirectory(info.absolutePath());
  SelectItem(info.fileName());
}

// True only when the file went to the trash and its row was removed. OnBeforeDelete goes out
// before the question, so a refusal or a failure can still follow and OnAfterDelete may not come.
// Its listeners must leave the rows alone, since index is already fixed.
bool TZenloFileList::DeleteCurrentFile() {
  if (count() == 0 || currentRow() < 0) return false;
  const int index = currentRow();
  const QString file = FileName();
  if (!FileExistsMsg(file)) return false;
  Q_EMIT OnBeforeDelete(file);
  if (DelShowConfirm && !MesajYesNo(QStringLiteral("Move this file to the trash?") + sLineBreak + file))
    return false;
  if (!MoveToTrash(file)) {
    ShowWarningBox(QStringLiteral("File not deleted.") + sLineBreak + file);
    return false;
  }
  delete takeItem(index);
  SelectAfterRemoval(index);
  Q_EMIT OnAfterDelete(file);
  return true;
}

// Keeps the same row number, which now holds the next entry, or falls back to the last: after
// deleting row 4 of rows 0 to 4, row 3 is chosen.
void TZenloFileList::SelectAfterRemoval(int index) {
  if (count() == 0) return;
  setCurrentRow(qMin(index, count() - 1));
}

bool TZenloFileList::MoveSelectionUp() {
  const int previous = currentRow();
  if (previous <= 0) return false;
  setCurrentRow(previous - 1);
  Q_EMIT OnChangeEx(previous - 1, previous);
  return true;
}

bool TZenloFileList::MoveSelectionDwn() {
  const int previous = currentRow();
  if (previous < 0 || previous >= count() - 1) return false;
  setCurrentRow(previous + 1);
  Q_EMIT OnChangeEx(previous + 1, previous);
  return true;
}

// Removes entries from the list and leaves the files on disk. Going backwards keeps the numbers of
// the rows still to be visited; first ends as the lowest row removed.
void TZenloFileList::DeleteSelectedAndFocus() {
  int first = -1;
  for (int i = count() - 1; i >= 0; --i) {
    if (item(i)->isSelected()) {
      first = i;
      delete takeItem(i);
    }
  }
  if (first >= 0) SelectAfterRemoval(first);
}

void TZenloFileList::SelectFirstItem() {
  if (count() > 0) setCurrentRow(0);
}

void TZenloFileList::SelectItem(int index) {
  if (index >= 0 && index < count()) setCurrentRow(index);
}

// MatchFixedString alone ignores case; with the second flag "A.jpg" does not select "a.jpg".
bool TZenloFileList::SelectItem(const QString& name) {
  const auto found = findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (found.isEmpty()) return false;
  setCurrentItem(found.first());
  return true;
}

QString TZenloFileList::SelectedItem() const { return currentItem() ? currentItem()->text() : QString(); }

int TZenloFileList::SelectionCount() const { return int(selectedItems().size()); }

void TZenloFileList::InvertSelection() {
  for (int i = 0; i < count(); ++i) item(i)->setSelected(!item(i)->isSelected());
}

void TZenloFileList::DeselectAll() { clearSelection(); }

void TZenloFileList::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && DelDeletesFile) DeleteCurrentFile();
  QListWidget::keyReleaseEvent(event);
}

TZenloFolderView::TZenloFolderView(QWidget* parent) : QTreeView(parent), FModel(new QFileSystemModel(this)) {
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // The model loads nothing until a root is set; the empty one stands for the whole file system.
  FModel->setRootPath(QString());
  setModel(FModel);
  for (int c = 1; c < FModel->columnCount(); ++c) hideColumn(c);
  setHeaderHidden(true);
  // setModel installs a new selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { Q_EMIT FolderChanged(CurrentFolder()); });
}

QString TZenloFolderView::CurrentFolder() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? FModel->filePath(index) : QString();
}

void TZenloFolderView::SetCurrentFolder(const QString& folder) {
  const QModelIndex index = FModel->index(QDir::cleanPath(folder));
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

TZenloFilterCombo::TZenloFilterCombo(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (FFileList) FFileList->SetMask(Mask());
  });
}

// Reads pairs of description and mask: "JPEG|*.jpg|All|*.*" gives two rows with the masks "*.jpg"
// and "*.*". A last part without a partner is dropped.
void TZenloFilterCombo::SetFilter(const QString& filter) {
  FFilter = filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // clear() and addItem() can change the index while FMasks is out of step with the rows.
  const QSignalBlocker block(this);
  clear();
  FMasks.clear();
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    addItem(parts[i]);
    FMasks << parts[i + 1];
  }
  setCurrentIndex(FMasks.isEmpty() ? -1 : 0);
}

QString TZenloFilterCombo::Mask() const {
  const int i = currentIndex();
  return i >= 0 && i < FMasks.size() ? FMasks[i] : QStringLiteral("*.*");
}

void TZenloFilterCombo::LinkFileList(TZenloFileList* list) {
  FFileList = list;
  if (FFileList) FFileList->SetMask(Mask());
}
