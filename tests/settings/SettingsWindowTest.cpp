// The settings windows, clicked and typed as a user would; hot keys on a real X server.
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include "common/ccAppData.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuEdits.h"
#include "library/KxWallpaperList.h"
#include "platform/HotKeys.h"
#include "platform/ProcessPriority.h"
#include "settings/ZenloIniFile.h"
#include "settings/ui/TfrmSettings.h"
#include "settings/ui/TfrmSettingsPlst.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequenceEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// N and P belong to the five keys the window holds by default. K does not, so finding it taken
// shows that a stored setting was used.
constexpr QKeyCombination kCtrlAltN(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N);
constexpr QKeyCombination kCtrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);
constexpr QKeyCombination kCtrlAltP(Qt::ControlModifier | Qt::AltModifier, Qt::Key_P);

// No display of any kind while it lives.
class TNoX11 {
public:
  // Both values are saved in the initialisers, before the body unsets them. The object must exist
  // before the code that looks for a display runs, and must outlive it.
  TNoX11() : FDisplay(qgetenv("DISPLAY")), FWayland(qgetenv("WAYLAND_DISPLAY")) {
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
  }
  ~TNoX11() {
    // An empty value stands for "was not set", because qgetenv returns an empty array in both
    // cases. A variable that was unset before therefore stays unset.
    if (!FDisplay.isEmpty()) qputenv("DISPLAY", FDisplay);
    if (!FWayland.isEmpty()) qputenv("WAYLAND_DISPLAY", FWayland);
  }

private:
  QByteArray FDisplay, FWayland;
};

// A private settings folder, an application log to read and boxes that are recorded.
class SettingsWindow : public ::testing::Test {
protected:
  // Runs before each test on a fresh fixture, so folder, log and recorded boxes start empty. The
  // config folder is redirected before any window exists, so stored settings are read from and
  // written to the test folder. The windows are never handed Log, yet their messages reach it, so
  // it too must exist before they do.
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    Log = std::make_unique<TRichLog>();
    Log->Verbosity = lvVerbose;
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

  // Writes through the same ini class the program uses, with the form's name as the section. Call
  // it before the window's Initialize, or the value comes too late to be picked up.
  void Store(const char* section, const char* key, const QString& value) {
    TZenloIniFile ini(QString::fromLatin1(section));
    ini.Write(QString::fromLatin1(key), value);
  }

  // Searches the whole widget tree by object name and by type, so a renamed control or a changed
  // class both count as missing. The failure is only recorded and null is still returned. Callers
  // use the result directly, so the name and type must match the form.
  template <typename T>
  static T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // Declared first and so destroyed last: the folder outlives the log and the box recorder.
  TTestDir Dir;
  std::unique_ptr<TRichLog> Log;
  TScopedRecordingBoxes Boxes;
};

TEST_F(SettingsWindow, BothWindowsAreTheStoredSettingsWithTheirDefaults) {
  TfrmSettings settings;
  TfrmSettingsPlst playlist;
  for (QWidget* w : {static_cast<QWidget*>(&settings), static_cast<QWidget*>(&playlist)}) {
    // Runs before Initialize, on the windows as constructed. An empty list means no mismatch, and
    // otherwise each problem is printed on its own line.
    const QStringList problems = CheckFormAgainstSettingsKeys(w);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  }
  // Nothing has been stored in the fresh folder, so everything checked below is a default.
  settings.Initialize();
  EXPECT_EQ(Child<QTabWidget>(&settings, "pgSettings")->currentWidget(), settings.PlaylistPage());
  EXPECT_EQ(settings.StartBehaviour(), sbStartCountdown);
  EXPECT_TRUE(settings.MinimizeToTray());
  EXPECT_FALSE(settings.CloseToTray());
  EXPECT_EQ(settings.CategoriesFolder(), WithTrailingSlash(MyPicturesFolder()) + QStringLiteral("Korvex categories/"));
  EXPECT_EQ(settings.InternalPath(), DataFolder());
}

