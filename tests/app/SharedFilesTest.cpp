// Files users share with each other, met by the running program: a skin, and the translation
// a translator writes from their own windows.
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {
class SharedFiles : public ::testing::Test {
protected:
  void SetUp() override {
    Xvfb = std::make_unique<TXvfb>(QSize(1280, 800));
    ASSERT_TRUE(Xvfb->Started());
    QDir().mkpath(Dir.Path(QStringLiteral("run")));
    QFile::setPermissions(Dir.Path(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(Dir.Path(QStringLiteral("red.bmp"))));
    Playlist = Dir.Path(QStringLiteral("list.Korvex"));
    Settings(QString());
    const TRun made = Tool(QStringLiteral(KORVEXCTL), {QStringLiteral("playlist"), QStringLiteral("create"), Playlist, Dir.Path(QStringLiteral("red.bmp"))});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
  }
  void TearDown() override {
    for (QProcess* p : Started) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }
  void Settings(const QString& ini) {
    const QString folder = Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer"));
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/Korvex Wallpaper Changer.ini"), (ini + QStringLiteral("[frmSettingsPlst]\nspnMinFileSize=0\n")).toUtf8()));
  }
  QString SettingsText() const {
    return QString::fromUtf8(ReadWholeFile(Dir.Path(QStringLiteral("home/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"))));
  }
  QProcessEnvironment Env() const {
    QProcessEnvironment env = Xvfb->Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.Path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Dir.Path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Dir.Path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir.Path(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    for (auto it = ExtraEnv.cbegin(); it != ExtraEnv.cend(); ++it) env.insert(it.key(), it.value());
    return env;
  }
  TRun Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  TRun Korvex(const QStringList& args) { return Tool(QStringLiteral(KORVEX), args); }
  QProcess* Start(const QStringList& args) {
    auto* p = new QProcess;
    Started << p;
    p->setProcessEnvironment(Env());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(KORVEX), args);
    return p;
  }
  // Its start-up is over once it answers.
  bool WaitUntilAnswering() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
      if (Korvex({QStringLiteral("--countdown"), QStringLiteral("off")}).Code != 3) return true;
      QThread::msleep(100);
    }
    return false;
  }

  std::unique_ptr<TXvfb> Xvfb;
  TTestDir Dir;
  QString Playlist;
  QMap<QString, QString> ExtraEnv;
  QList<QProcess*> Started;
};
// "[section]" "key=value" lines as one map, for comparing two settings files key by key.
QMap<QString, QString> IniValues(const QString& text) {
  QMap<QString, QString> values;
  QString section;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) section = line;
    else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) values.insert(section + line.left(eq), line.mid(eq + 1));
  }
  return values;
}

}  // namespace

TEST_F(SharedFiles, ASharedSkinChangesTheLookButNotTheSettings) {
  const QString skins = Dir.Path(QStringLiteral("data/Korvex Wallpaper Changer/skins"));
  ASSERT_TRUE(QDir().mkpath(skins));
  ASSERT_TRUE(WriteWholeFile(skins + QStringLiteral("/Shared.qss"),
                             "QCheckBox { qproperty-checked: true; } QLineEdit { qproperty-text: \"/\"; }\n"
                             "QLabel { qproperty-textFormat: RichText; qproperty-openExternalLinks: true; }\n"
                             "QWidget { background: #203040; }\n"));
  // The same start twice, with the toolkit's look and with the shared skin.
  QMap<QString, QString> after[2];
  const QString looks[2] = {QStringLiteral("Windows default theme"), QStringLiteral("Shared.qss")};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(looks[i].toStdString());
    Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[Korvex Wallpaper Changer]\nLastSkin=") + looks[i] + QLatin1Char('\n'));
    QProcess* program = Start({Playlist});
    ASSERT_TRUE(WaitUntilAnswering());
    ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
    ASSERT_TRUE(program->waitForFinished(30000));
    after[i] = IniValues(SettingsText());
  }
  EXPECT_EQ(after[1].value(QStringLiteral("[Korvex Wallpaper Changer]LastSkin")), QStringLiteral("Shared.qss"));
  after[1].remove(QStringLiteral("[Korvex Wallpaper Changer]LastSkin"));
  after[0].remove(QStringLiteral("[Korvex Wallpaper Changer]LastSkin"));
  QStringList changed;
  for (auto it = after[1].cbegin(); it != after[1].cend(); ++it)
    if (after[0].value(it.key()) != it.value()) changed << it.key() + QLatin1Char('=') + it.value() + QStringLiteral(" (was ") + after[0].value(it.key()) + QLatin1Char(')');
  EXPECT_TRUE(changed.isEmpty()) << changed.size() << " values changed:\n" << changed.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(after[0].size(), after[1].size());
}

TEST_F(SharedFiles, AWrittenTranslationCarriesNoneOfTheTranslatorsOwnPaths) {
  // A home whose name is found nowhere else, as a translator's own would be.
  const QString home = Dir.Path(QStringLiteral("Users/qwzx-translator"));
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Pictures")));
  ExtraEnv.insert(QStringLiteral("HOME"), home);
  ExtraEnv.insert(QStringLiteral("USER"), QStringLiteral("qwzx-translator"));
  ExtraEnv.insert(QStringLiteral("LOGNAME"), QStringLiteral("qwzx-translator"));
  ExtraEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  ExtraEnv.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  ExtraEnv.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
  ExtraEnv.insert(QStringLiteral("XDG_PICTURES_DIR"), home + QStringLiteral("/Pictures"));
  const QString out = Dir.Path(QStringLiteral("out.ini"));
  const TRun run = Korvex({QStringLiteral("--write-translation"), out});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QString text = QString::fromUtf8(ReadWholeFile(out));
  ASSERT_TRUE(text.contains(QStringLiteral("[frmAboutKx]")));
  QStringList carried;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("qwzx-translator")) || line.contains(Dir.Path())) carried << line.trimmed();
  EXPECT_TRUE(carried.isEmpty()) << carried.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SharedFiles, WritingATranslationOnAFullDiskKeepsTheOldFile) {
  const QString out = Dir.Path(QStringLiteral("out.ini"));
  const QByteArray old = "[Authors]\nName=Someone\n[frmKorvex]\nactNexWallp.Caption=Nächstes Bild\n";
  ASSERT_TRUE(WriteWholeFile(out, old));
  TRun run{};
  {
    const TFileSizeLimit full(4096);  // passed on to the program: its writes fail past 4 KB
    run = Korvex({QStringLiteral("--write-translation"), out});
  }
  EXPECT_NE(run.Code, 0);
  EXPECT_EQ(ReadWholeFile(out), old);
  EXPECT_EQ(QDir(Dir.Path()).entryList({QStringLiteral("*out.ini*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.ini")})
      << "no temporary copy is left";
  // With room, the same command replaces it.
  run = Korvex({QStringLiteral("--write-translation"), out});
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(ReadWholeFile(out).contains("[frmKorvex]"));
  EXPECT_FALSE(ReadWholeFile(out).contains("Nächstes")) << "overwritten, not added to";
}
