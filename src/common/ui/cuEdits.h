/*
 * Declares two inputs that show validity by their background. The label edit keeps a TValidity,
 * set by its own file check or from outside. The path box puts a line edit and four buttons around
 * one input type; edits pass through the private TextChanged, and the owner hears of them by
 * signal.
 */
#pragma once
// Edit boxes that colour themselves by what they hold, and the path box.

#include <QGroupBox>
#include <QLineEdit>

class QPushButton;
class QToolButton;
class TZenloFileList;
class TZenloFolderView;

enum TValidity { vaNone, vaValid, vaInvalid };

// Stored colours of the validation states (0x00BBGGRR).
constexpr quint32 clValidGreen = 7995281;     // RGB 91 FF 79
// 13684991 is 0xD0D0FF; the lowest byte, FF, is red, so the result is a pale red.
constexpr quint32 clInvalidRed = 13684991;    // RGB FF D0 D0
constexpr quint32 clPathExists = 13434828;    // RGB CC FF CC

class TZenloLabelEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(bool checkFileExistence READ CheckFileExistence WRITE SetCheckFileExistence)
public:
  explicit TZenloLabelEdit(QWidget* parent = nullptr);
  bool CheckFileExistence() const { return FCheckFileExistence; }
  void SetCheckFileExistence(bool on);
  TValidity Valid() const { return FValid; }
  void SetValid(TValidity v);
Q_SIGNALS:
  void OnPressEnter();

private:
  void Revalidate();
  bool FCheckFileExistence = false;
  TValidity FValid = vaNone;
};

enum TInputType { itFile, itFolder };

class TZenloPathEdit : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QString path READ Path WRITE SetPath)
  Q_PROPERTY(bool inputIsFile READ InputIsFile WRITE SetInputIsFile)
  Q_PROPERTY(bool showCreateBtn READ ShowCreateBtn WRITE SetShowCreateBtn)
  Q_PROPERTY(bool showOpenSrc READ ShowOpenSrc WRITE SetShowOpenSrc)
  Q_PROPERTY(bool showApplyBtn READ ShowApplyBtn WRITE SetShowApplyBtn)
  Q_PROPERTY(QString fileFilter READ FileFilter WRITE SetFileFilter)
public:
  explicit TZenloPathEdit(QWidget* parent = nullptr);

  TInputType InputType() const { return FInputType; }
  void SetInputType(TInputType t);
  bool InputIsFile() const { return FInputType == itFile; }
  void SetInputIsFile(bool f) { SetInputType(f ? itFile : itFolder); }
  // For a folder: trimmed, with a trailing '/'.
  QString Path() const;
  // Setting the text the edit already holds emits no OnPathChanged.
  void SetPath(const QString& path);
  bool ShowCreateBtn() const { return FShowCreate; }
  void SetShowCreateBtn(bool on);
  bool ShowOpenSrc() const { return FShowOpenSrc; }
  void SetShowOpenSrc(bool on);
  bool ShowApplyBtn() const { return FShowApply; }
  void SetShowApplyBtn(bool on);
  QString FileFilter() const { return FFileFilter; }
  // In Qt's dialog format, such as "Images (*.png *.jpg)"; Browse uses it only in file mode.
  void SetFileFilter(const QString& f) { FFileFilter = f; }
  void SetDialogTitle(const QString& t) { FDialogTitle = t; }
  // The view follows the box to each existing folder entered there. The pointer is not owned, and
  // nullptr unlinks it.
  void LinkFolderView(TZenloFolderView* view) { FFolderView = view; }
  void LinkFileList(TZenloFileList* list) { FFileList = list; }

  // The first problem with the path, or empty when it is valid.
  QString PathIsValid() const;
  // Shows the message from PathIsValid in an error box; true means there was nothing to show.
  bool PathIsValidMsg() const;

  QLineEdit* Edit() const { return FEdit; }
  QPushButton* CreateButton() const { return FCreate; }
  QPushButton* ApplyButton() const { return FApply; }

  void Browse();
  void CreatePath();
  void ApplyPath();
  void Locate();

Q_SIGNALS:
  void OnPathChanged();
  void OnCreateFolder();
  void OnApply();
  void OnPressEnter();

private:
  void TextChanged();
  bool CharsValid() const;

  TInputType FInputType = itFolder;
  // These mirror the visibility set up by the constructor, which hides only Apply. A changed
  // default needs a matching change there.
  bool FShowCreate = true, FShowOpenSrc = true, FShowApply = false;
  QString FFileFilter, FDialogTitle;
  QLineEdit* FEdit;
  QToolButton* FBrowse;
  QPushButton* FApply;
  QToolButton* FOpenSrc;
  QPushButton* FCreate;
  TZenloFolderView* FFolderView = nullptr;
  TZenloFileList* FFileList = nullptr;
};
