/*
 * Builds small windows with known texts, saves them to translation files, loads files over them
 * and compares what the parts then show. No test hands a window to the translator, which finds the
 * open ones itself, so a sample has to exist before a save or load that should reach it. Most
 * loads go through TTranslator directly; the later tests also drive the window that picks a
 * language and the one that writes a file. The settings file, its cache, the language folder and
 * the layout direction outlive a single translator, so the order of resets and loads matters.
 */
#include "support/FormKeyCheck.h"
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "i18n/Translation.h"
#include "i18n/ui/TTranslator.h"
#include "i18n/ui/TfrmLanguage.h"
#include "i18n/ui/TfrmTranslator.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cctype>
#include <memory>

namespace {
// A window with one of each kind of part the translator meets.
struct TSampleWindow {
  // Owns the rest: each pointer below is a child of this window, directly or through Box, and is
  // valid only as long as it.
  std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
  QLabel* Hello;
  QLabel* Lines;
  QLabel* Placeholder;
  QLabel* Tagged;
  QPushButton* Go;
  QLineEdit* Path;
  QGroupBox* Box;
  QTabWidget* Tabs;
  QAction* Open;
  QAction* Separator;
  QAction* Tool;
  QToolButton* ToolButton;
  QMenu* File;

  // The window's name is its section in a translation file, so a test that needs a second window
  // gives it another name.
  explicit TSampleWindow(const QString& name = QStringLiteral("frmSample")) {
    Window->setObjectName(name);
    Window->setWindowTitle(QStringLiteral("Sample"));
    // The object name is the part of a key before the dot, as in lblHello.Caption; renaming a part
    // here means changing the files the tests write.
    auto named = [](QObject* o, const char* n) { o->setObjectName(QString::fromLatin1(n)); };
    Hello = new QLabel(QStringLiteral("Hello"), Window.get());
    named(Hello, "lblHello");
    // A value has to stay on one line of the file, so this break is expected there as "Line one
    // CRLF Line two".
    Lines = new QLabel(QStringLiteral("Line one\r\nLine two"), Window.get());
    named(Lines, "lblLines");
    // The leading @ stands for a text filled in later; a saved file must not contain it.
    Placeholder = new QLabel(QStringLiteral("@Program infos"), Window.get());
    named(Placeholder, "lblInfos");
    Tagged = new QLabel(QStringLiteral("Tagged"), Window.get());
    named(Tagged, "lblTagged");
    // Tag 128 keeps a part out of translation both ways: it is not saved, and a file that names it
    // changes nothing.
    Tagged->setProperty("tag", 128);
    Box = new QGroupBox(QStringLiteral("Box"), Window.get());
    named(Box, "grpBox");
    Go = new QPushButton(QStringLiteral("Go"), Box);
    named(Go, "btnGo");
    Go->setToolTip(QStringLiteral("Go now"));
    Path = new QLineEdit(Box);
    named(Path, "edtPath");
    // Stands for something the user typed. It must never reach a file meant for sharing, while the
    // placeholder text of the same field is translated.
    Path->setText(QStringLiteral("/home/ana/private/pictures"));
    Path->setPlaceholderText(QStringLiteral("Type a folder"));
    Tabs = new QTabWidget(Window.get());
    named(Tabs, "pgcPages");
    auto* page = new QWidget;
    named(page, "tabFirst");
    Tabs->addTab(page, QStringLiteral("First"));
    Open = new QAction(QStringLiteral("&Open..."), Window.get());
    named(Open, "actOpen");
    Separator = new QAction(Window.get());
    named(Separator, "actSep");
    Separator->setSeparator(true);
    Tool = new QAction(QStringLiteral("Tool"), Window.get());
    named(Tool, "actTool");
    ToolButton = new QToolButton(Window.get());
    named(ToolButton, "btnTool");
    // The button takes its text from the action, so it reads "Tool" without being given one and is
    // by default left out of a saved file.
    ToolButton->setDefaultAction(Tool);
    File = new QMenu(QStringLiteral("&File"), Window.get());
    named(File, "mnuFile");
    File->addAction(Open);
  }
  // Every text the translator may touch, in one list to compare.
  QStringList Texts() const {
    return {Window->windowTitle(), Hello->text(), Lines->text(), Placeholder->text(), Tagged->text(), Go->text(), Go->toolTip(),
            Path->text(), Path->placeholderText(), Box->title(), Tabs->tabText(0), Open->text(), File->title(), ToolButton->text()};
  }
};

// Gives each test an empty language folder and no settings file, so neither a remembered language
// nor a file from an earlier test can show in the results.
class TranslatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    SetStartupInProgress(false);
    QDir().mkpath(DataFolder());
    QDir(UserLanguageFolder()).removeRecursively();
    QFile::remove(IniFilePath());
    // Dropped once the file is gone, so no test is answered with settings cached by the one
    // before.
    ForgetIniCache();
  }
  void TearDown() override { QDir(UserLanguageFolder()).removeRecursively(); }
  // Writes the bytes exactly as given, so a test chooses its own encoding and line ends, and
  // returns the full path. The folder is made again here because SetUp removes it. A failed write
  // is recorded but does not stop the test, since ASSERT cannot be used in a function that returns
  // a value.
  QString Language(const QString& name, const QByteArray& text) {
    QDir().mkpath(UserLanguageFolder());
    const QString file = UserLanguageFolder() + name;
    EXPECT_TRUE(WriteWholeFile(file, text));
    return file;
  }
  TScopedRecordingBoxes Boxes;
  TRichLog Log;
  TTestDir Dir;
};
}  // namespace