// Two independent hot key objects share one private X server. Keys is lent to the window under
// test and Other plays a second program. X lets only one client grab a key combination, so
// whatever Keys holds is refused to Other.
class SettingsHotKeys : public SettingsWindow {
protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    Xvfb = std::make_unique<TXvfb>(QSize(320, 240));
    // A fatal failure here skips the test body, so no test runs its key checks without a server.
    ASSERT_TRUE(Xvfb->Started());
    Keys = CreateHotKeys(Xvfb->Display());
    Other = CreateHotKeys(Xvfb->Display());
    ASSERT_TRUE(Keys->NotAvailable().isEmpty());
  }
  // Whether another program could take the key now.
  bool Free(QKeyCombination key) {
    // Register returns an empty text on success and a reason on failure. The trial grab is
    // released straight away, so asking does not change the answer to the next question. Id 99
    // must not be used by a test for a key that Other is meant to keep.
    const bool free = Other->Register(99, key).isEmpty();
    Other->Unregister(99);
    return free;
  }
  // Hot keys and actions are handed over before Initialize, which takes the keys. The window
  // borrows all four pointers from the fixture, whose members outlive a window that is local to
  // the test body.
  std::unique_ptr<TfrmSettings> Open() {
    auto w = std::make_unique<TfrmSettings>();
    w->SetHotKeys(Keys.get(), &Next, &Icons, &TaskBar);
    w->Initialize();
    return w;
  }

  // Must stay above Keys and Other: members are destroyed in reverse order, so both let go of
  // their keys while the server is still running.
  std::unique_ptr<TXvfb> Xvfb;
  std::unique_ptr<THotKeys> Keys, Other;
  QAction Next, Icons, TaskBar;
};

TEST_F(SettingsHotKeys, TheFiveDefaultKeysAreHeldAndFollowTheirCheckBoxes) {
  auto settings = Open();
  for (QKeyCombination k : {kCtrlAltN, kCtrlAltP, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_I),
                            QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T),
                            QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R)})
    EXPECT_FALSE(Free(k)) << QKeySequence(k).toString().toStdString();
  // A key is set on the matching action as well as grabbed globally, so the menu can show it and
  // it works inside the program's own window.
  EXPECT_EQ(Next.shortcut(), QKeySequence(kCtrlAltN));
  EXPECT_EQ(TaskBar.shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+T")));

  // Unchecking gives the key back at once; checking takes it again.
  Child<QCheckBox>(settings.get(), "chkHotNextW")->click();
  EXPECT_TRUE(Free(kCtrlAltN));
  Child<QCheckBox>(settings.get(), "chkHotNextW")->click();
  EXPECT_FALSE(Free(kCtrlAltN));

  // Entering a shortcut box switches it off, so a half-typed key never goes live.
  auto* box = Child<QKeySequenceEdit>(settings.get(), "hotPanic");
  // The window is never shown and cannot get real focus, so the event is sent by hand. sendEvent
  // delivers it before returning, so the effect can be checked on the next line.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(box, &focus);
  EXPECT_FALSE(Child<QCheckBox>(settings.get(), "chkHotPanic")->isChecked());
  EXPECT_TRUE(Free(kCtrlAltP));

  settings.reset();  // the program ends: every key goes back
  EXPECT_TRUE(Free(kCtrlAltN));
  EXPECT_TRUE(Free(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R)));
}

TEST_F(SettingsHotKeys, StoredKeysAndAnEmptyBoxAfterARestart) {
  // 49227 is 49152 + 75, or 0xC000 + 0x4B. The low byte 75 is the code of the letter K, and the
  // two high bits together carry Ctrl and Alt.
  Store("frmSettings", "hotNextWall", QStringLiteral("49227"));  // Ctrl+Alt+K
  // Zero means no key, which is different from an absent entry: without an entry the default
  // Ctrl+Alt+P would be taken.
  Store("frmSettings", "hotPanic", QStringLiteral("0"));
  auto settings = Open();
  EXPECT_FALSE(Free(kCtrlAltK));
  EXPECT_TRUE(Free(kCtrlAltN)) << "the old key is not held";
  EXPECT_EQ(Next.shortcut(), QKeySequence(kCtrlAltK));
  EXPECT_FALSE(Child<QCheckBox>(settings.get(), "chkHotPanic")->isChecked()) << "an empty box switches its key off";
  EXPECT_TRUE(Free(kCtrlAltP));
  // HotKeys() reports keys in the stored number format, so the values come back exactly as they
  // were written.
  EXPECT_EQ(settings->HotKeys().NextWall, 49227);
  EXPECT_EQ(settings->HotKeys().Panic, 0);
}

TEST_F(SettingsHotKeys, AKeyAnotherProgramHoldsIsReportedAndTheRestWork) {
  // The rival grab has to come before Open, since the window tries to take its keys during
  // Initialize. Id 7 differs from the 99 used by Free, so probing other keys does not release this
  // one.
  ASSERT_TRUE(Other->Register(7, kCtrlAltP).isEmpty());
  auto settings = Open();
  EXPECT_TRUE(Log->PlainText().contains(QStringLiteral("Cannot register global shortcut for for \"Panic\""))) << Log->PlainText().toStdString();
  EXPECT_TRUE(Child<QCheckBox>(settings.get(), "chkHotPanic")->isChecked()) << "the box stays as the user left it";
  EXPECT_FALSE(Free(kCtrlAltN));
}

