// The uninstaller's window, offscreen: "Uninstall" waits for its countdown or a folder the user
// enters, its boxes carry its own name, its log shows in colour, a running program is waited
// for (a real korvex under a private X server), and the maker's pages only when the build names them.
#include "common/ccAppData.h"
#include "common/ccColors.h"
#include "common/ccMessages.h"
#include "online/News.h"
#include "support/ProgramHome.h"
#include "support/TestSupport.h"
#include "uninstaller/TfrmMain.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// An installation of nothing but its list: enough for the uninstaller to go on and finish.
QString Installation(const QString& prefix) {
  QDir().mkpath(prefix + QStringLiteral("/share/korvex"));
  return WriteWholeFile(prefix + QStringLiteral("/share/korvex/installed-files"), "share/korvex/installed-files\n") ? prefix : QString();
}

QString LogText(TRichLog& log) { return log.PlainText(); }

int Count(const TRecordingMessageBoxes& boxes, TMsgKind kind) {
  return int(std::count_if(boxes.Shown().begin(), boxes.Shown().end(), [&](const auto& b) { return b.Kind == kind; }));
}

// The uninstall confirmations on the desktop (or in the home without one).
QStringList Confirmations(const QString& home) {
  QStringList found;
  for (const QString& folder : {home + QStringLiteral("/Desktop"), home})
    for (const QString& f : QDir(folder).entryList({QStringLiteral("* - uninstall confirmation *.RTF")})) found << folder + QLatin1Char('/') + f;
  return found;
}

// This process's folders in a home of the test's own: a run removes and writes only there.
// `display` names the X server (and so the instance channel) of a program beside it.
class TScopedHome {
public:
  explicit TScopedHome(const QString& root, const QProcessEnvironment& display = QProcessEnvironment()) {
    QDir().mkpath(root + QStringLiteral("/user/Desktop"));
    QDir().mkpath(root + QStringLiteral("/run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto set = [&](const char* name, const QString& value) {
      FEnv.push_back(std::make_unique<TScopedEnv>(name, value.isNull() ? QByteArray() : value.toLocal8Bit()));
    };
    set("HOME", root + QStringLiteral("/user"));
    set("XDG_CONFIG_HOME", root + QStringLiteral("/home"));
    set("XDG_DATA_HOME", root + QStringLiteral("/data"));
    set("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    set("XDG_RUNTIME_DIR", root + QStringLiteral("/run"));
    for (const char* name : {"DISPLAY", "XAUTHORITY"})
      set(name, display.contains(QLatin1String(name)) ? display.value(QLatin1String(name)) : QString());
    set("WAYLAND_DISPLAY", QString());
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  }
  QString Home() const { return qEnvironmentVariable("HOME"); }

private:
  std::vector<std::unique_ptr<TScopedEnv>> FEnv;
};

// The addresses the window opens, as the desktop would be asked to.
class TOpenedAddresses : public QObject {
  Q_OBJECT
public:
  TOpenedAddresses() {
    for (const char* scheme : {"https", "mailto"}) QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
  }
  ~TOpenedAddresses() override {
    for (const char* scheme : {"https", "mailto"}) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  }
  QStringList Opened;
public slots:
  void Open(const QUrl& url) { Opened << url.toString(); }
};

TEST(UninstallWindow, UninstallWaitsForTheCountdownAndAValidFolder) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  const QString prefix = dir.Path(QStringLiteral("prefix"));
  QDir().mkpath(prefix + QStringLiteral("/share/korvex"));
  ASSERT_TRUE(WriteWholeFile(prefix + QStringLiteral("/share/korvex/installed-files"), "share/korvex/installed-files\n"));
  TfrmMain w(prefix, dir.Path(QStringLiteral("data")), false, 200);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex Wallpaper Changer uninstaller - This program is provided \"as is\""));
  auto* uninstall = w.findChild<QPushButton*>(QStringLiteral("btnUninstall"));
  EXPECT_FALSE(uninstall->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return uninstall->isEnabled(); }, 5000));
  auto* path = w.findChild<QLineEdit*>();
  path->setText(dir.Path(QStringLiteral("nowhere")));
  EXPECT_FALSE(uninstall->isEnabled());
  path->setText(prefix);
  EXPECT_TRUE(uninstall->isEnabled());

  boxes->QueueAnswer(false);  // "Are you sure …?" No
  EXPECT_FALSE(w.Uninstall());
  EXPECT_EQ(w.Log().Lines().last().Text, QStringLiteral("Uninstall process aborted by user."));
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));

  boxes->QueueAnswer(true);
  boxes->QueueAnswer(false);  // the list of items: No
  EXPECT_FALSE(w.Uninstall());
  EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/korvex/installed-files")));
}