// Saving and then loading the same file is a round trip: nothing on the window may change, which
// also shows that the CRLF token turns back into a line break.
TEST_F(TranslatorTest, WritingSkipsValuesPlaceholdersAndSeparatorsAndReadsBackUnchanged) {
  TSampleWindow sample;
  TTranslator translator;
  translator.Authors = QStringLiteral("Ana, Bo");
  const QString file = Dir.Path(QStringLiteral("out.ini"));
  // With true the file is replaced as a whole; with false, keys of windows that are not open
  // survive, as a later test shows.
  ASSERT_TRUE(translator.SaveTranslation(file, true));
  const QString written = QString::fromUtf8(ReadWholeFile(file));
  for (const char* present : {"[Authors]", "Name=Ana, Bo", "[frmSample]", "frmSample.Caption=Sample", "lblHello.Caption=Hello",
                              "lblLines.Caption=Line one CRLF Line two", "btnGo.Caption=Go", "btnGo.Hint=Go now",
                              "edtPath.TextHint=Type a folder", "grpBox.Caption=Box", "tabFirst.Caption=First",
                              "actOpen.Caption=&Open...", "mnuFile.Caption=&File"})
    EXPECT_TRUE(written.contains(QLatin1String(present))) << present << "\n" << written.toStdString();
  // A user's path, run-time placeholders, tag 128, separators and parts driven by an action never.
  for (const char* absent : {"/home/ana", "@Program", "lblTagged", "actSep", "btnTool", "actOpen.Hint", "edtPath.Caption"})
    EXPECT_FALSE(written.contains(QLatin1String(absent))) << absent << "\n" << written.toStdString();

  const QStringList before = sample.Texts();
  ASSERT_TRUE(translator.LoadTranslation(file));
  EXPECT_EQ(sample.Texts(), before);
  EXPECT_EQ(translator.Authors, QStringLiteral("Ana, Bo"));
  // Only the file name is kept, without its folder.
  EXPECT_EQ(translator.LastLanguage, QStringLiteral("out.ini"));

  // With the action's parts asked for, the tool button is written too.
  translator.ParseCtrlsWithAction = true;
  ASSERT_TRUE(translator.SaveTranslation(file, true));
  EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(file)).contains(QLatin1String("btnTool.Caption=Tool")));
}

