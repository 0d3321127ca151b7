/*
 * Exercises TRichLog from the message to the file and back. A text given to one of the Add methods
 * is filtered by verbosity, split into lines, prefixed and kept in Lines with its colour and
 * weight; the tests read these directly or after saving and loading them. The clock is shared by
 * all logs and is frozen by the fixture, which makes the time prefixes predictable. A new log also
 * takes over as the application log, so the order in which a test creates its logs matters.
 */
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Hour, minute and second all differ, so a swapped or missing field shows in the prefix.
const QDateTime kNoon(QDate(2026, 3, 4), QTime(12, 34, 56));

// SetClock is static, so the frozen time would leak into later tests if TearDown did not reset it
// with nullptr. The recording boxes catch the message that a second application log raises.
class LogTest : public ::testing::Test {
protected:
  void SetUp() override { TRichLog::SetClock([] { return kNoon; }); }
  void TearDown() override { TRichLog::SetClock(nullptr); }
  TScopedRecordingBoxes boxes;
};
}  // namespace

TEST_F(LogTest, VerbosityFiltersButEventsStillFire) {
  TRichLog log;
  log.Verbosity = lvWarnings;
  int errors = 0, warnings = 0;
  QObject::connect(&log, &TRichLog::OnError, [&] { ++errors; });
  QObject::connect(&log, &TRichLog::OnWarn, [&] { ++warnings; });
  log.AddInfo(QStringLiteral("info"));
  log.AddWarn(QStringLiteral("warn"));
  log.AddError(QStringLiteral("error"));
  // From here a warning is below the threshold: it adds no line, but its signal still fires. That
  // is why two lines are kept while two warnings and one error are counted.
  log.Verbosity = lvErrors;
  log.AddWarn(QStringLiteral("hidden warning"));
  log.AddError(QString());  // empty texts add nothing and raise nothing
  ASSERT_EQ(log.Lines().size(), 2);
  EXPECT_EQ(log.Lines()[0].Text, QStringLiteral("warn"));
  EXPECT_EQ(log.Lines()[0].Color, TColor(0x000058DF));
  EXPECT_EQ(log.Lines()[1].Color, clRed);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 2);
}

TEST_F(LogTest, LevelsHaveTheirColoursAndNames) {
  TRichLog log;
  log.Verbosity = lvVerbose;
  const TLogVerb levels[] = {lvVerbose, lvHints, lvInfos, lvImportant, lvWarnings, lvErrors};
  // The lowest byte is red: 0x0000FF is the red of errors, and 0x000058DF has red DF, green 58 and
  // no blue.
  const TColor colours[] = {0x808080, 0x808080, 0x000000, 0x00AE0D3E, 0x000058DF, 0x0000FF};
  const char* names[] = {"Verbose", "Hints", "Info", "Important", "Warnings", "Errors"};
  for (int i = 0; i < 6; ++i) {
    log.AddMsgLvl(QStringLiteral("m"), levels[i]);
    EXPECT_EQ(log.Lines().last().Color, colours[i]) << i;
    EXPECT_EQ(VerbosityToString(levels[i]), QString::fromUtf8(names[i]));
  }
  // A number outside the six levels gives this text and does not throw.
  EXPECT_EQ(VerbosityToString(6), QStringLiteral("Invalid verbosity"));
  log.Verbosity = lvErrors;
  log.AddMsg(QStringLiteral("always"));
  // Bold text has no level and gets in even while only errors are let through.
  log.AddBold(QStringLiteral("bold"));
  EXPECT_EQ(log.Lines().last().Text, QStringLiteral("bold"));
  EXPECT_TRUE(log.Lines().last().Bold);
}

