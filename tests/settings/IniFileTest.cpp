/*
 * Checks the settings file class at both ends: the values its readers return and the exact bytes
 * on disk. Text, numbers, dates, colours and fonts are written and read back, and hand-edited,
 * damaged and oversized files are fed in. Parsed files are remembered within the process, so tests
 * that imitate a restart forget that copy first and then open the file again. Further tests cover
 * batches, edits by another program and writes that fail half-way, where the old file has to
 * survive. Most tests use a file in a temporary folder; the general section has its own path.
 */
#include "support/TestSupport.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "settings/SystemValues.h"
#include "settings/ZenloIniFile.h"
#include "platform/SystemStore.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QThread>
#include <gtest/gtest.h>

// Called with the file name just before new contents replace the old file. Being a plain function
// pointer, it takes lambdas without captures only.
extern void (*gIniBeforeCommit)(const QString& fileName);

namespace {
class IniTest : public ::testing::Test {
protected:
  // The constructor checks the application name, and one test changes it to a bad one, so a valid
  // name is set again each time.
  void SetUp() override {
    SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
    ForgetIniCache();
  }
  // Both the default locale and the hook are global. A throwing hook left in place would make
  // every later write in the process fail.
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    gIniBeforeCommit = nullptr;
  }
  // The file does not exist until a test writes it, so the first read in a test may meet no file
  // at all.
  QString Ini() const { return dir.Path(QStringLiteral("settings.ini")); }
  TTestDir dir;
};
}  // namespace

TEST_F(IniTest, EveryWriteReachesTheFileAndMissingKeysGiveDefaults) {
  TZenloIniFile ini(QStringLiteral("frmTest"), Ini());
  EXPECT_EQ(ini.Read(QStringLiteral("missing"), QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_EQ(ini.Read(QStringLiteral("missing"), 42), 42);
  ini.Write(QStringLiteral("Name"), QStringLiteral("value with = sign"));
  ini.Write(QStringLiteral("Count"), -7);
  ini.Write(QStringLiteral("On"), true);
  // The bytes are checked with no closing step, as a write outside a batch goes to disk at once.
  // The first equals sign ends the key, so the value may hold more of them.
  EXPECT_EQ(ReadWholeFile(Ini()), QByteArray("[frmTest]\nName=value with = sign\nCount=-7\nOn=1\n"));
  EXPECT_EQ(ini.Read(QStringLiteral("NAME"), QString()), QStringLiteral("value with = sign"));
}

TEST_F(IniTest, HandEditedFilesReadWithoutRegardToCaseAndKeepTheirComments) {
  // Mixed line ends, odd spacing, comments and quotes are what a person with a text editor may
  // leave behind.
  dir.Write(QStringLiteral("settings.ini"),
            "; my notes\r\n[FRMtest]\r\n  chkBox = 1 \r\n# keep me\r\nPath=\"/home/me/pics\"\r\n\r\n[Other]\r\nx=1\r\n");
  TZenloIniFile ini(QStringLiteral("frmTest"), Ini());
  EXPECT_EQ(ini.Read(QStringLiteral("CHKBOX"), 0), 1);
  EXPECT_EQ(ini.Read(QStringLiteral("path"), QString()), QStringLiteral("/home/me/pics"));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("other")));
  ini.Write(QStringLiteral("chkbox"), 0);
  ini.Write(QStringLiteral("newKey"), QStringLiteral("n"));
  const QByteArray text = ReadWholeFile(Ini());
  // A changed line keeps the key's old spelling but loses its spaces, and an untouched value keeps
  // its quotes. The new key goes behind the last one of its section, ahead of the blank line, not
  // at the end of the file.
  EXPECT_TRUE(text.startsWith("; my notes\n[FRMtest]\nchkBox=0\n# keep me\nPath=\"/home/me/pics\"\nnewKey=n\n\n[Other]"))
      << text.toStdString();
  EXPECT_EQ(ini.ReadSection(QStringLiteral("frmtest")),
            (QStringList{QStringLiteral("chkBox"), QStringLiteral("Path"), QStringLiteral("newKey")}));
}

