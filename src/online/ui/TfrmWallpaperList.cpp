/*
 * Shows the text lists of one folder with the description of the selected list, and passes the
 * addresses of a double-clicked one to the callback the owner gave. The list file is read again
 * for each selection and each import, so no parsed content is kept between them.
 */
#include "online/ui/TfrmWallpaperList.h"

#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "online/Links.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "ui_frmWallpaperList.h"

#include <QFileInfo>

TfrmWallpaperList::TfrmWallpaperList(const QString& folder, std::function<void(const QStringList&)> append, QWidget* parent)
    : QWidget(parent, Qt::Window), FUi(std::make_unique<Ui::frmWallpaperList>()), FAppend(std::move(append)) {
  FUi->setupUi(this);
  FUi->FileList->SetMask(QStringLiteral("*.txt"));
  DirectoryExistMsg(folder);  // a missing list folder is told, the window still opens
  FUi->FileList->SetDirectory(folder);
  connect(FUi->FileList, &QListWidget::currentRowChanged, this, &TfrmWallpaperList::ShowDescription);
  connect(FUi->FileList, &QListWidget::itemDoubleClicked, this, [this] {
    if (ImportList(FUi->FileList->FileName())) ShowInfoBox(QStringLiteral("The images have been appended to your playlist."));
  });
  LoadFormState(this);
}

TfrmWallpaperList::~TfrmWallpaperList() { SaveFormState(this); }

void TfrmWallpaperList::ShowDescription() {
  const QString file = FUi->FileList->FileName();
  FUi->lblDescription->setText(file.isEmpty() ? QString() : ReadOnlineList(file).Description);
}

// False for an empty name, a missing file, a list without addresses or an empty callback, so the
// message after a double click appears only once FAppend has run.
bool TfrmWallpaperList::ImportList(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  const QStringList addresses = ReadOnlineList(file).Addresses;
  if (addresses.isEmpty() || !FAppend) return false;
  FAppend(addresses);
  return true;
}
