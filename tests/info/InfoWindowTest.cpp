/*
 * Drives the information window without its program: a fixture supplies the host callbacks, and
 * the tests call the window's methods or click its button, then read child widgets, the clipboard,
 * the log and the ini file. Pages and widgets are found by object name, so those names are part of
 * what is tested. The ini file is shared state: the save callback writes it, copying reads it and
 * the reset deletes it. The host has to be filled in before a window is built from it, and the
 * fixture has to outlive that window. The picture check and the shortcut comparison are free
 * functions and are also tested without a window.
 */
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/TfrmLog.h"
#include "info/ui/TfrmAboutKx.h"
#include "online/News.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
// Stands in for the program around the window. The callbacks capture this, so the fixture must
// stay where it was made and be declared before the window that uses it.
struct TInfoFixture {
  // Takes the place of real message boxes: a test queues the answer to a question beforehand and
  // reads the texts shown afterwards. A question is answered from the queue, so queue first and
  // call second.
  TScopedRecordingBoxes Boxes;
  int Saves = 0, Quits = 0;
  bool Full = true;
  TInfoWindowHost Host;
  TInfoFixture() {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    QDir().mkpath(DataFolder());
    Host.InternalPath = [] { return QStringLiteral("/home/u/.local/share/Korvex/"); };
    Host.ScreenReport = [] { return QStringLiteral(" [SCREEN]\r\n  Total monitors: \t2"); };
    Host.PanelText = [] { return QStringLiteral("Monitor: 1\r\n"); };
    // Counts the call and also leaves a mark in the file, so a test can check both how often
    // settings were saved and whether they were saved before being read.
    Host.SaveSettings = [this] {
      ++Saves;
      TIniFile(IniFilePath()).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Changed"), QStringLiteral("this run"));
    };
    Host.ResetAndQuit = [this] { ++Quits; };
    // Reads Full at the moment of the call, so a test can change the layout between two windows
    // built from the same host.
    Host.FullLayout = [this] { return Full; };
  }
  // Needs a window that has a tab widget of this name; findChild gives null otherwise, and the
  // result is dereferenced at once.
  QTabWidget& Pages(TfrmAboutKx& w) { return *w.findChild<QTabWidget*>(QStringLiteral("pageInfo")); }
  QString Current(TfrmAboutKx& w) { return Pages(w).currentWidget()->objectName(); }
  // A name that matches no page gives index -1, which reads as hidden. A check for false therefore
  // proves something only when the page name is spelled as in the window.
  bool Visible(TfrmAboutKx& w, const char* page) {
    QTabWidget& pages = Pages(w);
    return pages.isTabVisible(pages.indexOf(w.findChild<QWidget*>(QString::fromLatin1(page))));
  }
};
}  // namespace

// A page hidden by the layout is refused quietly, while a name that belongs to no page throws.
TEST(InfoWindow, PagesByNameAndTheSimpleLayoutHidesTheSystemPages) {
  TInfoFixture f;
  f.Full = false;
  TfrmAboutKx w(f.Host);
  EXPECT_FALSE(f.Visible(w, "tabSysInfo"));
  EXPECT_FALSE(f.Visible(w, "tabMemInfo"));
  EXPECT_TRUE(f.Visible(w, "tabAbout"));
  // Asked for, a page the layout hides stays hidden and is not the one shown.
  for (const char* hidden : {"tabSysInfo", "TABMEMINFO"}) {
    // The second name is in capitals, so hiding has to hold after the lookup that ignores case,
    // not just for the exact spelling.
    w.ShowPage(QString::fromLatin1(hidden));
    EXPECT_FALSE(f.Visible(w, "tabSysInfo")) << hidden;
    EXPECT_FALSE(f.Visible(w, "tabMemInfo")) << hidden;
    EXPECT_EQ(f.Current(w), QStringLiteral("tabAbout")) << hidden;
  }
  // Asking for the hidden page must not build its report either, so the text stays empty.
  EXPECT_TRUE(w.findChild<QPlainTextEdit*>(QStringLiteral("mmoReport"))->toPlainText().isEmpty());
  f.Full = true;
  TfrmAboutKx full(f.Host);
  full.ShowPage(QStringLiteral("TABMEMINFO"));  // any case
  EXPECT_EQ(f.Current(full), QStringLiteral("tabMemInfo"));
  // Only the fixed beginnings are compared, since the figures come from the machine running the
  // test.
  EXPECT_TRUE(full.findChild<QLabel*>(QStringLiteral("lblTotalRam"))->text().startsWith(QStringLiteral("Physical mem (RAM): ")));
  EXPECT_TRUE(full.findChild<QLabel*>(QStringLiteral("lblMemWaste"))->text().startsWith(QStringLiteral("Right now Korvex uses less than ")));
  EXPECT_THROW(w.ShowPage(QStringLiteral("tabNowhere")), EKorvexError);
}