// The folder found in the registry waits for the countdown; one the user enters counts at once.
TEST(UninstallWindow, AFolderTheUserEntersIsTakenAtOnce) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  const QString found = Installation(dir.Path(QStringLiteral("found")));
  const QString other = Installation(dir.Path(QStringLiteral("other")));
  TfrmMain w(found, dir.Path(QStringLiteral("data")), false, 600000);
  auto* uninstall = w.findChild<QPushButton*>(QStringLiteral("btnUninstall"));
  auto* path = w.findChild<QLineEdit*>();
  EXPECT_FALSE(uninstall->isEnabled());
  const struct {
    QString Typed;
    bool Enabled;
  } steps[] = {{other, true}, {dir.Path(QStringLiteral("nowhere")), false}, {QString(), false}, {found, true}};
  for (const auto& s : steps) {
    path->setText(s.Typed);
    EXPECT_EQ(uninstall->isEnabled(), s.Enabled) << s.Typed.toStdString();
  }
}

// Every box is the uninstaller's: its name, " - Warning", " - Error".
TEST(UninstallWindow, BoxesCarryTheUninstallersName) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  TfrmMain w(dir.Path(QStringLiteral("moved")), dir.Path(QStringLiteral("data")), false, 600000);
  boxes->QueueAnswer(false);
  w.findChild<QLineEdit*>()->setText(Installation(dir.Path(QStringLiteral("prefix"))));
  w.Uninstall();
  ShowWarningBox(QStringLiteral("a warning while the window is open"));
  ShowInfoBox(QStringLiteral("an information while the window is open"));
  QStringList captions;
  for (const auto& b : boxes->Shown()) captions << QString::number(int(b.Kind)) + QLatin1Char(' ') + b.Caption;
  EXPECT_EQ(captions, (QStringList{QString::number(int(TMsgKind::mkError)) + QStringLiteral(" Uninstaller - Error"),
                                   QString::number(int(TMsgKind::mkQuestion)) + QStringLiteral(" Uninstaller"),
                                   QString::number(int(TMsgKind::mkWarning)) + QStringLiteral(" Uninstaller - Warning"),
                                   QString::number(int(TMsgKind::mkInfo)) + QStringLiteral(" Uninstaller")}));
}

// The log on the screen shows each level in its colour, as the saved one does.
TEST(UninstallWindow, TheLogOnTheScreenIsInColour) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TTestDir dir;
  TfrmMain w(dir.Path(QStringLiteral("moved")), dir.Path(QStringLiteral("data")), false, 600000);
  w.Log().AddError(QStringLiteral("an error"));
  w.Log().AddImpo(QStringLiteral("important"));
  auto* view = w.findChild<QPlainTextEdit*>(QStringLiteral("mmoLog"));
  ASSERT_NE(view, nullptr);
  const struct {
    const char* Text;
    TLogVerb Level;
  } lines[] = {{"Folder to be entered manually by user.", lvWarnings}, {"an error", lvErrors}, {"important", lvImportant},
               {"This program is provided \"as is\", without warranty of any kind.", lvInfos}};
  for (const auto& l : lines) {
    QTextBlock block = view->document()->firstBlock();
    while (block.isValid() && block.text() != QLatin1String(l.Text)) block = block.next();
    ASSERT_TRUE(block.isValid()) << l.Text << "\n" << view->toPlainText().toStdString();
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), TColorToQColor(VerbosityColor(l.Level))) << l.Text;
  }
}