TEST_F(TranslatorTest, TextsFilledAtRunTimeAreNeitherWrittenNorApplied) {
  TSampleWindow sample;
  // A label the program fills with the user's own settings file, with a designed hint.
  auto* file = new QLabel(QStringLiteral("/home/ana/.config/Korvex/Korvex.ini"), sample.Window.get());
  file->setObjectName(QStringLiteral("lblIniFile"));
  file->setToolTip(QStringLiteral("Shows the file"));
  // The property names the kind of text the program fills in. Only the caption is listed, so the
  // hint of the same label is still saved and translated.
  file->setProperty("kxFilledAtRunTime", QStringLiteral("Caption"));
  TTranslator translator;
  const QString out = Dir.Path(QStringLiteral("out.ini"));
  ASSERT_TRUE(translator.SaveTranslation(out, true));
  const QString written = QString::fromUtf8(ReadWholeFile(out));
  EXPECT_FALSE(written.contains(QLatin1String("lblIniFile.Caption"))) << written.toStdString();
  EXPECT_TRUE(written.contains(QLatin1String("lblIniFile.Hint=Shows the file"))) << written.toStdString();
  // A shared file that carries someone else's path shows it nowhere.
  ASSERT_TRUE(translator.LoadTranslation(Language(QStringLiteral("Other.ini"),
                                                  "[frmSample]\nlblIniFile.Caption=/home/bo/.config/Korvex/Korvex.ini\nlblIniFile.Hint=Zeigt die Datei\n")));
  // The loaded file has both keys for this label, but only the hint is taken from it.
  EXPECT_EQ(file->text(), QStringLiteral("/home/ana/.config/Korvex/Korvex.ini"));
  EXPECT_EQ(file->toolTip(), QStringLiteral("Zeigt die Datei"));
}

// Loads German, then French, then the designed language on the same window, so anything one load
// leaves behind would show in the next.
TEST_F(TranslatorTest, EachLoadStartsFromTheDesignedTexts) {
  TSampleWindow sample;
  const QStringList designed = sample.Texts();
  // The two f's of "Öffnen" are written as \x66 because a hex escape runs on over every hex digit
  // after it: \x96ff would be read as one number.
  const QString german = Language(QStringLiteral("Deutsch.ini"),
                                  "[Authors]\r\nName=Ana\r\n[frmSample]\r\nlblHello.Caption=Hallo\r\nbtnGo.Caption=Los\r\n"
                                  "btnGo.Hint=Jetzt CRLF los\r\nlblTagged.Caption=Markiert\r\nedtPath.TextHint=Ordner\r\n"
                                  "tabFirst.Caption=Erste\r\nactOpen.Caption=\xC3\x96\x66\x66nen\r\nfrmSample.Caption=Beispiel\r\n");
  // The literal is split in two for the same reason: the "a" of "ais" is a hex digit and would
  // join the escape before it.
  const QString french = Language(QString::fromUtf8("Fran\xC3\xA7" "ais.ini"), "[frmSample]\r\nlblHello.Caption=Bonjour\r\n");
  TTranslator translator;
  ASSERT_TRUE(translator.LoadTranslation(german));
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hallo"));
  EXPECT_EQ(sample.Go->text(), QStringLiteral("Los"));
  // The blanks round the token belong to it: "Jetzt CRLF los" becomes "Jetzt", a line break and
  // "los", with no blank left over.
  EXPECT_EQ(sample.Go->toolTip(), QStringLiteral("Jetzt\r\nlos"));
  EXPECT_EQ(sample.Path->placeholderText(), QStringLiteral("Ordner"));
  EXPECT_EQ(sample.Path->text(), QStringLiteral("/home/ana/private/pictures"));
  EXPECT_EQ(sample.Tabs->tabText(0), QStringLiteral("Erste"));
  EXPECT_EQ(sample.Open->text(), QStringLiteral("\u00D6ffnen"));
  EXPECT_EQ(sample.Window->windowTitle(), QStringLiteral("Beispiel"));
  EXPECT_EQ(sample.Tagged->text(), QStringLiteral("Tagged"));  // tag 128 keeps its text
  EXPECT_EQ(translator.Authors, QStringLiteral("Ana"));

  // French has no text for the button: English shows, not the German one.
  ASSERT_TRUE(translator.LoadTranslation(french));
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Bonjour"));
  EXPECT_EQ(sample.Go->text(), QStringLiteral("Go"));
  // The French file has a section for this window but no caption in it, so the title goes from
  // "Beispiel" back to "Sample".
  EXPECT_EQ(sample.Window->windowTitle(), QStringLiteral("Sample"));
  // No [Authors] section in this file: the default replaces "Ana" instead of crediting her with
  // the French texts.
  EXPECT_EQ(translator.Authors, kDefaultAuthors);
  // Each load stores the file's name in the settings, under the program's own section; a new
  // translator starts from that value.
  EXPECT_EQ(TIniFile(IniFilePath()).ReadString(AppName(), QStringLiteral("Last_Language"), QString()),
            QStringLiteral("Fran\u00E7ais.ini"));

  // An empty path means the designed language: no file is read and no language name is kept.
  ASSERT_TRUE(translator.LoadTranslation(QString()));
  EXPECT_EQ(sample.Texts(), designed);
  EXPECT_TRUE(translator.LastLanguage.isEmpty());
}

