/*
 * Edits that check their text as it changes and show the result as a background colour. In the
 * path box, new text from typing, SetPath or Browse, and a change of input type, lead to
 * TextChanged, which recolours the edit, enables Create and Apply, passes an existing folder on to
 * the linked tree and list, and emits OnPathChanged. Inside the box Path is the only reader of the
 * edit: it normalises folder text, and the checks and buttons work on its result.
 */
#include "common/ui/cuEdits.h"

#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "common/ui/cuFileList.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace {
void SetBase(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
}

QColor WindowColour() { return QApplication::palette().color(QPalette::Base); }
}  // namespace

TZenloLabelEdit::TZenloLabelEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TZenloLabelEdit::Revalidate);
  connect(this, &QLineEdit::returnPressed, this, &TZenloLabelEdit::OnPressEnter);
}

void TZenloLabelEdit::SetCheckFileExistence(bool on) {
  FCheckFileExistence = on;
  Revalidate();
}

// Runs on every text change. With the existence check off it resets to vaNone, so a state set
// through SetValid lasts until the next edit.
void TZenloLabelEdit::Revalidate() {
  SetValid(FCheckFileExistence ? (QFileInfo(text()).isFile() ? vaValid : vaInvalid) : vaNone);
}

void TZenloLabelEdit::SetValid(TValidity v) {
  FValid = v;
  SetBase(this, v == vaValid ? TColorToQColor(clValidGreen) : v == vaInvalid ? TColorToQColor(clInvalidRed)
                                                                             : WindowColour());
}