// The maker's pages: the reset help, the uninstall-reason page (the logo, "Send feedback", the
// request after a run) and the e-mail; a build that names no maker offers none of them.
TEST(UninstallWindow, FeedbackIsAskedForOnceAndOnlyWhenTheBuildNamesAMaker) {
  const TMakerPages maker{QStringLiteral("https://maker.example/why"), QStringLiteral("https://maker.example/reset"),
                          QStringLiteral("feedback@maker.example")};
  const struct {
    const char* Case;
    TMakerPages Pages;
    bool PressFeedback;
    bool Shown;                // the buttons
    QStringList OpenedBefore;  // by the buttons and the logo
    int Requests;              // the box after the run
    QStringList OpenedAfter;
  } cases[] = {
      {"a build without a maker", BuiltInMakerPages(), true, false, {}, 0, {}},
      {"feedback not sent", maker, false, true, {"https://maker.example/reset", "https://maker.example/why"}, 1, {"https://maker.example/why"}},
      {"feedback sent", maker, true, true,
       {"https://maker.example/reset", "https://maker.example/why", "mailto:feedback@maker.example", "https://maker.example/why"}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (&c == &cases[0] && !MakerHomeUrl().isEmpty()) continue;  // this build names one
    TTestDir dir;
    TScopedHome home(dir.Path());
    TScopedRecordingBoxes boxes;
    TOpenedAddresses opened;
    TfrmMain w(Installation(dir.Path(QStringLiteral("prefix"))), dir.Path(QStringLiteral("data/Korvex Wallpaper Changer")), false, 0, c.Pages);
    auto* reset = w.findChild<QPushButton*>(QStringLiteral("btnReset"));
    auto* feedback = w.findChild<QPushButton*>(QStringLiteral("btnFeedback"));
    EXPECT_EQ(!reset->isHidden(), c.Shown);
    EXPECT_EQ(!feedback->isHidden(), c.Shown);
    if (c.Shown) {
      QTest::mouseClick(reset, Qt::LeftButton);
      QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("imgLogo")), Qt::LeftButton);
      if (c.PressFeedback) QTest::mouseClick(feedback, Qt::LeftButton);
    }
    EXPECT_EQ(w.FeedbackSent(), c.Shown && c.PressFeedback);
    EXPECT_EQ(opened.Opened, c.OpenedBefore);
    opened.Opened.clear();

    boxes->QueueAnswer(true);
    boxes->QueueAnswer(true);
    EXPECT_TRUE(w.Uninstall()) << LogText(w.Log()).toStdString();
    QStringList requests;
    for (const auto& b : boxes->Shown())
      if (b.Kind == TMsgKind::mkInfo) requests << b.Caption + QStringLiteral(": ") + b.Text;
    EXPECT_EQ(requests.size(), c.Requests) << requests.join(QLatin1Char('\n')).toStdString();
    if (c.Requests > 0) {
      EXPECT_EQ(requests.first(), QStringLiteral("Uninstaller: Please tell us why you uninstalled the program so we can make it better.\r\n\r\n"
                                                 "CONSTRUCTIVE feedback is always appreciated.\r\n\r\nThank you."));
    }
    EXPECT_EQ(opened.Opened, c.OpenedAfter);
  }
}

// The uninstaller's window beside a running korvex: one home for both, this process seeing the
// program's instance channel and folders.
class UninstallBesideTheProgram : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Home.Ready());
    ASSERT_TRUE(Home.Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n")));
    ASSERT_TRUE(Home.Picture(QStringLiteral("pics/a.bmp"), qRgb(0, 255, 0)));
    const QString list = Home.MakePlaylist(QStringLiteral("u.Korvex"), {Home.Path(QStringLiteral("pics/a.bmp"))});
    ASSERT_FALSE(list.isEmpty());
    Scoped = std::make_unique<TScopedHome>(Home.Path(), Home.Env());
    Prefix = Installation(Home.Path(QStringLiteral("prefix")));
    Program = Home.Start({list});
    ASSERT_TRUE(Home.WaitUntilAnswering(true));
  }
  QString Listed() const { return Prefix + QStringLiteral("/share/korvex/installed-files"); }

  TProgramHome Home;
  std::unique_ptr<TScopedHome> Scoped;
  QString Prefix;
  QProcess* Program = nullptr;
};

