// Files users share with each other, met by the running program: a skin, and the translation
// a translator writes from their own windows.
#include "support/ProgramHome.h"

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
// Runs the real program inside a private home and judges it by its exit codes and the files it
// leaves on disk. One test starts it twice and compares the saved settings key by key; the others
// have it write a translation and inspect that file's text. The fixture's helpers forward to one
// home object, so settings, environment and paths are shared by the steps of a test. Settings and
// extra environment variables are put in place before the program is run.
class SharedFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Home.Ready());
    ASSERT_TRUE(Home.Picture(QStringLiteral("red.bmp"), qRgb(255, 0, 0)));
    Settings(QString());
    Playlist = Home.MakePlaylist(QStringLiteral("list.Korvex"), {Home.Path(QStringLiteral("red.bmp"))});
    ASSERT_FALSE(Playlist.isEmpty());
  }
  void Settings(const QString& ini) { ASSERT_TRUE(Home.Settings(ini)); }
  QString SettingsText() const { return Home.SettingsText(); }
  TRun Tool(const QString& program, const QStringList& args) const { return Home.Tool(program, args); }
  TRun Korvex(const QStringList& args) const { return Home.Korvex(args); }
  QProcess* Start(const QStringList& args) { return Home.Start(args); }
  bool WaitUntilAnswering() const { return Home.WaitUntilAnswering(true); }

  TProgramHome Home;
  const TProgramHome& Dir = Home;
  // Both references bind to Home, so Home has to be declared above them. An entry inserted here
  // goes into Home's own map.
  QMap<QString, QString>& ExtraEnv = Home.ExtraEnv;
  QString Playlist;
};
// "[section]" "key=value" lines as one map, for comparing two settings files key by key.
QMap<QString, QString> IniValues(const QString& text) {
  QMap<QString, QString> values;
  QString section;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    // The section keeps its brackets and becomes the key's prefix: "radDontChange=1" under
    // "[frmSettings]" is stored as "[frmSettings]radDontChange" with the value "1". The same key
    // name in two sections therefore stays apart, while a repeat within one section replaces the
    // earlier value.
    if (line.startsWith(QLatin1Char('['))) section = line;
    else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) values.insert(section + line.left(eq), line.mid(eq + 1));
  }
  return values;
}

}  // namespace

TEST_F(SharedFiles, ASharedSkinChangesTheLookButNotTheSettings) {
  const QString skins = Dir.Path(QStringLiteral("data/Korvex Wallpaper Changer/skins"));
  ASSERT_TRUE(QDir().mkpath(skins));
  // The qproperty- rules try to tick check boxes and fill in text fields. If such a value were
  // saved as the user's choice, the comparison below would show it.
  ASSERT_TRUE(WriteWholeFile(skins + QStringLiteral("/Shared.qss"),
                             "QCheckBox { qproperty-checked: true; } QLineEdit { qproperty-text: \"/\"; }\n"
                             "QLabel { qproperty-textFormat: RichText; qproperty-openExternalLinks: true; }\n"
                             "QWidget { background: #203040; }\n"));
  // The same start twice, with the toolkit's look and with the shared skin.
  QMap<QString, QString> after[2];
  const QString looks[2] = {QStringLiteral("Windows default theme"), QStringLiteral("Shared.qss")};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(looks[i].toStdString());
    // LastSkin is the only difference between the two starting files.
    Settings(QStringLiteral("[frmSettings]\nradDontChange=1\n[Korvex Wallpaper Changer]\nLastSkin=") + looks[i] + QLatin1Char('\n'));
    QProcess* program = Start({Playlist});
    ASSERT_TRUE(WaitUntilAnswering());
    ASSERT_EQ(Korvex({QStringLiteral("--quit")}).Code, 0);
    // Wait for the process to end, not just for the answer to --quit, so that anything saved on
    // the way out is in the text read next.
    ASSERT_TRUE(program->waitForFinished(30000));
    after[i] = IniValues(SettingsText());
  }
  // The skin's name must survive the run; it is then taken out of both maps as the one expected
  // difference.
  EXPECT_EQ(after[1].value(QStringLiteral("[Korvex Wallpaper Changer]LastSkin")), QStringLiteral("Shared.qss"));
  after[1].remove(QStringLiteral("[Korvex Wallpaper Changer]LastSkin"));
  after[0].remove(QStringLiteral("[Korvex Wallpaper Changer]LastSkin"));
  QStringList changed;
  for (auto it = after[1].cbegin(); it != after[1].cend(); ++it)
    if (after[0].value(it.key()) != it.value()) changed << it.key() + QLatin1Char('=') + it.value() + QStringLiteral(" (was ") + after[0].value(it.key()) + QLatin1Char(')');
  EXPECT_TRUE(changed.isEmpty()) << changed.size() << " values changed:\n" << changed.join(QLatin1Char('\n')).toStdString();
  // The loop walks the skinned run's keys only, and a missing key reads as empty there. Comparing
  // the sizes catches a key that was merely lost or added.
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
  // Without this, an empty file would pass the search below.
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
  // Declared outside the block, so the exit code outlives the size limit.
  TRun run{};
  {
    const TFileSizeLimit full(4096);  // passed on to the program: its writes fail past 4 KB
    run = Korvex({QStringLiteral("--write-translation"), out});
  }
  EXPECT_NE(run.Code, 0);
  EXPECT_EQ(ReadWholeFile(out), old);
  // Wildcards on both sides and the hidden flag also find names such as ".out.ini.tmp".
  EXPECT_EQ(QDir(Dir.Path()).entryList({QStringLiteral("*out.ini*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.ini")})
      << "no temporary copy is left";
  // With room, the same command replaces it.
  run = Korvex({QStringLiteral("--write-translation"), out});
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(ReadWholeFile(out).contains("[frmKorvex]"));
  EXPECT_FALSE(ReadWholeFile(out).contains("Nächstes")) << "overwritten, not added to";
}
