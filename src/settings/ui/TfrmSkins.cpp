/*
 * Applies style sheets to the whole application and offers them for choice in a window. A skin is
 * read, tried on a throwaway widget and only then set on qApp, so a bad one leaves the present
 * look alone. The free functions work without the window and share the active name with it through
 * gActiveSkin. The window lists the skins, applies a pick at once and stores the choice when it is
 * destroyed.
 */
#include "settings/ui/TfrmSkins.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "settings/Skins.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmSkins.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Empty stands for the default skin; ActiveSkin turns that into its name.
QString gActiveSkin;
// A message handler is a plain function with no room for context, so the target list is passed
// through this pointer. It is null outside SheetParses.
QStringList* gSheetWarnings = nullptr;

void CollectSheetWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (gSheetWarnings && type == QtWarningMsg) *gSheetWarnings << text;
}

// The toolkit only warns about a sheet it cannot parse: try it on a widget of our own first.
bool SheetParses(const QString& sheet) {
  QStringList warnings;
  gSheetWarnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(CollectSheetWarnings);
  {
    // Polishing makes the style process the sheet without showing the widget. The inner block
    // destroys the widget while the collecting handler is still installed.
    QWidget probe;
    probe.setStyleSheet(sheet);
    probe.ensurePolished();
  }
  qInstallMessageHandler(previous);
  gSheetWarnings = nullptr;
  // Both words must occur: "Could not parse stylesheet" rejects the sheet, while a warning about
  // an unknown property does not.
  for (const QString& w : warnings)
    if (w.contains(QLatin1String("parse"), Qt::CaseInsensitive) && w.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
      return false;
  return true;
}
}  // namespace

bool LoadSkinFile(const QString& name) {
  const QString file = SkinFile(name);
  // No file for the name fails quietly; a file that is empty, unreadable or does not parse gets an
  // error box.
  if (file.isEmpty()) return false;
  QString why;
  const QString sheet = ReadSkinText(file, &why);
  if (sheet.isEmpty() || !SheetParses(sheet)) {
    ShowErrorBox(QStringLiteral("Style is not valid: ") + file);
    return false;
  }
  qApp->setStyleSheet(sheet);
  gActiveSkin = name;
  return true;
}

void LoadSkinAtStart(const QString& def) {
  const QString name = SkinToLoadAtStart(def);
  // The default skin is the look without a sheet, so there is nothing to load for it.
  if (!name.isEmpty() && name != DefaultSkinName()) LoadSkinFile(name);
}

QString ActiveSkin() { return gActiveSkin.isEmpty() ? DefaultSkinName() : gActiveSkin; }

TfrmSkins::TfrmSkins(QWidget* parent) : QWidget(parent), FUi(std::make_unique<Ui::frmSkins>()) {
  FUi->setupUi(this);
  setWindowFlag(Qt::Window);
  FUi->lblSkinFolder->installEventFilter(this);
  FUi->lblSkinFolder->setCursor(Qt::PointingHandCursor);
  connect(FUi->lstSkins, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Choose(item->text()); });
  connect(FUi->lstSkins, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Choose(item->text()); });
  connect(FUi->btnClose, &QPushButton::clicked, this, &QWidget::close);
  // Our sheets are plain text: the user's own go in a folder of their own, opened here.
  connect(FUi->btnCreateSkins, &QPushButton::clicked, this, [] {
    QDir().mkpath(UserSkinsFolder());
    QDesktopServices::openUrl(QUrl::fromLocalFile(UserSkinsFolder()));
  });
  LoadFormState(this, true);
  FChosen = ActiveSkin();
  Refresh();
}

TfrmSkins::~TfrmSkins() {
  SaveFormState(this, true);
  // A run that ends during start-up leaves the remembered skin as it was.
  if (!StartupInProgress()) RememberSkin(FChosen);
}

void TfrmSkins::Refresh() {
  // One of the two folders is enough; the red notice appears only when both are missing.
  const bool found = QFileInfo(SystemSkinsFolder()).isDir() || QFileInfo(UserSkinsFolder()).isDir();
  if (found) {
    FUi->lblSkinFolder->setText(QStringLiteral("Choose a skin:"));
    FUi->lblSkinFolder->setToolTip(QStringLiteral("Skin files are located in ") + SystemSkinsFolder() + QStringLiteral(" and ") +
                                   UserSkinsFolder());
    FUi->lblSkinFolder->setStyleSheet(QString());
  } else {
    FUi->lblSkinFolder->setText(QStringLiteral("The skin directory could not be located! ") + SystemSkinsFolder() +
                                QStringLiteral("\r\n") + QStringLiteral("Add skins then click here to refresh the list."));
    FUi->lblSkinFolder->setStyleSheet(QStringLiteral("background: #FF4040;"));
  }
  FUi->lstSkins->clear();
  FUi->lstSkins->addItems(SkinNames());
  const QList<QListWidgetItem*> active = FUi->lstSkins->findItems(ActiveSkin(), Qt::MatchExactly);
  // Selecting by code emits neither itemClicked nor itemActivated, so refreshing does not load the
  // skin again.
  if (!active.isEmpty()) FUi->lstSkins->setCurrentItem(active.first());
}

void TfrmSkins::Choose(const QString& name) {
  FChosen = name;
  // The default is the absence of a sheet: clearing it and the active name is enough, with no file
  // involved.
  if (name == DefaultSkinName()) {
    qApp->setStyleSheet(QString());
    gActiveSkin.clear();
    return;
  }
  if (LoadSkinFile(name)) raise();
}

void TfrmSkins::closeEvent(QCloseEvent* event) {
  // Ignoring the event stops the normal close handling, so the window and its list survive being
  // closed.
  event->ignore();
  hide();  // kept for the next time
}

bool TfrmSkins::eventFilter(QObject* watched, QEvent* event) {
  // A QLabel has no clicked signal, so the filter catches the mouse release that refreshes the
  // list.
  if (watched == FUi->lblSkinFolder && event->type() == QEvent::MouseButtonRelease) Refresh();
  return QWidget::eventFilter(watched, event);
}