TEST_F(IniTest, IntegersAcceptDecimalAndBothHexForms) {
  // The default is 99, so that result means rejected. Eight hex digits wrap to a signed 32-bit
  // number, which makes $FFFFFFFF -1, but nine digits do not fit. Blanks around a number are
  // dropped, whereas trailing letters spoil it.
  const struct {
    const char* stored;
    int expected;
  } cases[] = {
      {"12", 12},        {"-5", -5},     {"$FF", 255},          {"0x1F", 31},        {"0X1f", 31},
      {"$FFFFFFFF", -1}, {"-$10", -16},  {"abc", 99},           {"", 99},            {"12abc", 99},
      {"99999999999", 99}, {"$123456789", 99}, {"2147483647", 2147483647}, {" 8 ", 8},
  };
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  for (const auto& c : cases) {
    ini.Write(QStringLiteral("k"), QString::fromUtf8(c.stored));
    EXPECT_EQ(ini.Read(QStringLiteral("k"), 99), c.expected) << c.stored;
  }
  // Booleans are integers: any non-zero value is true, garbage gives the default.
  for (const char* stored : {"1", "2", "-1", "$1"}) {
    ini.Write(QStringLiteral("b"), QString::fromUtf8(stored));
    EXPECT_TRUE(ini.Read(QStringLiteral("b"), false)) << stored;
  }
  ini.Write(QStringLiteral("b"), QStringLiteral("abc"));
  // Asked with both defaults, to show that garbage returns the caller's default and not a fixed
  // answer.
  EXPECT_TRUE(ini.Read(QStringLiteral("b"), true));
  EXPECT_FALSE(ini.Read(QStringLiteral("b"), false));
}

TEST_F(IniTest, DatesAndFloatsFollowTheUsersFormats) {
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  // German settings use a decimal comma and day.month.year, and the file follows them. Such values
  // may therefore be unreadable after the user switches locale, as shown further down.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ini.WriteFloat(QStringLiteral("f"), 2.5);
  ini.WriteDate(QStringLiteral("d"), QDate(2026, 12, 13));
  EXPECT_EQ(ini.Read(QStringLiteral("f"), QString()), QStringLiteral("2,5"));
  EXPECT_EQ(ini.ReadFloat(QStringLiteral("f"), 0), 2.5);
  EXPECT_EQ(ini.ReadDate(QStringLiteral("d"), QDate()), QDate(2026, 12, 13));
  ini.WriteFloat(QStringLiteral("g"), 1.0 / 3.0);
  // Floats are written with 15 significant digits, so a third does not come back bit for bit.
  EXPECT_EQ(ini.Read(QStringLiteral("g"), QString()), QStringLiteral("0,333333333333333"));

  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDate fallback(2000, 1, 1);
  EXPECT_EQ(ini.ReadDate(QStringLiteral("d"), fallback), fallback);  // 13.12.26 is not M/d/yy
  EXPECT_EQ(ini.ReadFloat(QStringLiteral("f"), -1), -1);  // "2,5" is not a number here
  // An empty stored date counts as missing and gives the fallback.
  ini.Write(QStringLiteral("d"), QString());
  EXPECT_EQ(ini.ReadDate(QStringLiteral("d"), fallback), fallback);

  // Two-digit years: 1950 to 2049, as the platform's century window has them.
  const struct {
    const char* Text;
    QDate Date;
  } years[] = {{"1/2/49", QDate(2049, 1, 2)}, {"1/2/50", QDate(1950, 1, 2)}, {"1/2/00", QDate(2000, 1, 2)}, {"1/2/99", QDate(1999, 1, 2)}};
  for (const auto& y : years) {
    ini.Write(QStringLiteral("d"), QString::fromLatin1(y.Text));
    EXPECT_EQ(ini.ReadDate(QStringLiteral("d"), fallback), y.Date) << y.Text;
  }
}