TEST_F(TranslatorTest, SharedFilesCannotBringMarkupAndLaterWindowsGetTheirTexts) {
  TSampleWindow sample;
  // The file also has a section for frmLater, a window that does not exist yet when it is loaded.
  const QString file = Language(QStringLiteral("x.ini"),
                                "[frmSample]\r\nlblHello.Caption=<img src=\"/etc/passwd\"><a href=\"http://x\">click</a>\r\n"
                                "btnGo.Hint=<b>bold</b>\r\n[frmLater]\r\nlblHello.Caption=Later hello\r\n");
  TTranslator translator;
  ASSERT_TRUE(translator.LoadTranslation(file));
  // In plain format the tags show as ordinary characters, so the picture is not fetched and the
  // link cannot be clicked.
  EXPECT_EQ(sample.Hello->textFormat(), Qt::PlainText);
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("<img src=\"/etc/passwd\"><a href=\"http://x\">click</a>"));
  // A Qt tool tip has no text format to set and draws markup when it sees some, so here the angle
  // brackets themselves have to be escaped.
  EXPECT_TRUE(sample.Go->toolTip().contains(QLatin1String("&lt;b&gt;bold&lt;/b&gt;"))) << sample.Go->toolTip().toStdString();

  TSampleWindow later(QStringLiteral("frmLater"));
  // Being created is not enough: the window still has its designed text until it is shown.
  EXPECT_EQ(later.Hello->text(), QStringLiteral("Hello"));
  // The texts are in place by the time show() returns, without another load.
  later.Window->show();
  EXPECT_EQ(later.Hello->text(), QStringLiteral("Later hello"));
  later.Window->hide();

  // Back to English: the label shows its designed text as designed.
  ASSERT_TRUE(translator.LoadTranslation(QString()));
  // The format has to come back along with the text; a label left in plain format would show
  // designed markup as raw tags.
  EXPECT_EQ(sample.Hello->textFormat(), Qt::AutoText);
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hello"));
}

