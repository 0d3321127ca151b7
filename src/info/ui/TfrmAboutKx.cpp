#include "info/ui/TfrmAboutKx.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuWindowHelpers.h"
#include "info/inMemory.h"
#include "info/inReport.h"
#include "online/News.h"
#include "platform/FileManager.h"
#include "platform/Tones.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmAboutKx.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// The memory labels in the order the figures' texts come.
const char* const kMemoryLabels[] = {"lblTotalRam",   "lblAvailableRAM", "lblTotalVirtual", "lblAvailVirtual", "lblTotalPage",
                                     "lblAvailPage",  "lblMemLoad",      "lblWorkingSet",   "lblPeakWorking",  "lblPageFile",
                                     "lblPeakPage",   "lblNonPagedPool", "lblPagedPool",    "lblPageFault"};

// A click on the settings file's label.
class TClickFilter : public QObject {
public:
  TClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), FOnClick(std::move(onClick)) {}
  // Returning false lets the label still receive the event. The button is not checked, so a
  // release of any mouse button counts as a click.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) FOnClick();
    return false;
  }

private:
  std::function<void()> FOnClick;
};
}  // namespace

#ifndef KORVEX_ABOUT_BYTES
#define KORVEX_ABOUT_BYTES -1
#endif

TfrmAboutKx::TfrmAboutKx(TInfoWindowHost host, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::frmAboutKx>()), FHost(std::move(host)) {
  FUi->setupUi(this);
  setObjectName(QStringLiteral("frmAboutKx"));
  LoadFormState(this, true);
  FUi->lblProduct->setText(QStringLiteral("Korvex Wallpaper"));
  FUi->lblVersion->setText(QStringLiteral("Version ") + ProgramVersion());
  // Without the maker's address nothing is checked; the user should not wonder why.
  FUi->lblUpdateCheck->setVisible(BuiltInNewsUrl().isEmpty());
  FUi->lblIniFile->setText(IniFilePath());
  QFile credits(SystemFolder() + QStringLiteral("Credits.txt"));
  if (credits.open(QIODevice::ReadOnly)) FUi->mmoCredits->setPlainText(QString::fromUtf8(credits.read(1 << 20)));
  for (int i = 0; i < FUi->pageInfo->count(); ++i) FUi->pageInfo->setTabVisible(i, LayoutShows(FUi->pageInfo->widget(i)));
  connect(FUi->pageInfo, &QTabWidget::currentChanged, this, [this] {
    if (FUi->pageInfo->currentWidget() == FUi->tabAbout) ShowAboutPicture();
    if (FUi->pageInfo->currentWidget() == FUi->tabSysInfo) Refresh();
    if (FUi->pageInfo->currentWidget() == FUi->tabMemInfo) ShowMemStatus();
  });
  connect(FUi->btnRefresh, &QPushButton::clicked, this, &TfrmAboutKx::Refresh);
  connect(FUi->btnUpdate, &QPushButton::clicked, this, &TfrmAboutKx::ShowMemStatus);
  connect(FUi->btnCopyAll, &QPushButton::clicked, this, &TfrmAboutKx::CopyAll);
  connect(FUi->btnReset, &QPushButton::clicked, this, &TfrmAboutKx::ResetSettings);
  connect(FUi->btnConflicts, &QPushButton::clicked, this, &TfrmAboutKx::ShowKeyboardConflicts);
  connect(FUi->btnAdvanced, &QPushButton::clicked, this, [this] {
    FUi->grpSysAdvanced->show();
    FUi->grpKorvexAdvanced->show();
  });
  FUi->lblIniFile->installEventFilter(new TClickFilter(this, [this] {
    if (FHost.SaveSettings) FHost.SaveSettings();
    QString why;
    if (!ShowInFileManager(IniFilePath(), &why)) AppLogWarn(why);
  }));
}

TfrmAboutKx::~TfrmAboutKx() {
  // The controls are still alive here, because FUi is destroyed only after the destructor's body.
  if (!StartupInProgress()) SaveFormState(this, true);
}

void TfrmAboutKx::ShowPage(const QString& pageName) {
  for (int i = 0; i < FUi->pageInfo->count(); ++i) {
    QWidget* page = FUi->pageInfo->widget(i);
    if (page->objectName().compare(pageName, Qt::CaseInsensitive) != 0) continue;
    // A page the layout hides stays hidden, also when a command asks for it.
    if (!LayoutShows(page)) return;
    FUi->pageInfo->setCurrentIndex(i);
    if (page == FUi->tabAbout) ShowAboutPicture();
    if (page == FUi->tabSysInfo) Refresh();
    if (page == FUi->tabMemInfo) ShowMemStatus();
    return;
  }
  KX_INTERNAL_ERROR(QStringLiteral("Tab not found!"));
}

bool TfrmAboutKx::LayoutShows(const QWidget* page) const {
  if (page == FUi->tabSysInfo || page == FUi->tabMemInfo) return !FHost.FullLayout || FHost.FullLayout();
  if (page == FUi->tabBetaTester) return IsBetaTester();
  return true;
}

bool AboutPictureWanted(const QString& file, qint64 expectedBytes) {
  const QFileInfo picture(file);
  return picture.isFile() && picture.size() == expectedBytes;
}

void TfrmAboutKx::ShowAboutPicture() {
  if (!FUi->imgAbout->pixmap().isNull()) return;
  // Only the picture this build was made with: a replaced one (of any size) is not shown.
  const QString file = SystemFolder() + QStringLiteral("about.png");
  if (AboutPictureWanted(file, KORVEX_ABOUT_BYTES)) FUi->imgAbout->setPixmap(QPixmap(file));
}

