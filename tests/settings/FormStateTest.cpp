/*
 * Checks that windows, panels and their controls are written to the settings file and come back
 * from it, and that stored geometry ends up on a screen. The round trips fill one form, save it,
 * and load a second form of the same object name, because that name selects the section and each
 * control's name selects the key. Other tests write the file by hand first, to cover odd letter
 * case, older layouts and extreme numbers. The settings file, its cache and the start-up flag are
 * shared by the whole process, so the fixture resets them before each of its tests. KeptOnScreen
 * is tested without a file or a window, on plain rectangles.
 */
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccFolders.h"
#include "common/ccMessages.h"
#include "common/ui/cuEdits.h"
#include "common/ui/cuFileList.h"
#include "common/ui/cuHolders.h"
#include "common/ui/cuSpinEdits.h"
#include "common/ui/cuWindowHelpers.h"
#include "settings/HotKeyCode.h"
#include "settings/ui/ZenloIniFileEx.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with one control of every kind the store knows, named as a designer would.
struct TKitchenSink {
  QMainWindow form;
  QAction* act;
  QAction* mnuItem;
  QCheckBox* chk;
  QRadioButton* radA;
  QRadioButton* radB;
  TZenloPathEdit* path;
  QComboBox* cmb;
  QLineEdit* edt;
  TZenloLabelEdit* led;
  QSpinBox* spn;
  TZenloSpinEdit* zspn;
  TZenloSpinEditD* dspn;
  TZenloSpinEditSplit* split;
  QTabWidget* pages;
  QStackedWidget* stack;
  QKeySequenceEdit* hot;
  QButtonGroup* group;
  QSlider* trk;
  TColorSwatch* shape;
  TColorDialogHolder* colorDlg;
  QSplitter* splitter;
  TZenloFileList* files;
  TFloatSpinEdit* flt;
  QDoubleSpinBox* dbl;
  QScrollBar* scroll;
  TFileDialogHolder* openDlg;
  TFontDialogHolder* fontDlg;
  TZenloFolderView* folders;

  // Builds the form with its designed values. The folder fills the file list, so two sinks that
  // are to be compared need the same one.
  explicit TKitchenSink(const QString& folder) {
    form.setObjectName(QStringLiteral("frmSink"));
    auto* central = new QWidget(&form);
    central->setObjectName(QStringLiteral("centralwidget"));
    form.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    // Names a control and puts it into the layout, which also makes the central widget its parent.
    // It returns the concrete type, so the result can go straight into a member.
    auto add = [&](auto* w, const char* name) {
      w->setObjectName(QString::fromLatin1(name));
      layout->addWidget(w);
      return w;
    };
    act = new QAction(QStringLiteral("Stay on top"), &form);
    act->setObjectName(QStringLiteral("actStayOnTop"));
    act->setCheckable(true);
    auto* menu = form.menuBar()->addMenu(QStringLiteral("View"));
    menu->setObjectName(QStringLiteral("mnuView"));
    mnuItem = menu->addAction(QStringLiteral("Simple"));
    mnuItem->setObjectName(QStringLiteral("mnuGUISimple"));
    mnuItem->setCheckable(true);
    menu->addSeparator();
    chk = add(new QCheckBox(QStringLiteral("check")), "chkBox");
    // Three states are needed for the round trip to cover the partial one as well.
    chk->setTristate(true);
    radA = add(new QRadioButton(QStringLiteral("a")), "radA");
    radB = add(new QRadioButton(QStringLiteral("b")), "radB");
    // A designed choice that the round trip must be seen to undo: loading has to check radB and
    // thereby clear this one.
    radA->setChecked(true);
    path = add(new TZenloPathEdit, "edtFolder");
    cmb = add(new QComboBox, "cmbChoice");
    cmb->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    edt = add(new QLineEdit, "edtName");
    led = add(new TZenloLabelEdit, "ledHost");
    spn = add(new QSpinBox, "spnPlain");
    spn->setRange(0, 1000);
    zspn = add(new TZenloSpinEdit, "spnZenlo");
    zspn->setRange(0, 50);
    dspn = add(new TZenloSpinEditD, "spnDelayed");
    dspn->setRange(0, 50);
    split = add(new TZenloSpinEditSplit, "spnSplit");
    split->SpinEdit()->setRange(0, 99);
    pages = add(new QTabWidget, "pgPages");
    for (int i = 0; i < 3; ++i) {
      auto* page = new QWidget;
      page->setObjectName(QStringLiteral("tab%1").arg(i));
      pages->addTab(page, QString::number(i));
    }
    // Sits on the last page, so the test shows that controls inside tab pages are reached and not
    // just the tab index.
    auto* nested = new QCheckBox(QStringLiteral("on page 2"), pages->widget(2));
    nested->setObjectName(QStringLiteral("chkOnPage"));
    stack = add(new QStackedWidget, "stkPages");
    stack->addWidget(new QWidget);
    stack->addWidget(new QWidget);
    for (int i = 0; i < stack->count(); ++i) stack->widget(i)->setObjectName(QStringLiteral("stkPage%1").arg(i));
    hot = add(new QKeySequenceEdit, "hotNextWall");
    group = new QButtonGroup(&form);
    group->setObjectName(QStringLiteral("rgrpSpan"));
    for (int i = 0; i < 3; ++i) {
      auto* b = add(new QRadioButton(QString::number(i)), "x");
      // Replaces the shared "x" given above. Every button needs a name of its own, as names become
      // keys.
      b->setObjectName(QStringLiteral("radSpan%1").arg(i));
      // The group keeps these three apart from radA and radB. Radio buttons with the same parent
      // exclude each other unless they belong to a button group, so without it a choice here would
      // clear the choice there.
      group->addButton(b);
    }
    group->buttons()[0]->setChecked(true);
    trk = add(new QSlider(Qt::Horizontal), "trkPriority");
    trk->setRange(1, 3);
    shape = add(new TColorSwatch, "shpColor");
    // The dialog holders take no place in the layout; they belong to the form through their parent
    // alone and are still stored with it.
    colorDlg = new TColorDialogHolder(&form);
    colorDlg->setObjectName(QStringLiteral("ColorDlg"));
    splitter = add(new QSplitter, "Splitter1");
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("pnlLeft"));
    auto* right = new QPlainTextEdit;  // unsupported: ignored, and its own parts too
    right->setObjectName(QStringLiteral("memNotes"));
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setSizes({100, 200});
    files = add(new TZenloFileList, "FileList");
    files->SetDirectory(folder);
    flt = add(new TFloatSpinEdit, "fltFade");
    flt->SetMinValue(0);
    flt->SetMaxValue(10);
    flt->SetIncrement(0.5);
    dbl = add(new QDoubleSpinBox, "dblWeight");
    dbl->setRange(0, 5);
    scroll = add(new QScrollBar(Qt::Horizontal), "scrPos");
    scroll->setRange(0, 100);
    openDlg = new TFileDialogHolder(TFileDialogHolder::fdOpen, &form);
    openDlg->setObjectName(QStringLiteral("OpenDialog"));
    fontDlg = new TFontDialogHolder(&form);
    fontDlg->setObjectName(QStringLiteral("FontDialog"));
    // Differs in family and size from what the round trip stores, so a font that was not loaded
    // would show.
    fontDlg->Font = QFont(QStringLiteral("Tahoma"), 8);
    folders = add(new TZenloFolderView, "dirFolders");
    form.resize(640, 900);
  }
};

