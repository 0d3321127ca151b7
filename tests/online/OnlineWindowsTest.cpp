// The online windows, offscreen: their stored controls, the links page, the checker, the
// shipped lists, the news window and the composer against a real SMTP server.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "online/CurlLibrary.h"
#include "online/HttpClient.h"
#include "online/Links.h"
#include "online/News.h"
#include "online/ui/TFrmUpdater.h"
#include "online/ui/TfrmAddUrls.h"
#include "online/ui/TfrmComposer.h"
#include "online/ui/TfrmSmtpSettings.h"
#include "online/ui/TfrmWallpaperList.h"
#include "common/ui/cuFileList.h"
#include "support/FormKeyCheck.h"
#include "support/SessionBus.h"
#include "support/SmtpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Finds a control by class and object name at any depth below the window. A control that is
// missing, or has another class, throws with its name, so the test fails with a readable message
// where a null pointer would crash it.
template <typename T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QLatin1String(name));
  if (!c) throw std::runtime_error(std::string("no control ") + name);
  return c;
}

// The bus and the certificates serve the whole suite; the folder and the program's state are set
// anew for each test. Dir is a member, so it outlives the windows a test creates as locals, and
// they can still write into it while they are destroyed.
class OnlineWindows : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // A bus of our own where no keyring can start: nothing reaches the user's.
    bus = new TSessionBus(true);
    certificates = new TTestCertificates;
    SetTrustedCaFile(certificates->CaFile());
  }
  static void TearDownTestSuite() {
    SetTrustedCaFile(QString());
    delete certificates;
    delete bus;
  }
  void SetUp() override {
    // The configuration home is moved into the test's folder before a window is built, so that
    // settings are neither read from nor written to the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.Path()));
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
  static TSessionBus* bus;
  static TTestCertificates* certificates;
  TTestDir Dir;
};
TSessionBus* OnlineWindows::bus = nullptr;
TTestCertificates* OnlineWindows::certificates = nullptr;

