// Any bytes as a shared translation file: applying it to a window must neither crash nor
// hang, a label never takes markup from it, and the designed language brings every text back.

#include "common/ccAppData.h"
#include "i18n/ui/TTranslator.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdint>

namespace {
// One window, built once and reused for every input, so each run has to leave it as it found it.
// The object names below are what a file's keys have to match, such as lblText.Caption under
// [frmFuzz].
struct TFixture {
  QTemporaryDir Dir;
  QWidget Window;
  QLabel* Label = nullptr;
  QPushButton* Button = nullptr;
  QLineEdit* Edit = nullptr;
  QTabWidget* Tabs = nullptr;
  TTranslator* Translator = nullptr;
  QString Designed;

  TFixture() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    Window.setObjectName(QStringLiteral("frmFuzz"));
    Window.setWindowTitle(QStringLiteral("Fuzz"));
    auto* layout = new QVBoxLayout(&Window);
    Label = new QLabel(QStringLiteral("Label"));
    Label->setObjectName(QStringLiteral("lblText"));
    // With AutoText Qt draws a text that looks like markup as rich text, so the format check after
    // loading has something to catch.
    Label->setTextFormat(Qt::AutoText);
    Button = new QPushButton(QStringLiteral("&Button"));
    Button->setObjectName(QStringLiteral("btnOK"));
    Button->setToolTip(QStringLiteral("Hint"));
    Edit = new QLineEdit;
    Edit->setObjectName(QStringLiteral("edtName"));
    Edit->setPlaceholderText(QStringLiteral("Name"));
    Tabs = new QTabWidget;
    Tabs->setObjectName(QStringLiteral("pgcPages"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));
    Tabs->addTab(page, QStringLiteral("General"));
    auto* action = new QAction(QStringLiteral("&Next"), &Window);
    action->setObjectName(QStringLiteral("actNext"));
    Window.addAction(action);
    for (QWidget* w : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Button), static_cast<QWidget*>(Edit), static_cast<QWidget*>(Tabs)})
      layout->addWidget(w);
    Translator = new TTranslator;
    Translator->RemembersChoice = false;
    // Taken once every part has its text and before a file is loaded; each run is compared with
    // it.
    Designed = Texts();
  }
  QString Texts() const {
    return QStringList{Window.windowTitle(), Label->text(), Button->text(), Button->toolTip(), Edit->placeholderText(), Tabs->tabText(0)}.join(
        QLatin1Char('|'));
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "fuzz_translation";
  static char* argv[] = {name, nullptr};
  // Must come before the application is made, which is when Qt picks its platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // Made after the application, as widgets cannot exist without one, and never deleted.
  static TFixture* f = new TFixture;
  const QString path = f->Dir.filePath(QStringLiteral("fuzz.ini"));
  {
    // The block closes the file, so its bytes are on disk before the translator reads them.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  // Any content must load, even an empty file; a refusal counts as a failure.
  if (!f->Translator->LoadTranslation(path)) __builtin_trap();
  // A label still saying "Label" may keep AutoText; any other text came from the file.
  if (f->Label->text() != QLatin1String("Label") && f->Label->textFormat() != Qt::PlainText) __builtin_trap();
  // An empty path selects the designed language, which also resets the shared window for the next
  // input.
  f->Translator->LoadTranslation(QString());
  if (f->Texts() != f->Designed) __builtin_trap();
  return 0;
}