TEST_F(LogTest, MultiLineMessagesGetPrefixesOnEveryLine) {
  TRichLog log;
  log.InsertDate = true;
  log.InsertTime = true;
  // Both kinds of line end split the message, and each piece gets the full prefix.
  log.AddInfo(QStringLiteral("one\r\ntwo\nthree"));
  log.AddEmptyRow();
  log.Indent = 2;
  // The length of 9 carries the text past its zero character, which the log then turns into a
  // blank.
  log.AddInfo(QString::fromLatin1("with\0zero", 9));
  // Three lines from the first message, one empty row and one from the last message.
  ASSERT_EQ(log.Lines().size(), 5);
  // Date first, then the time; the date follows the locale's short format.
  const QString prefix = QLocale().toString(kNoon.date(), QLocale::ShortFormat) + QStringLiteral(" 12:34:56  ");
  EXPECT_EQ(log.Lines()[0].Text, prefix + QStringLiteral("one"));
  EXPECT_EQ(log.Lines()[1].Text, prefix + QStringLiteral("two"));
  EXPECT_EQ(log.Lines()[2].Text, prefix + QStringLiteral("three"));
  // An empty row is a single blank and takes neither date nor time.
  EXPECT_EQ(log.Lines()[3].Text, QStringLiteral(" "));
  // The indent stands before the prefix, two blanks for a value of 2, and does not alter lines
  // added earlier.
  EXPECT_EQ(log.Lines()[4].Text, QStringLiteral("  ") + prefix + QStringLiteral("with zero"));
}

TEST_F(LogTest, FilesAppendLoadAndFeedTheLog) {
  TTestDir dir;
  TRichLog log;
  log.AddInfo(QStringLiteral("é first"));
  log.AddInfo(QStringLiteral("second"));
  const QString file = dir.Path(QStringLiteral("logs/run.log"));
  ASSERT_TRUE(log.AppendToFile(file));
  // Saving the same log again repeats its lines in the file, as nothing is replaced.
  ASSERT_TRUE(log.AppendToFile(file));
  EXPECT_EQ(ReadWholeFile(file), QByteArray("\xC3\xA9 first\nsecond\n\xC3\xA9 first\nsecond\n"));

  TRichLog loaded;
  EXPECT_FALSE(loaded.LoadFromFile(dir.Path(QStringLiteral("none.log"))));
  ASSERT_TRUE(loaded.LoadFromFile(file));
  // Two lines saved twice; the final line end does not make a fifth.
  EXPECT_EQ(loaded.Lines().size(), 4);

  TRichLog fed;
  fed.Verbosity = lvWarnings;
  // The lines take the level given here and pass the same filter as other messages: as infos they
  // are dropped by lvWarnings, as errors they are all kept.
  fed.AddFromFile(file, lvInfos);
  EXPECT_TRUE(fed.Lines().isEmpty());
  fed.AddFromFile(file, lvErrors);
  EXPECT_EQ(fed.Lines().size(), 4);

  const QString rtf = dir.Path(QStringLiteral("log.rtf"));
  ASSERT_TRUE(fed.SaveAsRtf(rtf));
  const QByteArray bytes = ReadWholeFile(rtf);
  EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
  EXPECT_TRUE(bytes.contains("\\red255\\green0\\blue0;"));
  // The é is written as its Unicode number, 233, with ? as the substitute for readers that do not
  // know the escape.
  EXPECT_TRUE(bytes.contains("\\u233?"));
}

TEST_F(LogTest, ASavedLogReadsBackLineByLine) {
  // The first case has what a reader must undo: a colour table that is not text, a Unicode escape,
  // escaped braces and \par as the end of a line.
  const struct {
    const char* Rtf;
    QStringList Lines;
  } cases[] = {
      {"{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\n\\cf1 caf\\u233?\\par\n\\cf1\\b \\{x\\}\\b0\\par\n}", {QStringLiteral("café"), QStringLiteral("{x}")}},
      // Written by someone else: encoded line breaks do not split a line.
      {"{\\rtf1 one\\u10?two\\u13?\\par}", {QStringLiteral("onetwo")}},
  };
  for (const auto& c : cases) {
    QStringList lines;
    for (const TLogLine& line : ReadLogRtf(QByteArray(c.Rtf))) lines << line.Text;
    EXPECT_EQ(lines, c.Lines) << c.Rtf;
  }
}

