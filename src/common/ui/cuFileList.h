#pragma once
// A list of the files in one folder, a folder tree, and a filter box that feeds the list.

#include <QComboBox>
#include <QListWidget>
#include <QTreeView>

class QFileSystemModel;

class TZenloFileList : public QListWidget {
  Q_OBJECT
  Q_PROPERTY(bool delDeletesFile MEMBER DelDeletesFile)
  Q_PROPERTY(bool delShowConfirm MEMBER DelShowConfirm)
  Q_PROPERTY(bool hintItemAuto MEMBER HintItemAuto)
public:
  explicit TZenloFileList(QWidget* parent = nullptr);

  bool DelDeletesFile = true;
  bool DelShowConfirm = true;
  bool HintItemAuto = true;

  QString Directory() const { return FDirectory; }
  void SetDirectory(const QString& folder);
  // Wildcards separated by ';' ("*.jpg;*.png"); "*.*" or empty shows everything.
  void SetMask(const QString& mask);
  QString Mask() const { return FMask; }
  void Refresh();

  // Full path of the current entry, or empty.
  QString FileName() const;
  void SetFileName(const QString& fullPath);

  bool DeleteCurrentFile();
  bool MoveSelectionUp();
  bool MoveSelectionDwn();
  void DeleteSelectedAndFocus();
  void SelectFirstItem();
  void SelectItem(int index);
  bool SelectItem(const QString& name);
  QString SelectedItem() const;
  int SelectionCount() const;
  void InvertSelection();
  void DeselectAll();

Q_SIGNALS:
  void OnBeforeDelete(const QString& file);
  void OnAfterDelete(const QString& file);
  void OnChangeEx(int current, int previous);

protected:
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void SelectAfterRemoval(int index);
  QString FDirectory;
  QString FMask = QStringLiteral("*.*");
};

// The folders of the file system as a tree, one current folder.
class TZenloFolderView : public QTreeView {
  Q_OBJECT
public:
  explicit TZenloFolderView(QWidget* parent = nullptr);
  QString CurrentFolder() const;
  void SetCurrentFolder(const QString& folder);
Q_SIGNALS:
  void FolderChanged(const QString& folder);

private:
  QFileSystemModel* FModel;
};

// Filters as "Description|*.jpg;*.png|All files|*.*"; the chosen one becomes the mask of a
// linked file list.
class TZenloFilterCombo : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString filter READ Filter WRITE SetFilter)
public:
  explicit TZenloFilterCombo(QWidget* parent = nullptr);
  QString Filter() const { return FFilter; }
  void SetFilter(const QString& filter);
  QString Mask() const;
  void LinkFileList(TZenloFileList* list);
  TZenloFileList* FileList() const { return FFileList; }

private:
  QString FFilter;
  QStringList FMasks;
  TZenloFileList* FFileList = nullptr;
};