TEST_F(SettingsWindow, WithoutHotKeysTheBoxesSayWhy) {
  // Must come before CreateHotKeys, which gets no display name here and so depends on the
  // environment.
  TNoX11 noDisplay;
  auto keys = CreateHotKeys();
  TfrmSettings settings;
  QAction next;
  // The last two actions may be null; their keys then have no action to put a shortcut on.
  settings.SetHotKeys(keys.get(), &next, nullptr, nullptr);
  settings.Initialize();
  EXPECT_FALSE(Child<QCheckBox>(&settings, "chkHotNextW")->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(&settings, "chkHotNextW")->toolTip().contains(QStringLiteral("not available")));
  EXPECT_EQ(next.shortcut(), QKeySequence(kCtrlAltN)) << "still a shortcut inside our window";
  // One message covers all the keys, rather than one for each box.
  EXPECT_EQ(Log->PlainText().count(QStringLiteral("not available")), 1);
}

TEST_F(SettingsWindow, CategoriesAreCheckedBeforeTheyAreSaved) {
  TfrmSettings settings;
  settings.Initialize();
  // Attached after Initialize, so only saves made by the button are counted.
  QSignalSpy changed(&settings, &TfrmSettings::CategoriesChanged);
  const QString file = settings.InternalPath() + QStringLiteral("Categories.txt");
  // The folder has to exist, because Apply checks it before saving, as the last part of this test
  // shows.
  Child<TZenloPathEdit>(&settings, "edtCategFolder")->SetPath(Dir.Path());
  auto* memo = Child<QPlainTextEdit>(&settings, "mmoCategories");
  auto* apply = Child<QPushButton>(&settings, "btnRelocateApply");

  memo->setPlainText(QStringLiteral("Holiday: 2024\nA\\B"));
  apply->click();
  // The colon and the backslash each become an underscore, and every line ends in CR LF, the last
  // one included. The signal below carries the corrected names, not the typed ones.
  EXPECT_EQ(ReadWholeFile(file), QByteArray("Holiday_ 2024\r\nA_B\r\n"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toStringList(), (QStringList{QStringLiteral("Holiday_ 2024"), QStringLiteral("A_B")}));

  // A question mark or an empty line inside the text is refused rather than replaced. One bad line
  // stops the whole save: the valid "Cats" is not written either, the file keeps its earlier
  // content and no further signal is sent.
  for (const char* bad : {"Cats\nWhy?", "Cats\n\nDogs"}) {
    // Boxes from the previous round must go, or the count of one below would include them.
    Boxes->Clear();
    memo->setPlainText(QString::fromUtf8(bad));
    apply->click();
    ASSERT_EQ(Boxes->Shown().size(), 1) << bad;
    EXPECT_TRUE(Boxes->Shown()[0].Text.startsWith(QStringLiteral("Invalid characters in "))) << bad;
    EXPECT_EQ(ReadWholeFile(file), QByteArray("Holiday_ 2024\r\nA_B\r\n")) << bad;
  }
  EXPECT_EQ(changed.count(), 1);

  // A categories folder that does not exist stops the save too.
  Boxes->Clear();
  Child<TZenloPathEdit>(&settings, "edtCategFolder")->SetPath(Dir.Path() + QStringLiteral("/gone"));
  memo->setPlainText(QStringLiteral("New"));
  apply->click();
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_TRUE(Boxes->Shown()[0].Text.startsWith(QStringLiteral("Folder does not exist: ")));

  // The next start reads them back.
  TfrmSettings again;
  again.Initialize();
  EXPECT_EQ(again.Categories(), (QStringList{QStringLiteral("Holiday_ 2024"), QStringLiteral("A_B")}));
}

TEST_F(SettingsWindow, AnInvalidInternalFolderBecomesTheDataFolderAtTheNextStart) {
  Store("frmSettings", "edtTempFolder", QStringLiteral("/srv/what?"));
  TfrmSettings settings;
  // Attached before Initialize, because the folder is replaced and the change signalled during
  // that call.
  QSignalSpy changed(&settings, &TfrmSettings::InternalPathChanged);
  settings.Initialize();
  EXPECT_EQ(settings.InternalPath(), DataFolder());
  EXPECT_EQ(Child<TZenloPathEdit>(&settings, "edtTempFolder")->Path(), DataFolder());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), DataFolder());
  EXPECT_EQ(settings.LockOnFolderPlaylist(), DataFolder() + QStringLiteral("LockOnFolder.Korvex"));
}