TEST_F(LogTest, TrailingEmptyRowsCanBeRemoved) {
  TRichLog log;
  log.AddInfo(QStringLiteral("kept"));
  log.AddEmptyRow();
  log.AddEmptyRow();
  // Only rows at the end go; the text before them stays and PlainText adds no line end.
  log.RemoveLastEmptyRows();
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_EQ(log.PlainText(), QStringLiteral("kept"));
}

TEST_F(LogTest, TheNewestLogIsTheApplicationLog) {
  // Holds only if no log of an earlier test is still alive.
  EXPECT_EQ(AppLog(), nullptr);
  EXPECT_THROW(AppLogInfo(QStringLiteral("too early")), EAssertionFailed);
  QObject form;
  form.setObjectName(QStringLiteral("frmLog"));
  // The form owns this log, and its name appears in the message below. Deleting the log by hand at
  // the end is fine, as a QObject takes itself off its parent's list.
  auto* first = new TRichLog(&form, QStringLiteral("Log"));
  EXPECT_EQ(AppLog(), first);
  AppLogInfo(QStringLiteral("hello"));
  EXPECT_EQ(first->Lines().size(), 1);
  {
    TRichLog second(nullptr, QStringLiteral("Other"));
    EXPECT_EQ(AppLog(), &second);
    ASSERT_EQ(boxes->Shown().size(), 1);
    EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("AppLog already assigned to ctrl Log\r\n in form: frmLog"));
  }
  // The role does not fall back to the first log, although that one still exists.
  EXPECT_EQ(AppLog(), nullptr);
  delete first;
}

TEST_F(LogTest, ASavedRtfLogLoadsBackWithItsColours) {
  TTestDir dir;
  TRichLog loaded;  // first: the newer log below is the application log
  TRichLog log;
  log.Verbosity = lvVerbose;
  log.AddVerb(QStringLiteral("grey"));
  log.AddWarn(QStringLiteral("braces {and} back\\slash"));
  // The euro sign lies outside Latin-1, so this line checks the escapes beyond one byte.
  log.AddError(QStringLiteral("red é €"));
  log.AddBold(QStringLiteral("bold"));
  log.AddInfo(QStringLiteral("ends its line\r\n"));  // no empty line after it
  ASSERT_EQ(log.Lines().size(), 5);
  const QString rtf = dir.Path(QStringLiteral("log.rtf"));
  ASSERT_TRUE(log.SaveAsRtf(rtf));
  ASSERT_TRUE(loaded.LoadFromFile(rtf));
  ASSERT_EQ(loaded.Lines().size(), log.Lines().size());
  for (int i = 0; i < log.Lines().size(); ++i) {
    EXPECT_EQ(loaded.Lines()[i].Text, log.Lines()[i].Text) << i;
    EXPECT_EQ(loaded.Lines()[i].Color, log.Lines()[i].Color) << i;
    EXPECT_EQ(loaded.Lines()[i].Bold, log.Lines()[i].Bold) << i;
  }
}

TEST_F(LogTest, TheTimePrefixIsTheClockOnlyInEveryLocale) {
  const QLocale before;
  for (const char* name : {"en_US", "de_DE", "ca_ES", "eu_ES", "zh_TW", "fr_CA", "ja_JP"}) {
    // The log formats with the default locale, so it has to be set before the message is added.
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    TRichLog log;
    log.InsertTime = true;
    log.AddInfo(QStringLiteral("x"));
    const QString line = log.Lines().value(0).Text;
    // Some locales put the time zone in brackets; empty ones would mean that only the zone was cut
    // out.
    EXPECT_FALSE(line.contains(QStringLiteral("()")) || line.contains(QStringLiteral("[]"))) << name << ": " << line.toStdString();
    // Only minutes and seconds are looked for, as the order and the signs around them differ by
    // locale.
    EXPECT_TRUE(line.contains(QStringLiteral("34")) && line.contains(QStringLiteral("56"))) << name << ": " << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("  x"))) << name << ": " << line.toStdString();
  }
  // The default locale belongs to the whole process, so later tests need the old one back.
  QLocale::setDefault(before);
}