// Gives each test an empty settings file and no memory of the previous one. The recording boxes
// stand in for message boxes, which would otherwise wait for a user.
class FormStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    // Both steps are needed: deleting the file alone would leave the values cached from the
    // previous test.
    ForgetIniCache();
    QFile::remove(IniFilePath());
  }
  // The flag outlives the test that sets it; left on, it would keep later tests from saving.
  void TearDown() override { SetStartupInProgress(false); }
  TScopedRecordingBoxes boxes;
  TTestDir dir;
};
}  // namespace

TEST_F(FormStateTest, EverySupportedKindSavesAndLoadsBackIdentically) {
  dir.Write(QStringLiteral("pics/a.jpg"), "a");
  dir.Write(QStringLiteral("pics/b.jpg"), "b");
  QDir().mkpath(dir.Path(QStringLiteral("sub")));
  const QString pics = dir.Path(QStringLiteral("pics"));
  {
    // Each control is moved off its designed value, so that a value which fails to load cannot
    // pass by being the default.
    TKitchenSink s(pics);
    s.act->setChecked(true);
    s.mnuItem->setChecked(true);
    s.chk->setCheckState(Qt::PartiallyChecked);
    s.radB->setChecked(true);
    s.path->SetPath(dir.Path(QStringLiteral("sub")));
    s.cmb->setCurrentIndex(2);
    s.edt->setText(QStringLiteral("Ünïcode name"));
    s.led->setText(QStringLiteral("smtp.example.org"));
    s.spn->setValue(777);
    s.zspn->setValue(33);
    s.dspn->setValue(44);
    s.split->SetValue(55);
    s.pages->setCurrentIndex(2);
    s.pages->widget(2)->findChild<QCheckBox*>(QStringLiteral("chkOnPage"))->setChecked(true);
    s.stack->setCurrentIndex(1);
    s.hot->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    s.group->buttons()[2]->setChecked(true);
    s.trk->setValue(3);
    s.shape->SetBrushColor(0x00123456);
    s.colorDlg->Color = clRed;
    // Shown before the splitter is set, because a splitter settles its sizes when the window is
    // laid out.
    s.form.show();
    s.splitter->setSizes({150, 150});
    // Read back instead of assuming 150: the splitter shares out the width it really has, and this
    // is the number that gets saved.
    const int splitAt = s.splitter->sizes()[0];
    s.files->SelectItem(QStringLiteral("b.jpg"));
    s.flt->SetValue(7.5);
    s.dbl->setValue(2.25);
    s.scroll->setValue(64);
    s.openDlg->FileName = dir.Path(QStringLiteral("sub/chosen.jpg"));
    s.fontDlg->Font = QFont(QStringLiteral("DejaVu Serif"), 13);
    s.folders->SetCurrentFolder(pics);
    SaveFormState(&s.form);
    EXPECT_TRUE(boxes->Shown().isEmpty());

    // A second form with the same names and the designed values; whatever it shows after loading
    // can only have come through the store.
    TKitchenSink t(dir.Path(QStringLiteral("pics")));
    t.form.show();
    LoadFormState(&t.form);
    EXPECT_TRUE(t.act->isChecked());
    EXPECT_TRUE(t.mnuItem->isChecked());
    EXPECT_EQ(t.chk->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(t.radB->isChecked());
    EXPECT_FALSE(t.radA->isChecked());
    // The path box adds the trailing delimiter, so "sub" comes back as "sub/".
    EXPECT_EQ(t.path->Path(), dir.Path(QStringLiteral("sub/")));
    EXPECT_EQ(t.cmb->currentIndex(), 2);
    EXPECT_EQ(t.edt->text(), QStringLiteral("Ünïcode name"));
    EXPECT_EQ(t.led->text(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(t.spn->value(), 777);
    EXPECT_EQ(t.zspn->value(), 33);
    EXPECT_EQ(t.dspn->value(), 44);
    // Loading must not leave the delay running, or the box would report a change that no user
    // made.
    EXPECT_FALSE(t.dspn->TimerActive());
    EXPECT_EQ(t.split->Value(), 55);
    EXPECT_EQ(t.pages->currentIndex(), 2);
    EXPECT_TRUE(t.pages->widget(2)->findChild<QCheckBox*>(QStringLiteral("chkOnPage"))->isChecked());
    EXPECT_EQ(t.stack->currentIndex(), 1);
    EXPECT_EQ(t.hot->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    EXPECT_TRUE(t.group->buttons()[2]->isChecked());
    EXPECT_EQ(t.trk->value(), 3);
    EXPECT_EQ(t.shape->BrushColor(), TColor(0x00123456));
    EXPECT_EQ(t.colorDlg->Color, clRed);
    // Compared with the size measured on the first form, which was shown at the same width.
    EXPECT_EQ(t.splitter->sizes()[0], splitAt);
    EXPECT_EQ(t.files->SelectedItem(), QStringLiteral("b.jpg"));
    EXPECT_EQ(t.flt->Value(), 7.5);
    EXPECT_EQ(t.dbl->value(), 2.25);
    EXPECT_EQ(t.scroll->value(), 64);
    // The file dialog gets back the folder and not the file: ".../sub/chosen.jpg" becomes the
    // initial folder ".../sub".
    EXPECT_EQ(t.openDlg->InitialDir, dir.Path(QStringLiteral("sub")));
    EXPECT_EQ(t.fontDlg->Font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(t.fontDlg->Font.pointSize(), 13);
    // Compared as QDir, so that a trailing slash on either side makes no difference.
    EXPECT_EQ(QDir(t.folders->CurrentFolder()), QDir(pics));
  }
  TZenloIniFile ini(QStringLiteral("frmSink"));
  // The key combination is stored as one number: 32768 for Alt, 16384 for Ctrl and 78 for the
  // letter N make 49230.
  EXPECT_EQ(ini.Read(QStringLiteral("hotNextWall"), 0), 49230);
  // The file has its own numbering: the partial state is 2 here, while Qt::PartiallyChecked is 1.
  // Writing Qt's number unchanged would break files already stored.
  EXPECT_EQ(ini.Read(QStringLiteral("chkBox"), 0), 2);
  // A button group is stored as the index of its checked button, the third here. The default of -1
  // tells a missing key from index 0.
  EXPECT_EQ(ini.Read(QStringLiteral("rgrpSpan"), -1), 2);
  // Colours are stored as text: a dollar sign and eight hexadecimal digits.
  EXPECT_EQ(ini.Read(QStringLiteral("shpColor"), QString()), QStringLiteral("$00123456"));
  // Parts of compound controls and unsupported widgets store nothing.
  for (const QString& key : ini.ReadSection(QStringLiteral("frmSink")))
    EXPECT_FALSE(key.startsWith(QLatin1String("qt_")) || key == QLatin1String("memNotes")) << key.toStdString();
}

TEST_F(FormStateTest, NoSettingsFileKeepsDesignedValuesAndCentres) {
  TKitchenSink s(dir.Path());
  s.spn->setValue(5);
  s.form.resize(400, 300);
  LoadFormState(&s.form);
  EXPECT_EQ(s.spn->value(), 5);
  EXPECT_TRUE(s.radA->isChecked());
  const QRect screen = s.form.screen()->geometry();
  // The window is centred with its own size: on a screen of 1024 by 768 this is (312, 234).
  EXPECT_EQ(s.form.pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));
  EXPECT_EQ(s.form.size(), QSize(400, 300));
  // Loading only reads; it must not leave a file behind.
  EXPECT_FALSE(QFileInfo::exists(IniFilePath()));
}

TEST_F(FormStateTest, HandEditedValuesInOtherLetterCaseLoad) {
  // Opening a file for writing does not create its folder, so the folder must exist first.
  ForceDirectories(ConfigFolder());
  QFile f(IniFilePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[FRMSINK]\nSPNPLAIN=12\nchkbox=abc\nCMBCHOICE=1\nTop=10\nleft=20\nWIDTH=500\nheight=400\n");
  // Closed before the form loads, so that the whole text has reached the disk.
  f.close();
  TKitchenSink s(dir.Path());
  // Checked beforehand, so that the unchecked state below must come from the file.
  s.chk->setChecked(true);
  LoadFormState(&s.form);
  EXPECT_EQ(s.spn->value(), 12);
  EXPECT_EQ(s.chk->checkState(), Qt::Unchecked);  // "abc" reads as unchecked
  EXPECT_EQ(s.cmb->currentIndex(), 1);
  // QPoint takes x first, so left=20 and Top=10 give (20, 10).
  EXPECT_EQ(s.form.pos(), QPoint(20, 10));
  EXPECT_EQ(s.form.size(), QSize(500, 400));
}

TEST_F(FormStateTest, MaximisedSavesNormalBoundsAndDialogsIgnoreStoredSize) {
  QMainWindow win;
  win.setObjectName(QStringLiteral("frmMax"));
  win.setGeometry(50, 60, 300, 200);
  win.show();
  // Read back after showing, since the platform may have moved or resized the window.
  const QRect normal = win.geometry();
  win.showMaximized();
  SaveFormState(&win, true);
  TZenloIniFile ini(QStringLiteral("frmMax"));
  // A maximised window is written as a normal one, with state 0 and the bounds it had before.
  // Storing the maximised size would lose the size to go back to.
  EXPECT_EQ(ini.Read(QStringLiteral("WindowState"), -1), 0);
  EXPECT_EQ(ini.Read(QStringLiteral("Width"), 0), normal.width());
  EXPECT_EQ(ini.Read(QStringLiteral("Height"), 0), normal.height());

  // A fixed-size dialog ignores a stored size; one whose size may change gets it back.
  for (const bool fixed : {true, false}) {
    const QString name = fixed ? QStringLiteral("dlgFixed") : QStringLiteral("dlgSizable");
    TZenloIniFile(name).Write(QStringLiteral("Width"), 640);
    TZenloIniFile(name).Write(QStringLiteral("Height"), 480);
    QDialog dialog;
    dialog.setObjectName(name);
    // A fixed size sets minimum and maximum alike, which is what tells this dialog from the one
    // that is merely resized.
    if (fixed) dialog.setFixedSize(320, 240);
    else dialog.resize(320, 240);
    LoadFormState(&dialog);
    EXPECT_EQ(dialog.size(), fixed ? QSize(320, 240) : QSize(640, 480)) << name.toStdString();
  }
}

TEST_F(FormStateTest, PositionGoesToTheWindowsSectionFontAndStateAsStored) {
  QMainWindow win;
  win.setObjectName(QStringLiteral("frmKorvex"));
  win.setGeometry(70, 80, 300, 200);
  QFont font(QStringLiteral("DejaVu Serif"), 11);
  win.setFont(font);
  QPalette palette = win.palette();
  palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
  win.setPalette(palette);
  // Two sections are in play: the position goes under the window's object name, the font under the
  // section given here.
  TZenloIniFileEx(QStringLiteral("Main Form")).SaveForm(&win, true);
  TZenloIniFile window(QStringLiteral("frmKorvex")), own(QStringLiteral("Main Form"));
  EXPECT_EQ(window.Read(QStringLiteral("Left"), -1), 70);
  EXPECT_EQ(window.Read(QStringLiteral("Top"), -1), 80);
  // The position must not turn up in the named section too, or there would be two places to
  // disagree.
  EXPECT_FALSE(own.ValueExists(QStringLiteral("Left")));
  EXPECT_TRUE(own.ValueExists(QStringLiteral("FormFontName")));

  window.Write(QStringLiteral("WindowState"), 2);  // as an older file may hold it
  QMainWindow back;
  back.setObjectName(QStringLiteral("frmKorvex"));
  TZenloIniFileEx(QStringLiteral("Main Form")).LoadForm(&back, true);
  // The window is not shown, so its geometry still gives the stored normal bounds although the
  // maximised state is set as well.
  EXPECT_EQ(back.geometry(), QRect(70, 80, 300, 200));
  EXPECT_TRUE(back.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(back.font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(back.palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
}

// A panel (a form that is no window) lives in one window and shows its part in a page of
// another, as the power panel does in the settings window: its values keep its own section.
struct TDockedPanel {
  QMainWindow host, shown;
  QWidget* page;
  QWidget* panel;
  QCheckBox* chkHost;
  QSpinBox* spnPanel;
  QCheckBox* chkDocked;
  QLineEdit* edtDocked;
  QCheckBox* chkShown;

  TDockedPanel() {
    host.setObjectName(QStringLiteral("frmHost"));
    shown.setObjectName(QStringLiteral("frmShown"));
    auto* central = new QWidget(&host);
    central->setObjectName(QStringLiteral("centralwidget"));
    host.setCentralWidget(central);
    chkHost = new QCheckBox(central);
    chkHost->setObjectName(QStringLiteral("chkHost"));
    auto* pages = new QTabWidget(&shown);
    pages->setObjectName(QStringLiteral("pgShown"));
    shown.setCentralWidget(pages);
    page = new QWidget;
    page->setObjectName(QStringLiteral("tabPanel"));
    pages->addTab(page, QStringLiteral("Panel"));
    chkShown = new QCheckBox(page);
    chkShown->setObjectName(QStringLiteral("chkShown"));
    // The page needs a layout of its own to receive the docked part.
    new QVBoxLayout(page);

    panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("frmPanel"));
    // The panel itself stays hidden in the host; what a user gets to see is its Container, once
    // docked.
    panel->hide();
    auto* layout = new QVBoxLayout(panel);
    spnPanel = new QSpinBox(panel);
    spnPanel->setObjectName(QStringLiteral("spnPanel"));
    spnPanel->setRange(0, 100);
    // A designed value unlike the 2 and the 7 used by the tests, so a value that did not load is
    // noticed.
    spnPanel->setValue(95);
    layout->addWidget(spnPanel);
    // The part that moves. spnPanel stays outside it, so one control remains in the host window
    // while two go to the other.
    auto* container = new QWidget(panel);
    container->setObjectName(QStringLiteral("Container"));
    layout->addWidget(container);
    chkDocked = new QCheckBox(container);
    chkDocked->setObjectName(QStringLiteral("chkDocked"));
    edtDocked = new QLineEdit(container);
    edtDocked->setObjectName(QStringLiteral("edtDocked"));
  }
  // Works once for each object: after docking, Container hangs below the page, and a second search
  // below the panel would not find it.
  void Dock() { DockFormPart(panel, panel->findChild<QWidget*>(QStringLiteral("Container")), page); }
};

TEST_F(FormStateTest, APanelKeepsItsOwnSectionWhereverItsControlsShow) {
  // Also the order in which the section is expected to list its keys, which follows the order in
  // which the panel's controls were made.
  const QStringList panelKeys = {QStringLiteral("spnPanel"), QStringLiteral("chkDocked"), QStringLiteral("edtDocked")};
  {
    TDockedPanel d;
    d.Dock();
    // window() climbs the parents, so this proves that the control now hangs in the other window
    // and that ownership can no longer be read from the parents alone.
    EXPECT_EQ(d.chkDocked->window(), &d.shown);
    d.spnPanel->setValue(2);
    d.chkDocked->setChecked(true);
    d.edtDocked->setText(QStringLiteral("docked"));
    // Each window saves while the part is shown in the other one; then the panel.
    SaveFormState(&d.host);
    SaveFormState(&d.shown);
    SaveFormState(d.panel);
    const QList<QObject*> hostOwns = TZenloIniFileEx::OwnedComponents(&d.host);
    // spnPanel still lies inside the host window and is left out all the same, because it belongs
    // to the panel.
    EXPECT_EQ(hostOwns, QList<QObject*>{d.chkHost});
    // A QTabWidget keeps its pages in a stacked widget of its own, so the tab widget is two
    // parents above the page. The docked controls on that page are not counted as the window's.
    EXPECT_EQ(TZenloIniFileEx::OwnedComponents(&d.shown), (QList<QObject*>{d.page->parentWidget()->parentWidget(), d.chkShown}));
    EXPECT_EQ(TZenloIniFileEx::OwnedComponents(d.panel), (QList<QObject*>{d.spnPanel, d.chkDocked, d.edtDocked}));
  }
  TZenloIniFile ini(QStringLiteral("frmPanel"));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("frmPanel")), panelKeys);
  EXPECT_EQ(ini.Read(QStringLiteral("spnPanel"), 0), 2);
  EXPECT_EQ(ini.Read(QStringLiteral("edtDocked"), QString()), QStringLiteral("docked"));
  // Neither window may hold a copy of a panel value; it could go stale and compete with the
  // panel's own.
  for (const char* window : {"frmHost", "frmShown"})
    for (const QString& key : ini.ReadSection(QString::fromLatin1(window)))
      EXPECT_FALSE(panelKeys.contains(key)) << window << "/" << key.toStdString();

  // Loaded while docked, from its own section.
  TDockedPanel back;
  // Docked before loading this time, so the panel must find its controls although they hang in
  // another window.
  back.Dock();
  LoadFormState(back.panel);
  EXPECT_EQ(back.spnPanel->value(), 2);
  EXPECT_TRUE(back.chkDocked->isChecked());
  EXPECT_EQ(back.edtDocked->text(), QStringLiteral("docked"));
}

TEST_F(FormStateTest, APanelsValuesFiledUnderItsWindowByEarlierVersionsStillLoad) {
  // Earlier versions filed a panel under the window it lived in; its own section, where it
  // has a value, wins.
  ForceDirectories(ConfigFolder());
  QFile f(IniFilePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Covers both cases: spnPanel and edtDocked exist under the window alone, while chkDocked is 0
  // there and 1 under the panel.
  f.write("[frmHost]\nchkHost=1\nspnPanel=7\nchkDocked=0\nedtDocked=old\n[frmPanel]\nchkDocked=1\n");
  f.close();
  {
    TDockedPanel d;
    LoadFormState(&d.host);
    LoadFormState(d.panel);  // before docking, as panels do
    d.Dock();
    EXPECT_TRUE(d.chkHost->isChecked());
    EXPECT_EQ(d.spnPanel->value(), 7);
    // The panel's own 1 beats the 0 filed under the window.
    EXPECT_TRUE(d.chkDocked->isChecked());
    EXPECT_EQ(d.edtDocked->text(), QStringLiteral("old"));
    d.edtDocked->setText(QStringLiteral("new"));
    // Saving moves the values into the panel's section. The host is saved after it, to show that
    // this does not touch the old entries.
    SaveFormState(d.panel);
    SaveFormState(&d.host);
  }
  TZenloIniFile ini(QStringLiteral("frmPanel"));
  // The 7 that was found under the window now stands in the panel's own section, although nobody
  // changed it.
  EXPECT_EQ(ini.Read(QStringLiteral("spnPanel"), 0), 7);
  EXPECT_EQ(ini.Read(QStringLiteral("edtDocked"), QString()), QStringLiteral("new"));
  // What was there stays as it was: only the panel's own section is written.
  EXPECT_EQ(TZenloIniFile(QStringLiteral("frmHost")).Read(QStringLiteral("edtDocked"), QString()), QStringLiteral("old"));
  // A panel is no window: no place or font of its own.
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Left")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("FormFontName")));
}

TEST_F(FormStateTest, AWindowsFontStoredBesideItsPositionByEarlierVersionsStillLoads) {
  ForceDirectories(ConfigFolder());
  QFile f(IniFilePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The font keys stand in the window's section, while the form is loaded with "Main Form". They
  // are found because that section has no font of its own.
  f.write("[frmKorvex]\nFormFont=\nFormFontName=DejaVu Serif\nFormFontSize=11\n");
  f.close();
  QMainWindow win;
  win.setObjectName(QStringLiteral("frmKorvex"));
  TZenloIniFileEx(QStringLiteral("Main Form")).LoadForm(&win, true);
  EXPECT_EQ(win.font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(win.font().pointSize(), 11);
}

// Stored places and sizes are anyone's numbers: a window comes back within the screen, and one
// that was mostly off it (a monitor since unplugged, a hand edit) comes back inside it.
TEST_F(FormStateTest, StoredPlacesAndSizesComeBackOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Each case is the stored text and the result. The one with limits of the int range adds Left
  // and Width beyond what an int holds, so the placing must cope with such sums. In the last one,
  // on a screen 800 wide, the right edge would be at 900: 100 of 300 are outside, and the window
  // stays.
  const struct {
    const char* Stored;
    QRect Expected;  // empty: anywhere wholly inside the screen
  } cases[] = {
      {"Left=100\nTop=80\nWidth=300\nHeight=200\n", QRect(100, 80, 300, 200)},
      {"Left=2500\nTop=-200\nWidth=300\nHeight=200\n", QRect()},
      {"Left=0\nTop=0\nWidth=100000\nHeight=100000\n", QRect()},
      {"Left=2147483647\nTop=-2147483648\nWidth=2147483647\nHeight=2147483647\n", QRect()},
      {"Left=-5000\nTop=5000\nWidth=300\nHeight=200\n", QRect()},
      // Less than half off the right edge: left where the user put it.
      {"Left=600\nTop=100\nWidth=300\nHeight=200\n", QRect(600, 100, 300, 200)},
  };
  for (const auto& c : cases) {
    // File and cache go together for each case; otherwise the numbers of the case before could be
    // read again.
    QFile::remove(IniFilePath());
    ForgetIniCache();
    ForceDirectories(ConfigFolder());
    QFile f(IniFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[frmPlaced]\n") + c.Stored);
    f.close();
    QMainWindow win;
    win.setObjectName(QStringLiteral("frmPlaced"));
    win.resize(300, 200);
    LoadFormState(&win, true);
    // An exact place where the stored one is acceptable, otherwise just the demand that the whole
    // window lies in the available area.
    if (!c.Expected.isEmpty()) EXPECT_EQ(win.geometry(), c.Expected) << c.Stored;
    else EXPECT_TRUE(area.contains(win.geometry())) << c.Stored << " gave " << win.geometry().x() << "," << win.geometry().y() << " "
                                                   << win.width() << "x" << win.height();
  }
}

// Two monitors side by side, the right one with a panel along its bottom.
TEST(KeptOnScreen, ComesBackToTheScreenItIsMostlyOnShrunkToFit) {
  // The areas touch at x = 1920 but differ in height, so the limit for the bottom edge depends on
  // the screen chosen.
  const QList<QRect> areas = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1366, 728)};
  // Least is the smallest size the window can take. On the right screen, a window of 800 by 600
  // can start no further than x = 1920 + 1366 - 800 = 2486 and y = 728 - 600 = 128. In the last
  // case the width of 800 is raised to the least 1400, wider than the 1366 there, so the window
  // starts at the left edge, 1920.
  const struct {
    QRect Frame, Expected;
    QSize Least;
  } cases[] = {
      {QRect(100, 100, 800, 600), QRect(100, 100, 800, 600), QSize()},        // on screen: untouched
      {QRect(1800, 100, 800, 600), QRect(1800, 100, 800, 600), QSize()},      // across both: the user's choice
      {QRect(1000, -300, 800, 600), QRect(1000, 0, 800, 600), QSize()},       // title bar above the desktop
      {QRect(-500, 200, 800, 600), QRect(0, 200, 800, 600), QSize()},         // left of the desktop
      {QRect(2000, 600, 800, 600), QRect(2000, 128, 800, 600), QSize()},      // mostly under the panel
      {QRect(2500, 100, 1366, 900), QRect(1920, 0, 1366, 728), QSize()},      // too tall for its screen
      {QRect(5000, 3000, 800, 600), QRect(2486, 128, 800, 600), QSize()},     // an unplugged monitor: the nearest
      {QRect(0, 0, 100000, 100000), QRect(0, 0, 1920, 1080), QSize()},
      // One that cannot be made as small as its screen shows its top left there.
      {QRect(2500, 100, 1366, 900), QRect(1920, 0, 1366, 800), QSize(1000, 800)},
      {QRect(5000, 3000, 800, 600), QRect(1920, 128, 1400, 600), QSize(1400, 100)},
  };
  for (const auto& c : cases) {
    const QRect kept = KeptOnScreen(c.Frame, areas, c.Least);
    EXPECT_EQ(kept, c.Expected) << c.Frame.x() << "," << c.Frame.y() << " gave " << kept.x() << "," << kept.y() << " " << kept.width() << "x"
                                << kept.height();
  }
  // With no areas there is nothing to fit into, and the frame comes back unchanged.
  EXPECT_EQ(KeptOnScreen(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10));
}

TEST_F(FormStateTest, AnUnnamedControlOnATabPageOrInAScrollAreaIsAnError) {
  // addTab and setWidget both hang the page inside a widget that belongs to Qt. The search for
  // controls has to pass through those inner widgets, or the nameless box would be missed
  // silently.
  for (bool scroll : {false, true}) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmPages"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));
    new QCheckBox(page);  // its name forgotten
    if (scroll) {
      auto* area = new QScrollArea(&form);
      area->setObjectName(QStringLiteral("scrArea"));
      area->setWidget(page);
    } else {
      auto* pages = new QTabWidget(&form);
      pages->setObjectName(QStringLiteral("pgcMain"));
      pages->addTab(page, QStringLiteral("General"));
    }
    EXPECT_THROW(TZenloIniFileEx(QStringLiteral("frmPages")).SaveForm(&form, false), EKorvexError) << scroll;
  }
}

TEST_F(FormStateTest, NamelessAndUnsupportedControlsAreRefused) {
  QWidget form;
  form.setObjectName(QStringLiteral("frmBad"));
  auto* unnamed = new QLineEdit(&form);
  // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
  try {
    TZenloIniFileEx(QStringLiteral("frmBad")).SaveForm(&form, false);
    FAIL() << "an unnamed control was saved";
  } catch (const EKorvexError& e) {
    // With no name to give, the message leads to the control by its class and its parent.
    EXPECT_EQ(e.Message(), QStringLiteral("TZenloIniFileEx. The control has no name! Class: QLineEdit. Parent: frmBad"));
  }
  // Handing a nameless control over directly is a caller's mistake and raises an assertion, not
  // the error that saving a whole form gives.
  EXPECT_THROW(TZenloIniFileEx(QStringLiteral("frmBad")).Read(unnamed), EAssertionFailed);
  unnamed->setObjectName(QStringLiteral("edtNamed"));
  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName(QStringLiteral("memText"));
  try {
    // Asked for directly, an unsupported control is an error; met while saving a whole form, it is
    // passed over.
    TZenloIniFileEx(QStringLiteral("frmBad")).Write(memo);
    FAIL();
  } catch (const EKorvexError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unsupported control: QPlainTextEdit, memText"));
  }
  // A toggle switch is stored only when asked for directly.
  auto* toggle = new TZenloToggleSwitch(&form);
  toggle->setObjectName(QStringLiteral("tglDark"));
  // Not being listed among the form's components is what keeps the switch out of a normal save.
  EXPECT_FALSE(TZenloIniFileEx::OwnedComponents(&form).contains(toggle));
  toggle->setChecked(true);
  TZenloIniFileEx ini(QStringLiteral("frmBad"));
  ini.Write(toggle);
  EXPECT_TRUE(ini.Read(QStringLiteral("tglDark"), false));
}

TEST_F(FormStateTest, NothingIsSavedDuringStartUpButLoadingWorks) {
  // Stored before the flag goes up, so there is a value to load and one that could be overwritten.
  TZenloIniFile(QStringLiteral("frmSink")).Write(QStringLiteral("spnPlain"), 321);
  TKitchenSink s(dir.Path());
  SetStartupInProgress(true);
  LoadFormState(&s.form);
  EXPECT_EQ(s.spn->value(), 321);
  s.spn->setValue(5);
  SaveFormState(&s.form);
  // Still 321 and not 5: the save during start-up left the file alone, without raising an error.
  EXPECT_EQ(TZenloIniFile(QStringLiteral("frmSink")).Read(QStringLiteral("spnPlain"), 0), 321);
}

TEST_F(FormStateTest, DialogFileNamesKeepToLatin1) {
  TKitchenSink s(dir.Path());
  s.openDlg->FileName = QStringLiteral("/pics/café_日本.jpg");
  TZenloIniFileEx ini(QStringLiteral("frmSink"));
  ini.Write(s.openDlg);
  // The é exists in Latin-1 and stays. The two Japanese characters do not and become one
  // underscore each, which with the underscore already there makes three.
  EXPECT_EQ(ini.Read(QStringLiteral("OpenDialog"), QString()), QStringLiteral("/pics/café___.jpg"));
  s.openDlg->FileName.clear();
  // Removes the entry written above, so that a key found afterwards could only come from the empty
  // name.
  ini.DeleteKey(QStringLiteral("frmSink"), QStringLiteral("OpenDialog"));
  ini.Write(s.openDlg);
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("OpenDialog")));
}

TEST_F(FormStateTest, WindowsAreCheckedAgainstTheKeyTable) {
  // The countdown window's controls as designed.
  QWidget form;
  form.setObjectName(QStringLiteral("frmTimer"));
  // Makes one number box as a designer would. The range goes in before the value, so the value is
  // set under the limits meant for it.
  auto spin = [&](const char* name, int min, int max, int value) {
    auto* s = new TZenloSpinEdit(&form);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(value);
    return s;
  };
  spin("spnHours", 0, 999, 0);
  spin("spnMin", 0, 60, 0);
  auto* sec = spin("spnSec", 0, 60, 59);
  for (const char* name : {"actStartTimer", "actStopTimer", "actCountDwnSett"}) {
    auto* a = new QAction(&form);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
  }
  EXPECT_EQ(CheckFormAgainstSettingsKeys(&form), QStringList());
  // 58 also fits the narrower range set next, so value and range are each wrong through their own
  // change and give two separate problems, the value first.
  sec->setValue(58);
  sec->setRange(0, 59);
  const QStringList problems = CheckFormAgainstSettingsKeys(&form);
  ASSERT_EQ(problems.size(), 2);
  EXPECT_EQ(problems[0], QStringLiteral("frmTimer/spnSec: designed value 58, expected 59"));
  EXPECT_EQ(problems[1], QStringLiteral("frmTimer/spnSec: range 0-59, expected 0-60"));
  // Deleting an action detaches it from its parent, so the form no longer has a control for a key
  // that the table expects.
  delete form.findChild<QAction*>(QStringLiteral("actStopTimer"));
  EXPECT_TRUE(CheckFormAgainstSettingsKeys(&form).contains(QStringLiteral("frmTimer/actStopTimer: no control of that name")));
}
