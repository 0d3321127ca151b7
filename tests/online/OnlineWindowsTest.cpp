// The online windows, offscreen: their stored controls, the links page, the checker, the
// shipped lists, the news window and the composer against a real SMTP server.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "online/CurlLibrary.h"
#include "online/HttpClient.h"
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

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
template <typename T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QLatin1String(name));
  if (!c) throw std::runtime_error(std::string("no control ") + name);
  return c;
}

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

TEST_F(OnlineWindows, StoredControlsHaveTheirDefaultsAndNoPasswordIsStored) {
  TfrmAddUrls add({});
  TfrmWallpaperList lists(Dir.Path(), {});
  TIniFile settings(IniFilePath());
  TFrmUpdater updater(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  {
    TfrmComposer composer(Dir.Path(QStringLiteral("Email body.txt")));
    for (QWidget* w : std::initializer_list<QWidget*>{&add, &lists, &updater, &composer, composer.ServerSettings()}) {
      const QStringList problems = CheckFormAgainstSettingsKeys(w);
      EXPECT_TRUE(problems.isEmpty()) << w->objectName().toStdString() << ": " << problems.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(Child<QCheckBox>(&composer, "chkInternalSMTP")->isChecked());  // no built-in account
    EXPECT_EQ(Child<QSpinBox>(composer.ServerSettings(), "spnPort")->value(), 587);
    Child<QLineEdit>(composer.ServerSettings(), "edtUserName")->setText(QStringLiteral("bob"));
    Child<QLineEdit>(composer.ServerSettings(), "edtPsw")->setText(QStringLiteral("s3cret-in-memory"));
    composer.ServerSettings()->KeepPassword();
    EXPECT_EQ(Child<QLabel>(composer.ServerSettings(), "lblKeyring")->text(),
              QStringLiteral("No keyring is available: the password is kept only until Korvex closes."));
    EXPECT_EQ(composer.ServerSettings()->Server().Password, QStringLiteral("s3cret-in-memory"));
  }
  // The windows are gone and their state written: the password is in no file.
  const QByteArray ini = ReadWholeFile(IniFilePath());
  EXPECT_TRUE(ini.contains("[frmSmtpSettings]"));
  EXPECT_FALSE(ini.contains("s3cret"));
  EXPECT_FALSE(ini.contains("edtPsw"));
}

TEST_F(OnlineWindows, TheLinksPageCleansAddsAndExtracts) {
  QStringList added;
  bool dynamic = true;
  TfrmAddUrls add({[&](const QStringList& urls, bool d) {
                     added = urls;
                     dynamic = d;
                   },
                   {}});
  add.show();
  auto* links = Child<QPlainTextEdit>(&add, "mmoLinks");
  links->setPlainText(QStringLiteral("bad address\n\n"));
  QTest::mouseClick(Child<QPushButton>(&add, "btnAdd"), Qt::LeftButton);
  EXPECT_TRUE(added.isEmpty());
  EXPECT_TRUE(add.isVisible()) << "nothing left to add: the window stays to correct the links";
  EXPECT_EQ(Child<QTabWidget>(&add, "pgControl")->currentWidget()->objectName(), QStringLiteral("tabLog"));

  add.ShowExtractionPages();
  Child<QPlainTextEdit>(&add, "mmoHtml")->setPlainText(QStringLiteral("<img src=\"http://a.example/1.jpg\"><img src='http://a.example/2.png'><a href=\"www.b.example/3.gif\">x</a>"));
  QTest::mouseClick(Child<QPushButton>(&add, "btnExtractHtml"), Qt::LeftButton);
  EXPECT_EQ(add.windowTitle(), QStringLiteral("3 URL(s) extracted."));
  QTest::mouseClick(Child<QPushButton>(&add, "btnAdd"), Qt::LeftButton);
  EXPECT_EQ(added, (QStringList{QStringLiteral("http://a.example/1.jpg"), QStringLiteral("http://a.example/2.png"),
                                QStringLiteral("www.b.example/3.gif")}));
  EXPECT_FALSE(dynamic);
  EXPECT_FALSE(add.isVisible());
}

TEST_F(OnlineWindows, TheCheckerMarksLinesAndStartsAgainAfterAnAbort) {
  TTestDir site, out;
  site.Write(QStringLiteral("ok.jpg"), QByteArray(3000, 'j'));
  THttpTestServer server(site.Path());
  int calls = 0;
  TfrmAddUrls add({{}, [&](const QString& url) {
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
  EXPECT_LE(calls, 1);
  text->setPlainText(lines);
  QTest::mouseClick(Child<QPushButton>(&add, "btnStartDownload"), Qt::LeftButton);
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_EQ(finished.last().at(0).toInt(), 1);
  EXPECT_EQ(text->toPlainText().split(QLatin1Char('\n')),
            (QStringList{QStringLiteral("[OK] ") + server.Url(QStringLiteral("/ok.jpg")),
                         QStringLiteral("[Broken] ") + server.Url(QStringLiteral("/gone.jpg")), QStringLiteral("[Invalid_URL] no address"),
                         QStringLiteral("#*# comment")}));
  EXPECT_EQ(add.windowTitle(), QStringLiteral("Done! Failed downloads: 1"));
  EXPECT_FALSE(Child<QPushButton>(&add, "btnCopy")->isHidden());
}

TEST_F(OnlineWindows, AShippedListIsDescribedAndAppended) {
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
  EXPECT_FALSE(lists.ImportList(Dir.Path(QStringLiteral("lists/Empty.txt"))));
  EXPECT_FALSE(lists.ImportList(Dir.Path(QStringLiteral("lists/Missing.txt"))));
}

TEST_F(OnlineWindows, NewsShowsTheWindowAndANewerVersionIsMarked) {
  TTestDir site;
  site.Write(QStringLiteral("news.txt"), "!TAnnouncer\nc\n999.0.0.0\n3\nA new picture pack");
  THttpTestServer server(site.Path(), certificates);
  TIniFile settings(IniFilePath());
  SetNewsUrlForThisRun(server.Url(QStringLiteral("/news.txt")));
  TFrmUpdater updater(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  SetNewsUrlForThisRun(QString());
  EXPECT_FALSE(updater.isVisible());
  QTest::mouseClick(Child<QPushButton>(&updater, "btnCheck"), Qt::LeftButton);
  QSignalSpy found(&updater.Announcer(), &TAnnouncer::NewsFound);
  ASSERT_TRUE(found.wait(20000));
  EXPECT_TRUE(updater.isVisible());
  EXPECT_EQ(Child<QPlainTextEdit>(&updater, "mmoNews")->toPlainText(), QStringLiteral("A new picture pack\n"));
  EXPECT_EQ(Child<QLabel>(&updater, "lblStatus")->text(), QStringLiteral("We have news for you!"));
  EXPECT_TRUE(Child<QLabel>(&updater, "lblVersion")->text().endsWith(QStringLiteral(".  Online version is 999.0.0.0")));
  EXPECT_EQ(Child<QLabel>(&updater, "lblVersion")->palette().color(QPalette::Window), QColor(0xFF, 0xD0, 0xD0));

  // Without an address the window says so and asks nothing.
  TFrmUpdater none(&settings, Dir.Path(QStringLiteral("OnlineNews")));
  EXPECT_EQ(Child<QLabel>(&none, "lblStatus")->text(), QStringLiteral("This build names no address for news."));
  EXPECT_FALSE(Child<QPushButton>(&none, "btnCheck")->isEnabled());
}

TEST_F(OnlineWindows, TheComposerSendsOrSaysWhyNot) {
  TSmtpServer smtp(*certificates, QStringLiteral("starttls"));
  const QString picture = Dir.Write(QStringLiteral("wall.jpg"), QByteArray(5000, 'p'));
  TfrmComposer composer(Dir.Path(QStringLiteral("Email body.txt")));
  TfrmSmtpSettings* server = composer.ServerSettings();
  Child<QLineEdit>(server, "ledHost")->setText(QStringLiteral("127.0.0.1"));
  Child<QSpinBox>(server, "spnPort")->setValue(smtp.Port);
  Child<QLineEdit>(server, "edtUserName")->setText(QStringLiteral("bob"));
  Child<QLineEdit>(server, "edtPsw")->setText(QStringLiteral("s3cret"));
  Child<QRadioButton>(server, "radTslExpl")->setChecked(true);
  composer.PrepareForWallpaper(picture);
  Child<QLineEdit>(&composer, "ledFrom")->setText(QStringLiteral("me@example.com"));

  // No recipient: the warning, no server asked.
  EXPECT_FALSE(composer.SendEmail());
  EXPECT_TRUE(Child<QLabel>(&composer, "lblWarn")->isVisibleTo(&composer));

  Child<QLineEdit>(&composer, "edtTo")->setText(QStringLiteral("friend@example.org"));
  QSignalSpy done(&composer, &TfrmComposer::SendingFinished);
  ASSERT_TRUE(composer.SendEmail());
  ASSERT_TRUE(done.wait(20000));
  EXPECT_TRUE(done.last().at(0).toBool());
  EXPECT_EQ(composer.windowTitle(), QStringLiteral("Email sent"));
  EXPECT_FALSE(Child<QLabel>(&composer, "lblWarn")->isVisibleTo(&composer));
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
  EXPECT_EQ(smtp.Messages().size(), 1);
}
}  // namespace