TEST(InfoWindow, TheReportAndCopyAllWithTheSettingsAsSavedNow) {
  TInfoFixture f;
  TIniFile(IniFilePath()).WriteString(QStringLiteral("frmSmtp"), QStringLiteral("edtPsw"), QStringLiteral("scrambled"));
  TfrmAboutKx w(f.Host);
  w.ShowPage(QStringLiteral("tabSysInfo"));
  const QString report = w.findChild<QPlainTextEdit*>(QStringLiteral("mmoReport"))->toPlainText();
  // The host's texts end their lines with "\r\n", but a QPlainTextEdit hands its text back with
  // "\n" alone, so the expected strings have no "\r".
  EXPECT_TRUE(report.startsWith(QStringLiteral("Initializing: No\n\n [ EXTRA ]\n  Internal path: \t/home/u/.local/share/Korvex/\n\n [SCREEN]")))
      << report.toStdString();
  EXPECT_TRUE(report.endsWith(QStringLiteral(" [ MONITOR PANEL ]\nMonitor: 1\n"))) << report.toStdString();
  ASSERT_TRUE(w.CopyAll());
  // One copy makes one save; opening the page and building the report must not save.
  EXPECT_EQ(f.Saves, 1);
  const QString copied = QGuiApplication::clipboard()->text();
  // The rule of underscores parts the report from the settings. The next two checks look behind
  // it, so a match inside the report cannot satisfy them.
  const qsizetype rule = copied.indexOf(QStringLiteral("______________________________"));
  ASSERT_GT(rule, 0);
  EXPECT_TRUE(copied.mid(rule).contains(QStringLiteral("INI FILE (from previous run!)")));
  EXPECT_TRUE(copied.mid(rule).contains(QStringLiteral("Changed=this run")));  // saved first, then read
  EXPECT_FALSE(copied.contains(QStringLiteral("edtPsw"))) << copied.toStdString();
}

// The file holds 1234 times the letter p and is no picture at all, yet it is accepted: the size
// decides, not the content. An expected size of 1235 or a missing file gives false.
TEST(InfoWindow, TheAboutPictureIsShownOnlyWhenItIsTheBuildsOwn) {
  TTestDir dir;
  const QString picture = dir.Write(QStringLiteral("about.png"), QByteArray(1234, 'p'));
  EXPECT_TRUE(AboutPictureWanted(picture, 1234));
  EXPECT_FALSE(AboutPictureWanted(picture, 1235));  // replaced by another picture
  EXPECT_FALSE(AboutPictureWanted(dir.Path(QStringLiteral("none.png")), 1234));

  // The build's own picture, from the system folder, when the about page shows.
  ASSERT_TRUE(QFileInfo::exists(SystemFolder() + QStringLiteral("about.png"))) << SystemFolder().toStdString();
  TInfoFixture f;
  TfrmAboutKx w(f.Host);
  // Leaves the about page first, so that the next call is a real change of page.
  w.ShowPage(QStringLiteral("tabSysInfo"));
  w.ShowPage(QStringLiteral("tabAbout"));
  EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("imgAbout"))->pixmap().isNull());
}

// Three rounds on the same window: the answer no, the answer yes with a file that cannot be
// deleted, and the answer yes with one that can. The host is told to quit just in the last.
TEST(InfoWindow, ResetSettingsAsksDeletesAndEndsWithoutWritingThemAgain) {
  TInfoFixture f;
  const QString ini = IniFilePath();
  TfrmAboutKx w(f.Host);
  TIniFile(ini).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Kept"), QStringLiteral("1"));
  f.Boxes->QueueAnswer(false);
  w.ResetSettings();
  EXPECT_TRUE(QFile::exists(ini));
  EXPECT_EQ(f.Quits, 0);
  // A file that cannot go (a folder in its place): the error, and the program goes on.
  ASSERT_TRUE(QFile::remove(ini));
  // QFile::remove does not delete a directory, so a folder at the ini path makes the deletion fail
  // whatever rights the test runs with.
  ASSERT_TRUE(QDir().mkpath(ini + QStringLiteral("/inside")));
  f.Boxes->QueueAnswer(true);
  w.ResetSettings();
  EXPECT_EQ(f.Boxes->Shown().last().Text, QStringLiteral("Cannot delete file \n") + ini);
  EXPECT_EQ(f.Quits, 0);
  // Clears the obstacle so that an ordinary ini file can be written at the same path for the last
  // round.
  ASSERT_TRUE(QDir(ini).removeRecursively());
  TIniFile(ini).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Kept"), QStringLiteral("1"));
  f.Boxes->QueueAnswer(true);
  w.ResetSettings();
  EXPECT_FALSE(QFile::exists(ini));
  EXPECT_EQ(f.Quits, 1);
  // The shut-down that follows saves as always; nothing reaches the file.
  TIniFile(ini).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Kept"), QStringLiteral("2"));
  // The write above is the same kind of call that created the file before the reset, so it is the
  // successful reset that made it have no effect.
  EXPECT_FALSE(QFile::exists(ini));
}