TEST_F(IniTest, ChangesMadeOutsideMeanwhileAreKept) {
  TIniFile ours(Ini());
  ours.WriteInteger(QStringLiteral("s"), QStringLiteral("both"), 1);
  ours.WriteInteger(QStringLiteral("s"), QStringLiteral("outside"), 1);
  // From here on writes are held back. The file still has both=1 and outside=1, which is the state
  // the later merge is measured against.
  ours.BeginUpdate();
  ours.WriteInteger(QStringLiteral("s"), QStringLiteral("ours"), 7);
  ours.WriteInteger(QStringLiteral("s"), QStringLiteral("both"), 7);
  // Another process rewrites the file while our window saves its state.
  QThread::msleep(20);  // a later time stamp, as a real second writer has
  // The second writer replaces the whole text, changes both existing keys and adds one of its own.
  QFile other(Ini());
  ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
  other.write("[s]\nboth=2\noutside=2\nnew=2\n");
  other.close();
  // Ending the batch must not simply write our copy. The keys changed since BeginUpdate are put on
  // top of what the disk holds now: both becomes 7, outside stays 2.
  ours.EndUpdate();
  // Forgetting the copy makes the checks read the merged file and not our memory of it.
  ForgetIniCache();
  TIniFile after(Ini());
  EXPECT_EQ(after.ReadInteger(QStringLiteral("s"), QStringLiteral("ours"), 0), 7);
  EXPECT_EQ(after.ReadInteger(QStringLiteral("s"), QStringLiteral("both"), 0), 7);     // we changed it: ours wins
  EXPECT_EQ(after.ReadInteger(QStringLiteral("s"), QStringLiteral("outside"), 0), 2);  // only they did: theirs stays
  EXPECT_EQ(after.ReadInteger(QStringLiteral("s"), QStringLiteral("new"), 0), 2);
}

TEST_F(IniTest, QuotesAroundAValueAndErasedSections) {
  QFile f(Ini());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[a]\nempty=\"\"\nsingle='x'\nhalf=\"y\n[b]\nk=1\n[c]\nk=2\n");
  f.close();
  TZenloIniFile a(QStringLiteral("a"), Ini());
  // An empty pair of quotes is a present, empty value, so the default is not used.
  EXPECT_EQ(a.Read(QStringLiteral("empty"), QStringLiteral("?")), QString());
  EXPECT_EQ(a.Read(QStringLiteral("single"), QStringLiteral("?")), QStringLiteral("x"));
  // A quote without its partner belongs to the value and is kept.
  EXPECT_EQ(a.Read(QStringLiteral("half"), QStringLiteral("?")), QStringLiteral("\"y"));
  // After a section goes, the ones behind it are still found by name.
  TIniFile raw(Ini());
  // Removing the middle section moves c to another place, so a lookup that still used the old
  // place would read or write the wrong one.
  raw.EraseSection(QStringLiteral("b"));
  EXPECT_EQ(raw.ReadInteger(QStringLiteral("c"), QStringLiteral("k"), 0), 2);
  // Writing afterwards matters as much as reading: the 3 has to land in c and survive a fresh
  // parse.
  raw.WriteInteger(QStringLiteral("c"), QStringLiteral("k"), 3);
  ForgetIniCache();
  EXPECT_EQ(TIniFile(Ini()).ReadInteger(QStringLiteral("c"), QStringLiteral("k"), 0), 3);
  EXPECT_FALSE(TIniFile(Ini()).SectionExists(QStringLiteral("b")));
}