// While the program runs the warning comes again and again, the window working all along;
// once it is closed the uninstall goes on by itself.
TEST_F(UninstallBesideTheProgram, TheWarningComesAgainUntilTheProgramIsClosed) {
  TScopedRecordingBoxes boxes;
  boxes->QueueAnswer(true);  // "Are you sure …?"
  boxes->QueueAnswer(true);  // the list of items
  TfrmMain w(Prefix, Home.Path(QStringLiteral("data/Korvex Wallpaper Changer")), false, 0);
  bool finished = false, done = false;
  QObject::connect(&w, &TfrmMain::Finished, [&](bool d) { finished = true, done = d; });
  int ticks = 0;
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
  clock.start(50);

  EXPECT_FALSE(w.Uninstall());
  ASSERT_TRUE(WaitUntil([&] { return Count(boxes.Boxes(), TMsgKind::mkWarning) >= 2 || finished; }, 30000)) << LogText(w.Log()).toStdString();
  ASSERT_FALSE(finished) << LogText(w.Log()).toStdString();
  EXPECT_GT(ticks, 10) << "the window waited without its event loop";
  EXPECT_TRUE(QFileInfo::exists(Listed()));
  for (const auto& b : boxes->Shown())
    if (b.Kind == TMsgKind::mkWarning) {
      EXPECT_TRUE(b.Text.contains(QStringLiteral("\r\n\r\nNote: If the application is not responding you can use the system monitor to kill it.\r\n\r\n")))
          << b.Text.toStdString();
    }
  EXPECT_EQ(LogText(w.Log()).count(QStringLiteral("Korvex Wallpaper Changer is running. Please shut it down.")), Count(boxes.Boxes(), TMsgKind::mkWarning));

  ASSERT_TRUE(Home.Quit(Program));
  ASSERT_TRUE(WaitUntil([&] { return finished; }, 30000)) << LogText(w.Log()).toStdString();
  EXPECT_TRUE(done) << LogText(w.Log()).toStdString();
  EXPECT_TRUE(LogText(w.Log()).contains(QStringLiteral("Uninstall done.")));
  EXPECT_FALSE(QFileInfo::exists(Listed()));
  EXPECT_EQ(Confirmations(Scoped->Home()).size(), 1);
}

// A run stopped after the program was closed (No to the list of items) says so and leaves no
// confirmation on the desktop.
TEST_F(UninstallBesideTheProgram, AnAbortedRunWritesNoConfirmation) {
  TScopedRecordingBoxes boxes;
  boxes->QueueAnswer(true);   // "Are you sure …?"
  boxes->QueueAnswer(false);  // the list of items
  TfrmMain w(Prefix, Home.Path(QStringLiteral("data/Korvex Wallpaper Changer")), false, 0);
  bool finished = false;
  QObject::connect(&w, &TfrmMain::Finished, [&](bool) { finished = true; });
  w.Uninstall();
  ASSERT_TRUE(WaitUntil([&] { return Count(boxes.Boxes(), TMsgKind::mkWarning) >= 1; }, 30000));
  ASSERT_TRUE(Home.Quit(Program));
  ASSERT_TRUE(WaitUntil([&] { return finished; }, 30000));
  EXPECT_EQ(w.Log().Lines().last().Text, QStringLiteral("Uninstall process aborted by user.")) << LogText(w.Log()).toStdString();
  EXPECT_TRUE(QFileInfo::exists(Listed()));
  EXPECT_EQ(Confirmations(Scoped->Home()), QStringList());
}
}  // namespace

#include "UninstallWindowTest.moc"