void TfrmAboutKx::OpenOnPage(const QString& pageName) {
  ShowPage(pageName);
  exec();
}

void TfrmAboutKx::Refresh() {
  FUi->mmoReport->setPlainText(SelfReport(StartupInProgress(), FHost.InternalPath ? FHost.InternalPath() : QString(),
                                          FHost.ScreenReport ? FHost.ScreenReport : [] { return QString(); },
                                          FHost.PanelText ? FHost.PanelText : [] { return QString(); }));
}

void TfrmAboutKx::ShowMemStatus() {
  const TMemoryFigures figures = ReadMemoryFigures();
  const QStringList texts = MemoryLabels(figures);
  // Texts and label names are paired by index: text 6, the memory load, goes to "lblMemLoad". A
  // label missing from the form is skipped.
  for (int i = 0; i < texts.size() && i < int(std::size(kMemoryLabels)); ++i)
    if (auto* label = findChild<QLabel*>(QString::fromLatin1(kMemoryLabels[i]))) label->setText(texts[i]);
  FUi->lblMemWaste->setText(ResourceHogText(figures));
}

bool TfrmAboutKx::CopyAll() {
  if (FHost.SaveSettings) FHost.SaveSettings();
  PlayTune(SavedTune());
  QFile ini(IniFilePath());
  const QByteArray settings = ini.open(QIODevice::ReadOnly) ? ini.read(16 << 20) : QByteArray();
  const QString text = CopyAllText(FUi->mmoReport->toPlainText(), settings);
  return CopyToClipboard(text);
}

void TfrmAboutKx::ResetSettings() {
  if (!MesajYesNo(QStringLiteral("This will shutdown Korvex. Are you sure?"), QStringLiteral("Initialization to factory defaults")))
    return;
  const QString file = IniFilePath();
  // A missing file counts as already reset. If deleting fails, the method returns before the
  // freeze and the program goes on with its settings.
  if (QFile::exists(file) && !QFile::remove(file)) {
    ShowErrorBox(QStringLiteral("Cannot delete file ") + QStringLiteral("\n") + file);
    return;
  }
  // Nothing this process still writes may bring the old file back.
  FreezeIniFile(file);
  ShowInfoBox(QStringLiteral("The settings were reset (INI file was deleted). The program needs to restart now in order to see the change."));
  // Ends the modal loop before the host is asked to quit. accept() does not destroy the dialog on
  // the spot, so FHost can still be used on the next line.
  accept();
  if (FHost.ResetAndQuit) FHost.ResetAndQuit();
}

void TfrmAboutKx::ShowKeyboardConflicts() {
  if (FHost.ShowLog) FHost.ShowLog();
  TRichLog* log = AppLog();
  if (!log) return;
  const QList<TConflictLine> lines =
      ShortcutConflicts(FHost.Windows ? FHost.Windows() : QList<QWidget*>(), FHost.GlobalHotKeys ? FHost.GlobalHotKeys() : QList<QKeySequence>());
  for (const TConflictLine& line : lines) {
    if (line.Kind == TConflictLine::clForm) log->AddBold(line.Text);
    else if (line.Kind == TConflictLine::clWarning) log->AddWarn(line.Text);
    else log->AddInfo(line.Text);
  }
}

QList<TConflictLine> ShortcutConflicts(const QList<QWidget*>& windows, const QList<QKeySequence>& globalHotKeys) {
  QList<TConflictLine> out;
  const QString tab = QStringLiteral("\t");
  for (QWidget* window : windows) {
    out.append({TConflictLine::clForm, QStringLiteral("Form: ") + window->objectName()});
    QHash<QKeySequence, QString> seen;
    for (QAction* action : window->findChildren<QAction*>()) {
      const QKeySequence key = action->shortcut();
      // A menu's own item: named "mnu…", or made by its menu (often without a name).
      const bool menuItem = action->objectName().startsWith(QLatin1String("mnu")) || qobject_cast<QMenu*>(action->parent());
      const QString name = action->objectName().isEmpty() && menuItem ? action->text() : action->objectName();
      if (menuItem) {
        if (key.isEmpty() || action->menu()) continue;
        out.append({TConflictLine::clInfo, QStringLiteral(" ") + name + tab + QString::number(key[0].toCombined())});
      } else {
        if (name.isEmpty()) continue;
        out.append({TConflictLine::clInfo, QStringLiteral(" ") + name + tab + QString::number(key[0].toCombined()) + tab +
                                               key.toString(QKeySequence::NativeText) + tab + window->objectName()});
        if (key.isEmpty()) continue;
      }
      if (seen.contains(key))
        out.append({TConflictLine::clWarning, QStringLiteral(" Shortcut ") + key.toString(QKeySequence::NativeText) + QStringLiteral(" of ") +
                                                  name + QStringLiteral(" is also the shortcut of ") + seen.value(key) +
                                                  QStringLiteral(": neither fires!")});
      else seen.insert(key, name);
      if (globalHotKeys.contains(key))
        out.append({TConflictLine::clWarning, QStringLiteral(" Shortcut ") + key.toString(QKeySequence::NativeText) + QStringLiteral(" of ") +
                                                  name + QStringLiteral(" is also a global hot key!")});
    }
    out.append({TConflictLine::clInfo, QString()});
    out.append({TConflictLine::clInfo, QString()});
  }
  return out;
}