TEST_F(TranslatorTest, AuthorsOnlyFilesLegacyBytesAndKeptKeys) {
  TSampleWindow sample;
  const QStringList designed = sample.Texts();
  TTranslator translator;
  // A file without a section for any window is still a valid translation: it loads, changes no
  // text and sets the authors.
  ASSERT_TRUE(translator.LoadTranslation(Language(QStringLiteral("a.ini"), "[Authors]\r\nName=Only Me\r\n")));
  EXPECT_EQ(sample.Texts(), designed);
  EXPECT_EQ(translator.Authors, QStringLiteral("Only Me"));

  // An old file in the Windows code page reads, with a word in the log.
  ASSERT_TRUE(translator.LoadTranslation(Language(QStringLiteral("b.ini"), "[frmSample]\r\nlblHello.Caption=Caf\xE9\r\n")));
  // The byte E9 followed by a line end is not valid UTF-8; in Windows-1252 it is the é expected
  // here.
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Caf\u00E9"));
  bool warned = false;
  // Looks through the whole log, as the warning need not be its only or last line.
  for (const TLogLine& line : Log.Lines()) warned = warned || line.Text.contains(QLatin1String("Windows-1252"));
  EXPECT_TRUE(warned);

  // Without "Overwrite", keys of windows that are gone stay; ours are replaced.
  const QString file = Language(QStringLiteral("c.ini"), "[frmGone]\r\nlbl.Caption=Old\r\n[frmSample]\r\nbtnGo.Caption=Alt\r\n");
  // Leaves the previous file first, so that nothing of it can be on the window when it is saved.
  ASSERT_TRUE(translator.LoadTranslation(QString()));
  // Merges into the file: btnGo.Caption goes from "Alt" to "Go", while lbl.Caption=Old under
  // [frmGone] stays.
  ASSERT_TRUE(translator.SaveTranslation(file, false));
  // Makes the checks below read what is on disk, not a copy cached earlier.
  ForgetIniCache();
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadString(QStringLiteral("frmGone"), QStringLiteral("lbl.Caption"), QString()), QStringLiteral("Old"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("frmSample"), QStringLiteral("btnGo.Caption"), QString()), QStringLiteral("Go"));
  // Now only open windows are written, so the section of the missing one goes.
  ASSERT_TRUE(translator.SaveTranslation(file, true));
  ForgetIniCache();
  EXPECT_FALSE(TIniFile(file).SectionExists(QStringLiteral("frmGone")));
}

TEST_F(TranslatorTest, TheLastLanguageComesBackOrFallsBack) {
  TSampleWindow sample;
  Language(QStringLiteral("Deutsch.ini"), "[frmSample]\r\nlblHello.Caption=Hallo\r\n");
  // Must be stored before the translator is made, since its constructor already reads the name.
  TIniFile(IniFilePath()).WriteString(AppName(), QStringLiteral("Last_Language"), QStringLiteral("Deutsch.ini"));
  {
    // The block ends this translator's life, so the one after it starts from the settings as a new
    // run of the program would.
    TTranslator translator;
    EXPECT_EQ(translator.LastLanguage, QStringLiteral("Deutsch.ini"));
    // The constructor only remembers the name; this call applies the file.
    translator.LoadLastTranslation();
    EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hallo"));
  }
  // The settings still name the file, so the next translator starts with a language that can no
  // longer be loaded.
  QFile::remove(UserLanguageFolder() + QStringLiteral("Deutsch.ini"));
  TTranslator translator;
  translator.LoadLastTranslation();
  EXPECT_TRUE(translator.LastLanguage.isEmpty());
  ForgetIniCache();
  // The default "?" tells a stored empty name from a missing key: a missing one would read as "?",
  // and only a cleared one equals the empty string.
  EXPECT_EQ(TIniFile(IniFilePath()).ReadString(AppName(), QStringLiteral("Last_Language"), QStringLiteral("?")), QString());
}

TEST_F(TranslatorTest, LanguageWindowListsAppliesAndWarns) {
  TSampleWindow sample;
  Language(QStringLiteral("Deutsch.ini"), "[Authors]\r\nName=Ana\r\n[frmSample]\r\nlblHello.Caption=Hallo\r\n");
  TIniFile(IniFilePath()).WriteString(QStringLiteral("frmKorvex"), QStringLiteral("Seen"), QStringLiteral("1"));  // not a first run
  TTranslator translator;
  TfrmLanguage window(translator);
  auto* list = window.findChild<QListWidget*>(QStringLiteral("lstLanguages"));
  ASSERT_NE(list, nullptr);
  // The designed language comes first, followed by the one file written above.
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), kDesignedLanguage);
  // No language is stored in the settings, so the designed one is selected.
  EXPECT_EQ(list->currentRow(), 0);
  // Asks isHidden because this window is never shown: isVisible would be false for every button,
  // whether it was hidden on purpose or not.
  EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnTranslate"))->isHidden());
  list->setCurrentRow(1);
  ASSERT_TRUE(window.ApplySelected());
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hallo"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Loaded: ") + UserLanguageFolder() + QStringLiteral("Deutsch.ini"));
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblAuthors"))->text(), QStringLiteral("Ana"));
  // Row -1 clears the selection; applying then fails with one message box instead of falling back
  // to some language.
  list->setCurrentRow(-1);
  EXPECT_FALSE(window.ApplySelected());
  ASSERT_EQ(Boxes->Shown().size(), 1);
  EXPECT_EQ(Boxes->Shown()[0].Text, QStringLiteral("Cannot load file! (or) No file selected!"));
  list->setCurrentRow(0);
  ASSERT_TRUE(window.ApplySelected());
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hello"));
}