TEST_F(IniTest, ColoursUseNamesOrDollarHex) {
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  // Four spellings of one colour: red sits in the lowest byte, so clRed equals 255.
  for (const char* stored : {"clRed", "$000000FF", "255", "0xFF"}) {
    ini.Write(QStringLiteral("c"), QString::fromUtf8(stored));
    EXPECT_EQ(ini.ReadColor(QStringLiteral("c"), clBlack), clRed) << stored;
  }
  ini.WriteColor(QStringLiteral("c"), clBtnFace);
  // A system colour is stored by name, so it follows the desktop's palette on the next run instead
  // of freezing today's shade.
  EXPECT_EQ(ini.Read(QStringLiteral("c"), QString()), QStringLiteral("clBtnFace"));
  ini.WriteColor(QStringLiteral("c"), 0x00EBF525);
  EXPECT_EQ(ini.Read(QStringLiteral("c"), QString()), QStringLiteral("$00EBF525"));
  EXPECT_EQ(ini.ReadColor(QStringLiteral("missing"), clWhite), clWhite);
  ini.Write(QStringLiteral("c"), QStringLiteral("pinkish"));
  // Unlike a bad integer, an unreadable colour does not fall back to the default but throws;
  // callers must be ready for that.
  EXPECT_THROW(ini.ReadColor(QStringLiteral("c"), clBlack), EIniFileError);
  EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(TColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
}

TEST_F(IniTest, FontsUseSixKeysAndReadOnlyWhenNamed) {
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  QFont untouched(QStringLiteral("Courier"), 11);
  // False means that no font is stored, and the caller's font stays as it was.
  EXPECT_FALSE(ini.Read(QStringLiteral("FormFont"), untouched));
  EXPECT_EQ(untouched.family(), QStringLiteral("Courier"));

  QFont font(QStringLiteral("Tahoma"), 10);
  font.setBold(true);
  font.setUnderline(true);
  ini.Write(QStringLiteral("FormFont"), font, 0x00112233);
  // Five suffixed keys and one with the bare name. ReadSection gives them in the order they were
  // written.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("s")),
            (QStringList{QStringLiteral("FormFont"), QStringLiteral("FormFontName"), QStringLiteral("FormFontCharSet"),
                         QStringLiteral("FormFontColor"), QStringLiteral("FormFontSize"), QStringLiteral("FormFontStyle")}));
  // The style is a set of bits in one number: bold and underline give 1 + 4 = 5.
  EXPECT_EQ(ini.Read(QStringLiteral("FormFontStyle"), 0), 5);
  QFont back;
  TColor colour = 0;
  // The colour has a parameter of its own because QFont cannot carry one.
  ASSERT_TRUE(ini.Read(QStringLiteral("FormFont"), back, &colour));
  EXPECT_EQ(back.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(back.pointSize(), 10);
  EXPECT_TRUE(back.bold() && back.underline() && !back.italic());
  EXPECT_EQ(colour, TColor(0x00112233));

  FontStruct fs;
  fs.Name = QStringLiteral("Verdana");
  fs.Size = 14;
  fs.Style = fsItalic | fsStrikeOut;
  fs.Color = clRed;
  ini.Write(QStringLiteral("Hw"), fs);
  // This overload writes no character set key, unlike the QFont one above.
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("HwCharSet")));
  FontStruct read;
  ini.Read(QStringLiteral("Hw"), read);
  EXPECT_EQ(read, fs);
  FontStruct unchanged;
  unchanged.Name = QStringLiteral("Keep");
  // Reading an absent font leaves the structure untouched, so callers can fill in their defaults
  // beforehand.
  ini.Read(QStringLiteral("Nothing"), unchanged);
  EXPECT_EQ(unchanged.Name, QStringLiteral("Keep"));
}

TEST_F(IniTest, ABatchRewritesTheFileOnceAndAnInterruptedWriteKeepsTheOldFile) {
  // Static because the hook's lambda cannot capture, and set to 0 separately so that a repeated
  // run in one process starts afresh.
  static int commits;
  commits = 0;
  gIniBeforeCommit = [](const QString&) { ++commits; };
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  ini.BeginUpdate();
  for (int i = 0; i < 200; ++i) ini.Write(QStringLiteral("k%1").arg(i), i);
  EXPECT_EQ(commits, 0);
  // During a batch not even an empty file appears, so the 200 writes cost one commit in total.
  EXPECT_FALSE(QFileInfo::exists(Ini()));
  ini.EndUpdate();
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(TZenloIniFile(QStringLiteral("s"), Ini()).Read(QStringLiteral("k199"), 0), 199);

  const QByteArray before = ReadWholeFile(Ini());
  // The throw comes after the new text has been prepared but before it replaces the old file. It
  // has to reach the caller as EIniFileError, whatever was thrown.
  gIniBeforeCommit = [](const QString&) { throw std::runtime_error("power cut"); };
  EXPECT_THROW(ini.Write(QStringLiteral("k0"), 12345), EIniFileError);
  EXPECT_EQ(ReadWholeFile(Ini()), before);
  gIniBeforeCommit = nullptr;
  EXPECT_EQ(ini.Read(QStringLiteral("k0"), -1), 0);  // what the disk holds, not the lost write
  // A failed write must not leave its temporary file beside the settings.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
}