// Each window's controls are checked against the settings keys first. Then a password is typed in
// and kept without a keyring, and the settings file is searched for it after the composer is gone.
TEST_F(OnlineWindows, StoredControlsHaveTheirDefaultsAndNoPasswordIsStored) {
  TfrmAddUrls add({});
  TfrmWallpaperList lists(Dir.Path(), {});
  TIniFile settings(IniFilePath());
  TFrmUpdater updater(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  {
    // The composer lives in a block of its own because its state has to be written before the file
    // is read below. The server settings window is reached through it and must not be used after
    // the block.
    TfrmComposer composer(Dir.Path(QStringLiteral("Email body.txt")));
    for (QWidget* w : std::initializer_list<QWidget*>{&add, &lists, &updater, &composer, composer.ServerSettings()}) {
      const QStringList problems = CheckFormAgainstSettingsKeys(w);
      EXPECT_TRUE(problems.isEmpty()) << w->objectName().toStdString() << ": " << problems.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(Child<QCheckBox>(&composer, "chkInternalSMTP")->isChecked());  // no built-in account
    EXPECT_EQ(Child<QSpinBox>(composer.ServerSettings(), "spnPort")->value(), 587);
    Child<QLineEdit>(composer.ServerSettings(), "edtUserName")->setText(QStringLiteral("bob"));
    Child<QLineEdit>(composer.ServerSettings(), "edtPsw")->setText(QStringLiteral("s3cret-in-memory"));
    // With no keyring on this bus the password can't be stored. The label has to say so, and
    // Server() must still return the password for sending during this run.
    composer.ServerSettings()->KeepPassword();
    EXPECT_EQ(Child<QLabel>(composer.ServerSettings(), "lblKeyring")->text(),
              QStringLiteral("No keyring is available: the password is kept only until Korvex closes."));
    EXPECT_EQ(composer.ServerSettings()->Server().Password, QStringLiteral("s3cret-in-memory"));
  }
  // The windows are gone and their state written: the password is in no file.
  const QByteArray ini = ReadWholeFile(IniFilePath());
  // The section has to be there first: it shows that the window did write its state, so the two
  // checks below can't pass merely because the file is empty.
  EXPECT_TRUE(ini.contains("[frmSmtpSettings]"));
  EXPECT_FALSE(ini.contains("s3cret"));
  EXPECT_FALSE(ini.contains("edtPsw"));
}

// Goes through the Add button twice: once with nothing usable, where the window must stay open,
// and once with extracted addresses, where it hands them over and closes.
TEST_F(OnlineWindows, TheLinksPageCleansAddsAndExtracts) {
  QStringList added;
  // Starts as true so that the false expected at the end can come only from the callback.
  bool dynamic = true;
  TfrmAddUrls add({[&](const QStringList& urls, bool d) {
                     added = urls;
                     dynamic = d;
                   },
                   {}});
  add.show();
  auto* links = Child<QPlainTextEdit>(&add, "mmoLinks");
  // One line is no address and the other is blank, so cleaning leaves an empty list. The callback
  // is then not called and the log page comes to the front to tell why.
  links->setPlainText(QStringLiteral("bad address\n\n"));
  QTest::mouseClick(Child<QPushButton>(&add, "btnAdd"), Qt::LeftButton);
  EXPECT_TRUE(added.isEmpty());
  EXPECT_TRUE(add.isVisible()) << "nothing left to add: the window stays to correct the links";
  EXPECT_EQ(Child<QTabWidget>(&add, "pgControl")->currentWidget()->objectName(), QStringLiteral("tabLog"));

  add.ShowExtractionPages();
  Child<QPlainTextEdit>(&add, "mmoHtml")->setPlainText(QStringLiteral("<img src=\"http://a.example/1.jpg\"><img src='http://a.example/2.png'><a href=\"www.b.example/3.gif\">x</a>"));
  QTest::mouseClick(Child<QPushButton>(&add, "btnExtractHtml"), Qt::LeftButton);
  EXPECT_EQ(add.windowTitle(), QStringLiteral("3 URL(s) extracted."));
  // Add is pressed with nothing typed in between, so the extraction has to leave its result where
  // this button reads it.
  QTest::mouseClick(Child<QPushButton>(&add, "btnAdd"), Qt::LeftButton);
  EXPECT_EQ(added, (QStringList{QStringLiteral("http://a.example/1.jpg"), QStringLiteral("http://a.example/2.png"),
                                QStringLiteral("www.b.example/3.gif")}));
  EXPECT_FALSE(dynamic);
  EXPECT_FALSE(add.isVisible());
}

// Runs the checker twice over the same four lines: the first run is aborted at once, the second
// goes to the end. The second proves that an abort leaves nothing behind that would stop a new
// start.
TEST_F(OnlineWindows, TheCheckerMarksLinesAndStartsAgainAfterAnAbort) {
  // One folder is served and the other receives the downloads, so a fetched file never turns up as
  // a page of the server.
  TTestDir site, out;
  site.Write(QStringLiteral("ok.jpg"), QByteArray(3000, 'j'));
  THttpTestServer server(site.Path());
  int calls = 0;
  TfrmAddUrls add({{}, [&](const QString& url) {
                     // The running number also names the target file, so each download gets a file
                     // of its own.
                     ++calls;
                     return DownloadToFile(url, QString(), out.Path(QStringLiteral("%1").arg(calls)), true);
                   }});
  QSignalSpy finished(&add, &TfrmAddUrls::CheckerFinished);
  auto* text = Child<QPlainTextEdit>(&add, "mmoChecker");
  const QString lines = server.Url(QStringLiteral("/ok.jpg")) + QLatin1Char('\n') + server.Url(QStringLiteral("/gone.jpg")) +
                        QStringLiteral("\nno address\n#*# comment");
  text->setPlainText(lines);
  QTest::mouseClick(Child<QPushButton>(&add, "btnStartDownload"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(&add, "btnAbort"), Qt::LeftButton);  // stops after the current line
  ASSERT_TRUE(finished.wait(20000));
  // The abort may arrive before the first line is fetched or while it is, so both 0 and 1 calls
  // are right. CheckerFinished has to come in either case.
  EXPECT_LE(calls, 1);
  // The text is set again because the aborted run may already have put a mark before the first
  // line.
  text->setPlainText(lines);
  QTest::mouseClick(Child<QPushButton>(&add, "btnStartDownload"), Qt::LeftButton);
  ASSERT_TRUE(finished.wait(20000));
  // Only the address that was tried and not found counts as a failed download. "no address" is
  // marked as invalid but not counted, and the comment line is left alone, so the four lines give
  // 1.
  EXPECT_EQ(finished.last().at(0).toInt(), 1);
  EXPECT_EQ(text->toPlainText().split(QLatin1Char('\n')),
            (QStringList{QStringLiteral("[OK] ") + server.Url(QStringLiteral("/ok.jpg")),
                         QStringLiteral("[Broken] ") + server.Url(QStringLiteral("/gone.jpg")), QStringLiteral("[Invalid_URL] no address"),
                         QStringLiteral("#*# comment")}));
  EXPECT_EQ(add.windowTitle(), QStringLiteral("Done! Failed downloads: 1"));
  // isHidden asks about the button's own state; isVisible would also depend on the window being on
  // the screen.
  EXPECT_FALSE(Child<QPushButton>(&add, "btnCopy")->isHidden());
}

// Covers the path of one list: the folder fills the file list, choosing a file shows its
// description, and importing it passes the addresses to the callback.
TEST_F(OnlineWindows, AShippedListIsDescribedAndAppended) {
  // The text after "#*#" on the first line is the description. The later "#*#" line is a comment
  // and is skipped, which leaves two addresses.
  const QString file = Dir.Write(QStringLiteral("lists/Space.txt"), "#*#Pictures of space\nhttp://s.example/1.jpg\n#*# x\nhttp://s.example/2.jpg\n");
  Dir.Write(QStringLiteral("lists/Empty.txt"), "#*#Nothing\n");
  QStringList appended;
  TfrmWallpaperList lists(Dir.Path(QStringLiteral("lists")), [&](const QStringList& a) { appended = a; });
  auto* files = Child<TZenloFileList>(&lists, "FileList");
  ASSERT_EQ(files->count(), 2);
  files->SetFileName(file);
  EXPECT_EQ(Child<QLabel>(&lists, "lblDescription")->text(), QStringLiteral("Pictures of space"));
  EXPECT_TRUE(lists.ImportList(file));
  EXPECT_EQ(appended, (QStringList{QStringLiteral("http://s.example/1.jpg"), QStringLiteral("http://s.example/2.jpg")}));
  // A file without addresses and a file that does not exist both return false, so the caller can
  // tell that nothing was appended.
  EXPECT_FALSE(lists.ImportList(Dir.Path(QStringLiteral("lists/Empty.txt"))));
  EXPECT_FALSE(lists.ImportList(Dir.Path(QStringLiteral("lists/Missing.txt"))));
}

// A list folder that is not there is an error, as every missing folder is.
TEST_F(OnlineWindows, AMissingListFolderIsAnError) {
  // Must exist before the window is built, because the message appears during construction. It
  // records the box instead of waiting for someone to close it.
  TScopedRecordingBoxes boxes;
  const QString folder = Dir.Path(QStringLiteral("no lists/"));
  TfrmWallpaperList lists(folder, {});
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Kind, TMsgKind::mkError);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("Folder does not exist:") + sLineBreak + folder);
}

// The lists that come with the program: the default one and some more, each described, each
// naming the licence of its pictures, every line a picture's web address.
TEST_F(OnlineWindows, TheShippedListsAreThereAndFreelyLicensed) {
  const QString folder = SystemFolder() + QStringLiteral("Online images/");
  ASSERT_TRUE(QFileInfo(folder + QStringLiteral("Default online images.txt")).isFile()) << folder.toStdString();
  // A missing folder would show a box while the window is built, so an empty record means that the
  // folder was accepted.
  TScopedRecordingBoxes boxes;
  QStringList appended;
  TfrmWallpaperList lists(folder, [&](const QStringList& a) { appended << a; });
  EXPECT_TRUE(boxes->Shown().isEmpty());
  auto* files = Child<TZenloFileList>(&lists, "FileList");
  ASSERT_GE(files->count(), 3);
  // The folder is read a second time without the window, so that a text file the file list leaves
  // out is noticed by the count.
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
  ASSERT_EQ(names.size(), files->count());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString text = QString::fromUtf8(ReadWholeFile(folder + name));
    const TOnlineList list = ReadOnlineList(folder + name);
    EXPECT_FALSE(list.Description.isEmpty());
    EXPECT_GE(list.Addresses.size(), 3);
    // The licence is looked for in the raw text, since it may stand in any comment line. One line
    // has to hold "#*#", "Licence:" and the licence itself; "public domain" matches in any case,
    // "CC0" only in capitals.
    bool licence = false;
    for (const QString& line : text.split(QLatin1Char('\n')))
      licence = licence || (line.contains(QLatin1String("#*#")) && line.contains(QLatin1String("Licence:")) &&
                            (line.contains(QLatin1String("public domain"), Qt::CaseInsensitive) || line.contains(QLatin1String("CC0"))));
    EXPECT_TRUE(licence) << "a comment line names the licence";
    for (const QString& a : list.Addresses) {
      // Strict mode makes QUrl refuse an address that its tolerant mode would quietly repair.
      const QUrl url(a, QUrl::StrictMode);
      EXPECT_TRUE(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) << a.toStdString();
      // The ending is tested on the whole address, so a picture followed by a query such as
      // "?w=800" does not pass.
      EXPECT_TRUE(a.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) || a.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
                  a.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)) << a.toStdString();
      EXPECT_FALSE(HasInvalidUrlChar(a)) << a.toStdString();
    }
  }
  files->SetFileName(folder + QStringLiteral("Default online images.txt"));
  EXPECT_TRUE(lists.ImportList(folder + QStringLiteral("Default online images.txt")));
  EXPECT_FALSE(appended.isEmpty());
}