TZenloPathEdit::TZenloPathEdit(QWidget* parent)
    : QGroupBox(parent), FEdit(new QLineEdit(this)), FBrowse(new QToolButton(this)),
      FApply(new QPushButton(QStringLiteral("Apply"), this)), FOpenSrc(new QToolButton(this)),
      FCreate(new QPushButton(QStringLiteral("Create"), this)) {
  // Parts of the box are not settings of their own.
  FEdit->setObjectName(QStringLiteral("qt_path_edit"));
  resize(350, 41);
  FBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  FOpenSrc->setText(QStringLiteral("^"));
  FApply->setToolTip(QStringLiteral("Apply changes"));
  FCreate->setToolTip(QStringLiteral("Create folder"));
  FApply->setVisible(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(FEdit, 1);
  layout->addWidget(FBrowse);
  layout->addWidget(FApply);
  layout->addWidget(FOpenSrc);
  layout->addWidget(FCreate);
  connect(FEdit, &QLineEdit::textChanged, this, &TZenloPathEdit::TextChanged);
  // Enter first creates the path if the Create button could be clicked, so listeners of
  // OnPressEnter run after that attempt.
  connect(FEdit, &QLineEdit::returnPressed, this, [this] {
    if (FCreate->isVisible() && FCreate->isEnabled()) CreatePath();
    Q_EMIT OnPressEnter();
  });
  connect(FBrowse, &QToolButton::clicked, this, &TZenloPathEdit::Browse);
  connect(FApply, &QPushButton::clicked, this, &TZenloPathEdit::ApplyPath);
  connect(FOpenSrc, &QToolButton::clicked, this, &TZenloPathEdit::Locate);
  connect(FCreate, &QPushButton::clicked, this, &TZenloPathEdit::CreatePath);
  // Comes last because it runs TextChanged, which uses the edit and two of the buttons. The
  // OnPathChanged it emits has no listeners yet.
  SetInputType(itFolder);
}

void TZenloPathEdit::SetInputType(TInputType t) {
  FInputType = t;
  const bool file = t == itFile;
  setTitle(file ? QStringLiteral("File") : QStringLiteral("Folder"));
  FBrowse->setToolTip(file ? QStringLiteral("Browse for a file") : QStringLiteral("Browse for a folder"));
  FOpenSrc->setToolTip(file ? QStringLiteral("Locate this file in the file manager")
                            : QStringLiteral("Locate this folder in the file manager"));
  TextChanged();
}

void TZenloPathEdit::SetShowCreateBtn(bool on) {
  FShowCreate = on;
  FCreate->setVisible(on);
}
void TZenloPathEdit::SetShowOpenSrc(bool on) {
  FShowOpenSrc = on;
  FOpenSrc->setVisible(on);
}
void TZenloPathEdit::SetShowApplyBtn(bool on) {
  FShowApply = on;
  FApply->setVisible(on);
}

// Trims only folder text and adds a missing slash: " /tmp/a " gives "/tmp/a/", and blanks alone
// give an empty path. File text is returned exactly as typed.
QString TZenloPathEdit::Path() const {
  QString path = FEdit->text();
  if (FInputType == itFolder) {
    path = path.trimmed();
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  }
  return path;
}

// The slash is added to the visible text too, but an empty path stays empty instead of turning
// into the root "/".
void TZenloPathEdit::SetPath(const QString& path) {
  QString p = path;
  if (FInputType == itFolder && !p.isEmpty() && !p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  FEdit->setText(p);
}

// An empty folder path passes, which is why TextChanged tests for it separately. A file path must
// end in a name: "/tmp/" has none and fails.
bool TZenloPathEdit::CharsValid() const {
  const QString path = Path();
  for (QChar c : path)
    if (c.unicode() < 32) return false;  // no file system takes control characters
  if (FInputType == itFile) {
    const QString name = QFileInfo(path).fileName();
    return !name.isEmpty() && IsValidFileName(name);
  }
  return true;
}

// Stops at the first problem. The length includes the slash added by Path, so a folder typed with
// 248 characters and no slash counts as 249 and is refused. A folder must exist to be valid; a
// file need not.
QString TZenloPathEdit::PathIsValid() const {
  const QString path = Path();
  if (path.isEmpty()) return QStringLiteral("The path is empty!");
  if (path.length() >= 249) return QStringLiteral("Path is too long: ") + sLineBreak + path;
  if (!CharsValid()) return QStringLiteral("The path has invalid characters!");
  if (FInputType == itFolder) {
    if (!IsValidPathText(path)) return QStringLiteral("Invalid characters in path!");
    if (RemovableMediumMissing(path)) return QStringLiteral("Lock on folder failed. Disk not in drive!");
    if (!DirectoryExistsNoBlank(path)) return QStringLiteral("Folder does not exist: ") + path;
  }
  return QString();
}

bool TZenloPathEdit::PathIsValidMsg() const {
  const QString problem = PathIsValid();
  if (problem.isEmpty()) return true;
  ShowErrorBox(problem);
  return false;
}

// Also called directly where the text stays the same but the result may differ: after a new input
// type, and after CreatePath has put something on the disk.
void TZenloPathEdit::TextChanged() {
  const QString path = Path();
  const bool exists = FInputType == itFolder ? QFileInfo(path).isDir() : QFileInfo(path).isFile();
  SetBase(FEdit, TColorToQColor(exists ? clPathExists : clInvalidRed));
  FCreate->setEnabled(CharsValid() && !path.isEmpty());
  FApply->setEnabled(PathIsValid().isEmpty());
  if (exists && FInputType == itFolder) {
    if (FFolderView) {
      const QSignalBlocker block(FFolderView);  // no echo of its own change
      FFolderView->SetCurrentFolder(path);
    }
    if (FFileList) FFileList->SetDirectory(path);
  }
  Q_EMIT OnPathChanged();
}

void TZenloPathEdit::Browse() {
  QString chosen;
  if (FInputType == itFolder) {
    chosen = QFileDialog::getExistingDirectory(this, FDialogTitle, Path());
  } else {
    chosen = QFileDialog::getOpenFileName(this, FDialogTitle, QFileInfo(Path()).absolutePath(), FFileFilter);
  }
  if (!chosen.isEmpty()) SetPath(chosen);
}

void TZenloPathEdit::CreatePath() {
  if (!CharsValid()) {
    ShowErrorBox(QStringLiteral("The path has invalid characters!"));
    return;
  }
  const QString path = Path();
  if (FInputType == itFolder) {
    ForceDirectoriesMsg(path);
  } else if (!QFileInfo::exists(path)) {
    // Reached only for a path that does not exist, since opening with WriteOnly would empty a file
    // already there. The parent folder has to be made before the open can succeed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) ShowErrorBox(QStringLiteral("Cannot create file: ") + path);
  }
  TextChanged();
  Q_EMIT OnCreateFolder();
}

// Apply stays disabled until TextChanged next finds a valid path.
void TZenloPathEdit::ApplyPath() {
  FApply->setEnabled(false);
  Q_EMIT OnApply();
}

void TZenloPathEdit::Locate() {
  const QString path = Path();
  if (path.isEmpty()) {
    ShowErrorBox(QStringLiteral("No file/folder selected!"));
    return;
  }
  const QString folder = FInputType == itFolder ? path : QFileInfo(path).absolutePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