TEST_F(IniTest, AFullDiskKeepsTheOldSettings) {
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  ini.Write(QStringLiteral("kept"), 7);
  const QByteArray before = ReadWholeFile(Ini());
  {
    // Within this block files cannot grow beyond 4096 bytes, so the value of 20000 characters
    // fails while it is being written. The limit ends with the block, before the results are
    // checked.
    TFileSizeLimit full(4096);
    EXPECT_THROW(ini.Write(QStringLiteral("big"), QString(20000, QLatin1Char('x'))), EIniFileError);
  }
  EXPECT_EQ(ReadWholeFile(Ini()), before);
  EXPECT_EQ(TZenloIniFile(QStringLiteral("s"), Ini()).Read(QStringLiteral("kept"), 0), 7);
  // Hidden files are listed too, as a left-over temporary file might have a name starting with a
  // dot.
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
}

TEST_F(IniTest, WhatIsReadBackInThisRunIsWhatTheNextRunReads) {
  // Each case would be lost in a naive file: outer blanks get trimmed, outer quotes stripped, and
  // keys starting with a semicolon or bracket would read as a comment or a section.
  const struct {
    const char* Key;
    const char* Value;
  } cases[] = {{"padded", "  two blanks each side  "}, {"quoted", "\"in quotes\""}, {";comment", "kept"},
               {"[section]", "kept too"},           {"plain", "plain"}};
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  for (const auto& c : cases) ini.Write(QString::fromUtf8(c.Key), QString::fromUtf8(c.Value));
  // Values from this run are collected first, since the remembered copy could hide a loss that
  // shows only after parsing.
  QStringList thisRun;
  for (const auto& c : cases) thisRun << ini.Read(QString::fromUtf8(c.Key), QStringLiteral("?"));
  ForgetIniCache();  // as after a restart
  TZenloIniFile next(QStringLiteral("s"), Ini());
  for (int i = 0; i < int(std::size(cases)); ++i) {
    EXPECT_EQ(thisRun[i], QString::fromUtf8(cases[i].Value)) << cases[i].Key;
    EXPECT_EQ(next.Read(QString::fromUtf8(cases[i].Key), QStringLiteral("?")), thisRun[i]) << cases[i].Key;
  }
  // The key in brackets has not turned into a section of its own.
  EXPECT_EQ(next.ReadSections(), QStringList{QStringLiteral("s")});
}

TEST_F(IniTest, ValuesCannotInjectLinesOrSections) {
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  // A line break inside a value would start a new line in the file, so CR and LF each become a
  // blank: two blanks before the bracket and one after it.
  ini.Write(QStringLiteral("k"), QStringLiteral("a\r\n[evil]\nx=1"));
  // In a key both the line break and the equals sign are dangerous, as the latter would end the
  // key early.
  ini.Write(QStringLiteral("a=b\nc"), QStringLiteral("v"));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("evil")));
  EXPECT_EQ(ini.Read(QStringLiteral("k"), QString()), QStringLiteral("a  [evil] x=1"));
  EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("s")});
  // Two writes leave exactly two keys, so neither spilled over into another line.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("s")).size(), 2);
}