TEST_F(TranslatorTest, TranslatorWindowCreatesBacksUpAndShowsValues) {
  TSampleWindow sample;
  TTranslator translator;
  // On the heap because closing the window deletes it; a local one would be destroyed twice.
  auto* window = new TfrmTranslator(translator);
  EXPECT_TRUE(CheckFormAgainstSettingsKeys(window).isEmpty()) << CheckFormAgainstSettingsKeys(window).join(QLatin1Char('\n')).toStdString();
  auto* name = window->findChild<QLineEdit*>(QStringLiteral("edtFileName"));
  // A name with a folder part would put the file outside the language folder, so it is refused
  // with a message.
  name->setText(QStringLiteral("../outside"));
  EXPECT_FALSE(window->Create());
  EXPECT_EQ(Boxes->Shown().last().Text, QStringLiteral("Invalid file name!"));
  name->setText(QStringLiteral("Mine"));
  window->findChild<QLineEdit*>(QStringLiteral("edtAuthor"))->setText(QStringLiteral("Ana"));
  const QString target = UserLanguageFolder() + QStringLiteral("Mine.ini");
  // Puts an earlier file where Create is going to write, so there is something to back up.
  Language(QStringLiteral("Mine.ini"), "[frmSample]\r\nlblHello.Caption=Earlier work\r\n");
  ASSERT_TRUE(window->Create());
  // The backup holds the old bytes unchanged, under the file's name and a number that counts up
  // from 001.
  EXPECT_EQ(ReadWholeFile(LanguageBackupFolder() + QStringLiteral("Mine001.ini")), QByteArray("[frmSample]\r\nlblHello.Caption=Earlier work\r\n"));
  const QString written = QString::fromUtf8(ReadWholeFile(target));
  EXPECT_TRUE(written.startsWith(QLatin1String("[Authors]"))) << written.toStdString();
  EXPECT_TRUE(written.contains(QLatin1String("Name=Ana")));
  // A blank line sets the section off from the one above; the optional \r lets either kind of line
  // end match.
  EXPECT_TRUE(written.contains(QRegularExpression(QStringLiteral("\\n\\r?\\n\\[frmSample\\]")))) << written.toStdString();
  auto* editor = window->findChild<QPlainTextEdit*>(QStringLiteral("mmoEditor"));
  EXPECT_EQ(editor->toPlainText(), written);
  EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("btnCreate"))->text(), QStringLiteral("Update >>"));
  // Once the file exists its name is fixed, so later steps keep working on the same file.
  EXPECT_FALSE(name->isEnabled());

  // Edit, save, apply; the values pane keeps only what is to be translated.
  editor->setPlainText(QStringLiteral("[frmSample]\nlblHello.Caption=Hej\n"));
  ASSERT_TRUE(window->Save());
  ASSERT_TRUE(window->Apply());
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("Hej"));
  window->ShowValues();
  // The section line stays, but lblHello.Caption=Hej is cut down to "Hej", without its key.
  EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("mmoValues"))->toPlainText(), QStringLiteral("[frmSample]\nHej\n"));
  ASSERT_TRUE(window->Create());  // a second backup
  EXPECT_TRUE(QFileInfo::exists(LanguageBackupFolder() + QStringLiteral("Mine002.ini")));
  window->close();  // frees itself
}