TEST_F(OnlineWindows, NewsShowsTheWindowAndANewerVersionIsMarked) {
  TTestDir site;
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n999.0.0.0\n3\nA new picture pack");
  THttpTestServer server(site.Path(), certificates);
  TIniFile settings(IniFilePath());
  // The updater takes its address while it is built, so the override is cleared right after and
  // the check still reaches the test server. A window built later gets no address, which the end
  // of this test relies on.
  SetNewsUrlForThisRun(server.Url(QStringLiteral("/news.txt")));
  TFrmUpdater updater(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  SetNewsUrlForThisRun(QString());
  EXPECT_FALSE(updater.isVisible());
  QTest::mouseClick(Child<QPushButton>(&updater, "btnCheck"), Qt::LeftButton);
  // The spy may follow the click because the answer is delivered by the event loop, which runs
  // inside wait.
  QSignalSpy found(&updater.Announcer(), &TAnnouncer::NewsFound);
  ASSERT_TRUE(found.wait(20000));
  EXPECT_TRUE(updater.isVisible());
  // The parsed news ends its lines with CRLF; the text control gives them back as a plain line
  // feed.
  EXPECT_EQ(Child<QPlainTextEdit>(&updater, "mmoNews")->toPlainText(), QStringLiteral("A new picture pack\n"));
  EXPECT_EQ(Child<QLabel>(&updater, "lblStatus")->text(), QStringLiteral("We have news for you!"));
  EXPECT_TRUE(Child<QLabel>(&updater, "lblVersion")->text().endsWith(QStringLiteral(".  Online version is 999.0.0.0")));
  EXPECT_EQ(Child<QLabel>(&updater, "lblVersion")->palette().color(QPalette::Window), QColor(0xFF, 0xD0, 0xD0));

  // Without an address the window says so and asks nothing.
  TFrmUpdater none(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  EXPECT_EQ(Child<QLabel>(&none, "lblStatus")->text(), QStringLiteral("This build names no address for news."));
  EXPECT_FALSE(Child<QPushButton>(&none, "btnCheck")->isEnabled());
}

// News that arrives while the window is hidden waits for the user: the window comes modal.
// When it is open already it is only brought to the front, and a closed window opens as usual.
TEST_F(OnlineWindows, NewsArrivingWhileHiddenIsShownModally) {
  TTestDir site;
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n1.0.0.0\n3\nFirst");
  THttpTestServer server(site.Path(), certificates);
  TIniFile settings(IniFilePath());
  SetNewsUrlForThisRun(server.Url(QStringLiteral("/news.txt")));
  TFrmUpdater updater(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  SetNewsUrlForThisRun(QString());
  QSignalSpy found(&updater.Announcer(), &TAnnouncer::NewsFound);
  ASSERT_FALSE(updater.isVisible());
  // Asked through the announcer and not through the button, as the window is still hidden and news
  // has to open it by itself.
  updater.Announcer().CheckForNewsNow();
  // wait sees only signals that come after it begins. The count covers a signal that was delivered
  // before that.
  ASSERT_TRUE(found.wait(20000) || found.size() == 1);
  EXPECT_TRUE(updater.isVisible());
  // The test goes on while the window is open, so it is shown modal without blocking the code that
  // opened it.
  EXPECT_EQ(updater.windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), &updater);

  updater.close();  // closing only hides it, and it is an ordinary window again
  EXPECT_FALSE(updater.isVisible());
  EXPECT_EQ(updater.windowModality(), Qt::NonModal);

  updater.ShowNews();
  // The counter has to rise from 3 to 4. With the same counter the kept copy would make this no
  // news, and NewsFound would not come.
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n1.0.0.0\n4\nSecond");
  updater.Announcer().CheckForNewsNow();
  // The count is asked first, so an answer that is already there costs no waiting.
  ASSERT_TRUE(found.size() == 2 || found.wait(20000));
  EXPECT_TRUE(updater.isVisible());
  EXPECT_EQ(updater.windowModality(), Qt::NonModal) << "open already: brought to the front only";
}

// Three attempts with one composer: without a recipient, with everything right, and with a wrong
// password. The messages the server has received tell whether mail really went out.
TEST_F(OnlineWindows, TheComposerSendsOrSaysWhyNot) {
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"));
  const QString picture = Dir.Write(QStringLiteral("wall.jpg"), QByteArray(5000, 'p'));
  TfrmComposer composer(Dir.Path(QStringLiteral("Email body.txt")));
  TfrmSmtpSettings* server = composer.ServerSettings();
  Child<QLineEdit>(server, "ledHost")->setText(QStringLiteral("127.0.0.1"));
  Child<QSpinBox>(server, "spnPort")->setValue(smtp.Port);
  Child<QLineEdit>(server, "edtUserName")->setText(QStringLiteral("bob"));
  Child<QLineEdit>(server, "edtPsw")->setText(QStringLiteral("s3cret"));
  // Has to fit the "starttls" server above, which begins in plain text and then switches to TLS.
  Child<QRadioButton>(server, "radTslExpl")->setChecked(true);
  composer.PrepareForWallpaper(picture);
  Child<QLineEdit>(&composer, "ledFrom")->setText(QStringLiteral("me@example.com"));

  // No recipient: the warning, no server asked.
  EXPECT_FALSE(composer.SendEmail());
  // The composer itself is not shown here, so the question is whether the label would be visible
  // together with it.
  EXPECT_TRUE(Child<QLabel>(&composer, "lblWarn")->isVisibleTo(&composer));

  Child<QLineEdit>(&composer, "edtTo")->setText(QStringLiteral("friend@example.org"));
  QSignalSpy done(&composer, &TfrmComposer::SendingFinished);
  // True means only that sending has begun. The outcome arrives later as the first argument of
  // SendingFinished.
  ASSERT_TRUE(composer.SendEmail());
  ASSERT_TRUE(done.wait(20000));
  EXPECT_TRUE(done.last().at(0).toBool());
  EXPECT_EQ(composer.windowTitle(), QStringLiteral("Email sent"));
  EXPECT_FALSE(Child<QLabel>(&composer, "lblWarn")->isVisibleTo(&composer));
  // Exactly one message: the attempt without a recipient must not have reached the server.
  ASSERT_EQ(smtp.Messages().size(), 1);
  const QString data = smtp.Messages()[0][QLatin1String("data")].toString();
  EXPECT_TRUE(data.contains(QLatin1String("Subject: I have a nice picture for you...")));
  EXPECT_TRUE(data.contains(QLatin1String("filename=\"wall.jpg\"")));

  // The server's password is wrong now: the failure caption and the hint.
  Child<QLineEdit>(server, "edtPsw")->setText(QStringLiteral("wrong"));
  ASSERT_TRUE(composer.SendEmail());
  ASSERT_TRUE(done.wait(20000));
  EXPECT_FALSE(done.last().at(0).toBool());
  EXPECT_EQ(composer.windowTitle(),
            QStringLiteral("Failed to send email! Please see the log. Make sure this app is not blocked by your firewall."));
  EXPECT_TRUE(Child<QLabel>(&composer, "lblWarn")->isVisibleTo(&composer));
  // Still the one message from before, so the refused login delivered nothing.
  EXPECT_EQ(smtp.Messages().size(), 1);
}

// The composer's log tells a server that cannot be reached from one that took the connection
// and refused the mail; its caption follows the transfer, "Sending data..." only once connected.
TEST_F(OnlineWindows, TheComposerTellsConnectingFromSendingAndShowsTheTransfer) {
  TRichLog log;
  log.Verbosity = lvVerbose;
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"));
  TfrmComposer composer(Dir.Path(QStringLiteral("Email body.txt")));
  TfrmSmtpSettings* server = composer.ServerSettings();
  // The port and the password are left out here because each case below sets its own.
  Child<QLineEdit>(server, "ledHost")->setText(QStringLiteral("127.0.0.1"));
  Child<QLineEdit>(server, "edtUserName")->setText(QStringLiteral("bob"));
  Child<QRadioButton>(server, "radTslExpl")->setChecked(true);
  composer.PrepareForWallpaper(Dir.Write(QStringLiteral("wall.jpg"), QByteArray(90000, 'p')));
  Child<QLineEdit>(&composer, "ledFrom")->setText(QStringLiteral("me@example.com"));
  Child<QLineEdit>(&composer, "edtTo")->setText(QStringLiteral("friend@example.org"));
  QSignalSpy done(&composer, &TfrmComposer::SendingFinished);
  QStringList titles;
  // Records the captions in the order they appear, so that the steps of a transfer can be compared
  // by their index.
  QObject::connect(&composer, &QWidget::windowTitleChanged, &composer, [&](const QString& t) { titles << t; });
  // The lines are picked by the colour of the error level, so a line counts as an error here by
  // its colour and not by its wording.
  auto errors = [&log] {
    QStringList out;
    for (const TLogLine& line : log.Lines())
      if (line.Color == VerbosityColor(lvErrors)) out << line.Text;
    return out;
  };
  // The first case fails before a connection exists, the second after it, at the login, and the
  // third goes through. A null FirstError means that the log must hold no error line.
  const struct {
    const char* Name;
    int Port;
    const char* Password;
    bool Ok;
    const char* FirstError;
  } cases[] = {
      {"nobody listens", 1, "s3cret", false, "Cannot connect to the email server."},
      {"wrong password", smtp.Port, "wrong", false, "Connected to server but could not send email!"},
      {"sent", smtp.Port, "s3cret", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Log and captions are emptied for each case; otherwise the indexes below could point at
    // captions of the case before.
    log.Clear();
    titles.clear();
    Child<QSpinBox>(server, "spnPort")->setValue(c.Port);
    Child<QLineEdit>(server, "edtPsw")->setText(QString::fromLatin1(c.Password));
    ASSERT_TRUE(composer.SendEmail());
    ASSERT_TRUE(done.wait(30000));
    QCoreApplication::processEvents();  // the log lines queued by the transfer
    EXPECT_EQ(done.last().at(0).toBool(), c.Ok);
    const QStringList e = errors();
    if (c.FirstError) {
      // Two lines at least: the general message, then the reason for it.
      ASSERT_GE(e.size(), 2) << log.PlainText().toStdString();
      EXPECT_EQ(e[0], QString::fromLatin1(c.FirstError));
      EXPECT_FALSE(e[1].isEmpty()) << "the reason follows";
    } else {
      EXPECT_TRUE(e.isEmpty()) << log.PlainText().toStdString();
    }
    EXPECT_FALSE(log.PlainText().contains(QLatin1String("Cannot send the email.")));
    // indexOf gives -1 when the caption never appeared, which is what the case without a listener
    // expects.
    const qsizetype sending = titles.indexOf(QStringLiteral("Sending data..."));
    if (c.Port == 1) {
      EXPECT_EQ(sending, -1) << titles.join(QLatin1String(" | ")).toStdString();
      continue;
    }
    // The pattern has to match the whole caption, hence the ".*". An index above 0 means that
    // another caption came before the connection was reported.
    EXPECT_GT(titles.indexOf(QRegularExpression(QStringLiteral("Connected.*"))), 0) << titles.join(QLatin1String(" | ")).toStdString();
    if (!c.Ok) continue;
    ASSERT_GT(sending, titles.indexOf(QRegularExpression(QStringLiteral("Connected.*")))) << titles.join(QLatin1String(" | ")).toStdString();
    // Together with the checks around it this fixes the order: connected, sending, progress, data
    // sent, and "Email sent" at the end.
    const qsizetype progress = titles.indexOf(QRegularExpression(QStringLiteral("^Progress: [0-9]+byte$")));
    EXPECT_GT(progress, sending) << titles.join(QLatin1String(" | ")).toStdString();
    EXPECT_GT(titles.indexOf(QStringLiteral("Data sent...")), progress) << titles.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(titles.last(), QStringLiteral("Email sent"));
  }
}
}  // namespace