TEST_F(IniTest, DamagedFilesGiveDefaultsAndNeverCrash) {
  QByteArray garbage(4096, '\0');
  // A fixed formula keeps the bytes the same in each run. As 131 is odd, every 256 steps go
  // through all byte values, zero included.
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 131 + 7) % 256);
  QByteArray big(50 * 1024 * 1024, 'x');
  // A valid k=5 stands in front, yet 1 is expected: a file this large is not used at all, not even
  // its readable beginning.
  big.prepend("[s]\nk=5\n");
  const QByteArray truncated("[s]\nk=5\n[t");
  // Without the closing bracket there is no section s, so the k below it is not found.
  const QByteArray unterminated("[s\nk=5");
  // The length is given because the zero bytes would otherwise end the text. The literal is split
  // before the 5, as a zero followed by 5 would be read as one octal escape.
  const QByteArray utf16("\xFF\xFE[\0s\0]\0\n\0k\0=\0""5\0", 16);
  const struct {
    QByteArray content;
    int expected;
  } cases[] = {{garbage, 1}, {big, 1}, {truncated, 5}, {unterminated, 1}, {utf16, 5}};
  for (const auto& c : cases) {
    dir.Write(QStringLiteral("settings.ini"), c.content);
    // The remembered copy of the previous case must go, or the new contents might not be what is
    // tested.
    ForgetIniCache();
    TZenloIniFile ini(QStringLiteral("s"), Ini());
    EXPECT_EQ(ini.Read(QStringLiteral("k"), 1), c.expected);
    EXPECT_EQ(ini.Read(QStringLiteral("other"), QStringLiteral("d")), QStringLiteral("d"));
  }
}

TEST_F(IniTest, CachedCopiesFollowChangesOnDisk) {
  TZenloIniFile a(QStringLiteral("s"), Ini());
  TZenloIniFile b(QStringLiteral("s"), Ini());
  a.Write(QStringLiteral("k"), 1);
  // The second object sees the first one's write without being opened again.
  EXPECT_EQ(b.Read(QStringLiteral("k"), 0), 1);
  dir.Write(QStringLiteral("settings.ini"), "[s]\nk=22\n");  // another program edits the file
  // An edit from outside is noticed on the next read, with no call to ForgetIniCache.
  EXPECT_EQ(a.Read(QStringLiteral("k"), 0), 22);
}

TEST_F(IniTest, GeneralSectionAndSystemValues) {
  TScopedRecordingBoxes boxes;
  // These helpers take no section or path: they use the application's own settings file, with the
  // application name as the section.
  WriteAppString(QStringLiteral("LastSkin"), QStringLiteral("Dark"));
  WriteAppBool(QStringLiteral("AutoBkg.ShowInfo"), false);
  WriteAppDate(QStringLiteral("Last_Update"), QDate(2026, 1, 2));
  EXPECT_EQ(ReadAppString(QStringLiteral("lastskin"), QString()), QStringLiteral("Dark"));
  EXPECT_FALSE(ReadAppBool(QStringLiteral("AutoBkg.ShowInfo"), true));
  EXPECT_EQ(ReadAppDate(QStringLiteral("Last_Update"), QDate()), QDate(2026, 1, 2));
  EXPECT_TRUE(ReadWholeFile(IniFilePath()).startsWith("[Korvex Wallpaper Changer]\n"));
  EXPECT_FALSE(IsFirstRun());

  EXPECT_TRUE(WriteIniPathValue());
  // The value is read back through its own function, and the INI path below through the general
  // one, so both routes have to agree on where system values are kept.
  EXPECT_TRUE(WriteLastPlaylistValue(QStringLiteral("/home/u/Best.Korvex")));
  EXPECT_EQ(ReadLastPlaylistValue(), QStringLiteral("/home/u/Best.Korvex"));
  EXPECT_EQ(ReadSystemValue(QStringLiteral("Software\\ZenloDesign\\Korvex Wallpaper Changer"), QStringLiteral("INI path")),
            IniFilePath());
  EXPECT_TRUE(boxes->Shown().isEmpty());
}

TEST_F(IniTest, AnAppNameThatIsAPathIsRefused) {
  TScopedRecordingBoxes boxes;
  SetAppName(QStringLiteral("a/b"));
  // A slash in the name is refused with an exception, so no object is created.
  EXPECT_THROW(TZenloIniFile(QStringLiteral("s"), Ini()), EKorvexError);
  // An empty name is treated more mildly: a message box reports it and the constructor still
  // finishes.
  SetAppName(QString());
  TZenloIniFile ini(QStringLiteral("s"), Ini());
  ASSERT_FALSE(boxes->Shown().isEmpty());
  EXPECT_EQ(boxes->Shown().last().Caption, QStringLiteral("Error in TZenloIniFile.Create"));
  EXPECT_TRUE(boxes->Shown().last().Text.startsWith(QStringLiteral("AppName is empty!")));
}