TEST(InfoWindow, ShortcutsThatCannotWorkAreWarnedAbout) {
  QWidget window;
  window.setObjectName(QStringLiteral("frmMain"));
  // Two warnings are expected from four actions: actNext repeats the key of actNew, which gives
  // one warning naming both, and actPanic meets the global key passed in below. The empty shortcut
  // of actQuiet must not count as a key.
  for (const auto& [name, key] : {std::pair{"actNew", "Ctrl+N"}, std::pair{"actNext", "Ctrl+N"}, std::pair{"actPanic", "Ctrl+Alt+P"},
                                  std::pair{"actQuiet", ""}}) {
    auto* a = new QAction(&window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(QString::fromLatin1(key)));
  }
  const QList<TConflictLine> lines = ShortcutConflicts({&window}, {QKeySequence(QStringLiteral("Ctrl+Alt+P"))});
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.first().Kind, TConflictLine::clForm);
  EXPECT_EQ(lines.first().Text, QStringLiteral("Form: frmMain"));
  QStringList warnings;
  for (const TConflictLine& l : lines)
    if (l.Kind == TConflictLine::clWarning) warnings << l.Text;
  ASSERT_EQ(warnings.size(), 2) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("actNext")) && warnings[0].contains(QStringLiteral("actNew")));
  EXPECT_TRUE(warnings[1].contains(QStringLiteral("actPanic")) && warnings[1].contains(QStringLiteral("global hot key")));
}

// "Show keyboard conflicts" opens the log and lists, beside the actions, the menu items of
// their own that have a shortcut: named ones and those a menu made itself.
TEST(InfoWindow, TheConflictReportShowsTheLogWithTheMenuItemsOfTheirOwn) {
  TInfoFixture f;
  TfrmLog logWindow;
  // Both callbacks of this test are put into the host before the window is built from it. The log
  // window and the listed window are captured by reference and so have to outlive the click.
  f.Host.ShowLog = [&logWindow] { logWindow.show(); };
  QWidget window;
  window.setObjectName(QStringLiteral("frmPlaylist"));
  auto* act = new QAction(&window);
  act->setObjectName(QStringLiteral("actSave"));
  act->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  auto* named = new QAction(&window);
  named->setObjectName(QStringLiteral("mnuCloseAll"));
  named->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
  auto* quiet = new QAction(&window);
  quiet->setObjectName(QStringLiteral("mnuQuiet"));  // no shortcut: not listed
  QMenu menu(&window);
  // Has no object name, so the report has to fall back on the item's text.
  menu.addAction(QStringLiteral("Recent one"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
  menu.addAction(QStringLiteral("Recent two"));
  f.Host.Windows = [&window] { return QList<QWidget*>{&window}; };
  TfrmAboutKx w(f.Host);
  // Drops earlier entries, so the lines read below come from this click.
  AppLog()->Clear();
  w.findChild<QPushButton*>(QStringLiteral("btnConflicts"))->click();
  EXPECT_TRUE(logWindow.isVisible());
  const QString tab = QStringLiteral("\t");
  const QStringList lines = AppLog()->PlainText().split(QLatin1Char('\n'));
  // The log gives a key as Qt's combined number, modifiers plus key code. Ctrl+S is 0x04000000 +
  // 0x53, which is 67108947.
  auto value = [](const char* key) { return QString::number(QKeySequence(QString::fromLatin1(key))[0].toCombined()); };
  EXPECT_TRUE(lines.contains(QStringLiteral("Form: frmPlaylist"))) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral(" actSave") + tab + value("Ctrl+S") + tab + QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText) +
                             tab + QStringLiteral("frmPlaylist")))
      << lines.join('|').toStdString();
  // QStringList::contains compares whole lines. A menu item's line must therefore end after the
  // number, while the line of actSave goes on with the readable key and the form's name.
  EXPECT_TRUE(lines.contains(QStringLiteral(" mnuCloseAll") + tab + value("Ctrl+W"))) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral(" Recent one") + tab + value("Ctrl+1"))) << lines.join('|').toStdString();
  EXPECT_FALSE(AppLog()->PlainText().contains(QStringLiteral("mnuQuiet")));
  EXPECT_FALSE(AppLog()->PlainText().contains(QStringLiteral("Recent two")));
}

// A build that names no news address checks for no updates, and the About page says so.
TEST(InfoWindow, TheAboutPageSaysWhenTheBuildChecksNoUpdates) {
  TInfoFixture f;
  TfrmAboutKx w(f.Host);
  auto* label = w.findChild<QLabel*>(QStringLiteral("lblUpdateCheck"));
  ASSERT_NE(label, nullptr);
  // Which branch runs depends on how the program was built, so one run checks one of the two
  // cases.
  if (BuiltInNewsUrl().isEmpty()) {
    // The window is not shown in this test, so isVisible would be false in both cases. isVisibleTo
    // tells whether the label would appear if the window were shown.
    EXPECT_TRUE(label->isVisibleTo(&w));
    EXPECT_EQ(label->text(), QStringLiteral("Update check: not configured in this build"));
  } else {
    EXPECT_FALSE(label->isVisibleTo(&w));
  }
}