TEST_F(SettingsWindow, OnlyAnInternalFolderThatCannotBeMadeIsReported) {
  // A plain file in the middle of a path makes creating a folder below it impossible for any user,
  // root included, which permissions would not guarantee.
  ASSERT_TRUE(WriteWholeFile(Dir.Path(QStringLiteral("afile")), "not a folder"));
  QDir().mkpath(Dir.Path(QStringLiteral("there")));
  const struct {
    const char* Folder;
    bool Reported;
  } rows[] = {{"there", false}, {"new/inner", false}, {"afile/inner", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Folder);
    // The log is shared by all rows, so an earlier message must not count for a later one.
    Log->Clear();
    Store("frmSettings", "edtTempFolder", Dir.Path(QString::fromLatin1(row.Folder)));
    TfrmSettings settings;
    settings.Initialize();
    EXPECT_EQ(Log->PlainText().contains(QStringLiteral("Cannot create the internal folder")), row.Reported) << Log->PlainText().toStdString();
    EXPECT_EQ(QFileInfo(Dir.Path(QString::fromLatin1(row.Folder))).isDir(), !row.Reported);
  }
}

TEST_F(SettingsWindow, ResettingTheCacheEmptiesOnlyTheThumbnailFolder) {
  TfrmSettings settings;
  settings.Initialize();
  // A subfolder as well as a file, so the reset has to delete recursively. keep.txt lies in the
  // internal folder but outside the thumbnail folder, and must survive.
  ASSERT_TRUE(QDir().mkpath(settings.ThumbFolder() + QStringLiteral("sub")));
  WriteWholeFile(settings.ThumbFolder() + QStringLiteral("a.jpg"), "x");
  WriteWholeFile(settings.InternalPath() + QStringLiteral("keep.txt"), "x");
  // A link named like the folder is removed, its target left alone.
  const QString outside = Dir.Path() + QStringLiteral("/outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  WriteWholeFile(outside + QStringLiteral("/mine.jpg"), "x");

  Child<QPushButton>(&settings, "btnResetCache")->click();
  EXPECT_TRUE(QDir(settings.ThumbFolder()).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(settings.InternalPath() + QStringLiteral("keep.txt")));

  // The real folder has to go first, since QFile::link fails when the name is already taken.
  // ThumbFolder() ends in a slash, and chopped(1) drops it to give the name of the link itself.
  ASSERT_TRUE(QDir(settings.ThumbFolder()).removeRecursively());
  ASSERT_TRUE(QFile::link(outside, settings.ThumbFolder().chopped(1)));
  Child<QPushButton>(&settings, "btnResetCache")->click();
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/mine.jpg")));
  // isDir follows links and would be true for the old link too. Only together with the next check
  // does it prove that a real folder has taken the link's place.
  EXPECT_TRUE(QFileInfo(settings.ThumbFolder()).isDir());
  EXPECT_FALSE(QFileInfo(settings.ThumbFolder().chopped(1)).isSymLink());
}

// Raising the priority needs privilege: as an ordinary user the box shows what the system
// granted, and says so in the log.
TEST_F(SettingsWindow, APriorityTheSystemRefusesIsShownAsItReallyIs) {
  // The threadsafe style starts the test program afresh for the child instead of just forking,
  // which matters when the process may already have threads. The fixture's SetUp therefore runs in
  // the child as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs in a child process, so giving up root and changing the priority do not affect
  // later tests. Exit code 0 means both checks held, 1 that one failed, and 3 that root could not
  // be given up. As root the request could be granted and nothing would be refused.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
        TfrmSettings settings;
        settings.Initialize();
        auto* slider = settings.findChild<QSlider*>(QStringLiteral("trkPriority"));
        slider->setValue(plHigh);
        const bool shown = slider->value() == ProcessPriority() && ProcessPriority() != plHigh;
        const bool logged = Log->PlainText().contains(QStringLiteral("Cannot set the process priority to high"));
        std::_Exit(shown && logged ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SettingsWindow, PlaylistSettingsReachTheListAtOnce) {
  // Declared before the settings window so that it outlives it: the window holds a pointer to the
  // list, and the list one to the window's ignore list.
  TWallpaperList list;
  QWidget host;
  TfrmSettingsPlst plst;
  ASSERT_TRUE(QDir().mkpath(DataFolder()));
  ASSERT_TRUE(WriteWholeFile(DataFolder() + QStringLiteral("Ignore list.txt"), "Secret\r\n  Family \r\n"));
  plst.SetWallpaperList(&list);
  // Initialize moves the content into the host page, which is why the controls below are looked up
  // in host and not in plst.
  plst.Initialize(DataFolder(), &host);
  EXPECT_NE(host.findChild<QWidget*>(QStringLiteral("pnlContent")), nullptr) << "its content shows in the host page";
  // The same object, not an equal copy: this is how typing in the box reaches the list without a
  // further call. Loading has removed the line ends and the blanks around "Family".
  ASSERT_EQ(list.IgnoreList, &plst.IgnoreList());
  EXPECT_EQ(*list.IgnoreList, (QStringList{QStringLiteral("Secret"), QStringLiteral("Family")}));

  Child<QCheckBox>(&host, "chkIgnoreFile")->click();
  Child<QCheckBox>(&host, "chkDelToRecycle")->click();
  // The box counts in units of 1024 bytes, so 2 becomes 2048. The spin box cuts 3000000 down to
  // its maximum of 2097151, which gives 2147482624 bytes, just below 2^31.
  Child<QSpinBox>(&host, "spnMinFileSize")->setValue(2);
  Child<QSpinBox>(&host, "spnMaxFileSize")->setValue(3000000);  // above the maximum: the maximum
  EXPECT_TRUE(list.IgnoreFiles);
  EXPECT_FALSE(list.ToRecycle);
  EXPECT_EQ(list.FileThreshSmall, 2048u);
  EXPECT_EQ(list.FileThreshBig, 2097151u * 1024u);

  Child<QPlainTextEdit>(&host, "mmoIgnore")->setPlainText(QStringLiteral("Private\nwork"));
  EXPECT_EQ(*list.IgnoreList, (QStringList{QStringLiteral("Private"), QStringLiteral("work")})) << "at once, before Apply";
  Child<QPushButton>(&host, "btnIgnoreApply")->click();
  EXPECT_EQ(ReadWholeFile(DataFolder() + QStringLiteral("Ignore list.txt")), QByteArray("Private\r\nwork\r\n"));

  auto* dupes = Child<QCheckBox>(&host, "chkAutoCheckDupe");
  dupes->click();
  EXPECT_TRUE(dupes->isChecked());

  // Cells under 17 pixels leave the grid as it is.
  Child<QSpinBox>(&host, "spnHeight")->setValue(16);
  EXPECT_FALSE(plst.GridSettings().CellSize.isValid());
  Child<QSpinBox>(&host, "spnHeight")->setValue(17);
  EXPECT_EQ(plst.GridSettings().CellSize, QSize(192, 17));

  // Has to run while the list still exists, because it clears the list's pointer. By the time it
  // returns, the settings can be read back from the ini file.
  plst.Finish();
  EXPECT_EQ(list.IgnoreList, nullptr) << "the list does not keep a borrowed pointer past us";
  TZenloIniFile ini(QStringLiteral("frmSettingsPlst"));
  // The fallback of 0 differs from both expected values, so a key that was never written fails the
  // check.
  EXPECT_EQ(ini.Read(QStringLiteral("chkIgnoreFile"), 0), 1);
  EXPECT_EQ(ini.Read(QStringLiteral("spnHeight"), 0), 17);
}
}  // namespace

namespace {
TEST_F(SettingsWindow, TheStartUpButtonsWriteEntriesTheDesktopAccepts) {
  if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  TfrmSettings settings;
  settings.Initialize();
  // The entry is named after the running program, here the test binary. It lands below the test
  // folder because autostart is looked up under XDG_CONFIG_HOME, so the user's real start-up
  // entries stay untouched.
  const QString entry = Dir.Path() + QStringLiteral("/autostart/") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                        QStringLiteral(".desktop");
  Child<QPushButton>(&settings, "btnAutoStartEnable")->click();
  ASSERT_TRUE(QFileInfo(entry).isFile()) << entry.toStdString();
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Text, QStringLiteral("Done!"));
  QProcess validate;
  validate.start(QStringLiteral("desktop-file-validate"), {entry});
  // An exit code means something only once the process has finished, so a timeout of 20 seconds
  // ends the test here.
  ASSERT_TRUE(validate.waitForFinished(20000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
  Child<QPushButton>(&settings, "btnAutoStartDisable")->click();
  EXPECT_FALSE(QFileInfo::exists(entry));
}
}  // namespace