TEST_F(TranslatorTest, ALocaleBringsItsWritingDirection) {
  TSampleWindow sample;
  TTranslator translator;
  ASSERT_TRUE(translator.LoadTranslation(
      Language(QStringLiteral("ar.ini"), "[Authors]\r\nName=Ana\r\nLocale=ar\r\n[frmSample]\r\nlblHello.Caption=\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\r\n")));
  // The direction belongs to the whole application, not to the sample window, so it lasts until
  // another load changes it.
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(sample.Hello->text(), QStringLiteral("\u0645\u0631\u062D\u0628\u0627"));
  ASSERT_TRUE(translator.LoadTranslation(Language(QStringLiteral("de.ini"), "[Authors]\r\nLocale=de\r\n")));
  // Shows that a left-to-right locale sets the direction back, rather than leaving the one Arabic
  // brought.
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  // The toolkit's own texts (its standard buttons) come in the language too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  // Also puts the direction and the toolkit's texts back for the tests that follow. With no
  // translation installed, translate() returns its source text, "Cancel".
  ASSERT_TRUE(translator.LoadTranslation(QString()));
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

namespace {
// What the desktop was asked to open.
class TOpenedUrls : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public slots:
  // Qt calls this by its name through the meta-object, so it has to be a slot in a Q_OBJECT class,
  // and the .moc file has to be included at the end.
  void Open(const QUrl& url) { Urls << url; }
};

// An RTF reader's view of the file: groups close, and the text without control words.
QString RtfPlainText(const QByteArray& rtf, bool* balanced) {
  QString text;
  // Counts the groups open at this point. A closing brace without an opening one turns ok false
  // for good: "{\rtf1}}" goes 1, 0, -1 and is not balanced.
  int depth = 0;
  bool ok = rtf.startsWith("{\\rtf1");
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    // An escaped brace or backslash is text, not structure: \{ adds a brace to the text and leaves
    // the depth alone. The extra step over it keeps it from being counted on the next round.
    if (c == '\\' && i + 1 < rtf.size() && QByteArray("{}\\").contains(rtf[i + 1])) text += QLatin1Char(rtf[++i]);
    else if (c == '\\') {
      while (i + 1 < rtf.size() && (std::isalnum(uchar(rtf[i + 1])) || rtf[i + 1] == '-' || rtf[i + 1] == '\'')) ++i;
      // A control word becomes one blank, so that the words on either side do not run together;
      // "\par Apply" gives two blanks and "Apply".
      text += QLatin1Char(' ');
    } else if (c == '{') ++depth;
    else if (c == '}') ok = ok && --depth >= 0;
    else if (c != '\r' && c != '\n') text += QLatin1Char(c);
  }
  *balanced = ok && depth == 0;
  return text;
}
}  // namespace

// "HELP" opens the guide the program ships, and the guide says what a translator needs: how,
// the file's sections and keys, the line-break token and how to share the file.
TEST_F(TranslatorTest, HelpOpensTheShippedGuideToTranslating) {
  TTranslator translator;
  auto* window = new TfrmTranslator(translator);
  TOpenedUrls opened;
  // Sends file addresses to the recorder instead of the desktop, so the click starts no other
  // program. The handler is set for the whole process and has to be removed before the recorder
  // goes out of scope.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnHelp")), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  window->close();
  // Stops the test here if nothing was opened, as the next line takes the first entry.
  ASSERT_EQ(opened.Urls.size(), 1);
  const QString guide = opened.Urls[0].toLocalFile();
  // The guide comes from the shipped folder, not the user's, which SetUp empties.
  EXPECT_EQ(guide, ShippedLanguageFolder() + QStringLiteral("How to translate.rtf"));
  ASSERT_TRUE(QFileInfo(guide).isFile()) << guide.toStdString();
  bool balanced = false;
  const QString text = RtfPlainText(ReadWholeFile(guide), &balanced);
  EXPECT_TRUE(balanced) << "a reader opens it whole";
  // Buttons, sections and keys are looked for as the program spells them, so renaming one there
  // means changing the guide as well. CRLF is searched for with its blanks because they are part
  // of the token.
  for (const char* said : {"Create >>", "Apply", "[Authors]", "Name=", "Locale=", "[frmSettings]", ".Caption=", ".Hint=",
                           ".TextHint=", " CRLF ", "Share your file", "Refresh", "Apply language"})
    EXPECT_TRUE(text.contains(QLatin1String(said))) << said;
}

#include "TranslatorTest.moc"
