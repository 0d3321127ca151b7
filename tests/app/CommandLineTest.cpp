/*
 * Follows an argument list into a command, the command into the tab-separated text sent to a
 * running program, and that text back into a command, with refusals checked at both ends. Parsing
 * is handed its base folder, so those tables need no real files. The translation test instead
 * starts the built program as a separate process and compares the files it writes from one run to
 * the next. The last two tests pin the boundary values of a count rule and a calendar rule and
 * share no state with the rest.
 */
#include "app/core/acChangeCycle.h"
#include "app/core/acCommandLine.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// Relative names are resolved against /home/u/pics, so "../lists/a b.Korvex" is sent as
// /home/u/lists/a b.Korvex; its space survives because a tab separates the parts of a message. No
// arguments at all mean "show". One command or one file is the limit: two of either, or one of
// each, are refused.
TEST(KorvexCommandLine, ArgumentsBecomeMessagesTheRunningProgramUnderstands) {
  struct Row {
    QStringList Args;
    const char* Message;  // nullptr: refused
  } rows[] = {
      {{}, "show"},
      {{QStringLiteral("pic.jpg")}, "open\t/home/u/pics/pic.jpg"},
      {{QStringLiteral("../lists/a b.Korvex")}, "open\t/home/u/lists/a b.Korvex"},
      {{QStringLiteral("/abs/x.png")}, "open\t/abs/x.png"},
      {{QStringLiteral("--next")}, "next"},
      {{QStringLiteral("--previous")}, "previous"},
      {{QStringLiteral("--panic")}, "panic"},
      {{QStringLiteral("--show")}, "show"},
      {{QStringLiteral("--quit")}, "quit"},
      {{QStringLiteral("--countdown"), QStringLiteral("on")}, "countdown\ton"},
      {{QStringLiteral("--countdown"), QStringLiteral("off")}, "countdown\toff"},
      {{QStringLiteral("--countdown")}, nullptr},
      {{QStringLiteral("--countdown"), QStringLiteral("maybe")}, nullptr},
      {{QStringLiteral("--next"), QStringLiteral("--panic")}, nullptr},
      {{QStringLiteral("--next"), QStringLiteral("pic.jpg")}, nullptr},
      {{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, nullptr},
      {{QStringLiteral("--frobnicate")}, nullptr},
  };
  for (const Row& row : rows) {
    QString error;
    const auto c = ParseKorvexArgs(row.Args, QStringLiteral("/home/u/pics"), &error);
    const std::string args = row.Args.join(QLatin1Char(' ')).toStdString();
    // A refusal must give a reason as well as no command. Leaving the iteration here also keeps
    // the null Message and the empty c from being used below.
    if (!row.Message) {
      EXPECT_FALSE(c.has_value()) << args;
      EXPECT_FALSE(error.isEmpty()) << args;
      continue;
    }
    ASSERT_TRUE(c.has_value()) << args << ": " << error.toStdString();
    const QString message = InstanceMessage(*c);
    EXPECT_EQ(message, QString::fromUtf8(row.Message)) << args;
    // The running program reads back what was sent.
    const auto back = ParseInstanceMessage(message);
    ASSERT_TRUE(back.has_value()) << args;
    // Comparing the two messages instead of the two commands checks the round trip without an
    // equality operator for commands.
    EXPECT_EQ(InstanceMessage(*back), message) << args;
  }
}

// Both file names resolve against /w, so ../de.ini becomes /de.ini, and the two options may come
// in either order. An option cannot serve as the output's name: "--write-translation --next" is
// refused, and so is --language on its own.
TEST(KorvexCommandLine, WritingATranslationNeedsItsFiles) {
  struct Row {
    QStringList Args;
    const char* Output;    // nullptr: refused
    // Empty when no --language was given; null only in the refused rows, which leave the loop
    // before it is read.
    const char* Language;
  } rows[] = {
      {{QStringLiteral("--write-translation"), QStringLiteral("out.ini")}, "/w/out.ini", ""},
      {{QStringLiteral("--write-translation"), QStringLiteral("out.ini"), QStringLiteral("--language"), QStringLiteral("../de.ini")},
       "/w/out.ini", "/de.ini"},
      {{QStringLiteral("--language"), QStringLiteral("de.ini"), QStringLiteral("--write-translation"), QStringLiteral("/o.ini")}, "/o.ini", "/w/de.ini"},
      {{QStringLiteral("--write-translation")}, nullptr, nullptr},
      {{QStringLiteral("--write-translation"), QStringLiteral("--next")}, nullptr, nullptr},
      {{QStringLiteral("--language"), QStringLiteral("de.ini")}, nullptr, nullptr},
      {{QStringLiteral("--write-translation"), QStringLiteral("a.ini"), QStringLiteral("--next")}, nullptr, nullptr},
      {{QStringLiteral("--write-translation"), QStringLiteral("a.ini"), QStringLiteral("pic.jpg")}, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    QString error;
    const auto c = ParseKorvexArgs(row.Args, QStringLiteral("/w"), &error);
    const std::string args = row.Args.join(QLatin1Char(' ')).toStdString();
    if (!row.Output) {
      EXPECT_FALSE(c.has_value()) << args;
      EXPECT_FALSE(error.isEmpty()) << args;
      continue;
    }
    ASSERT_TRUE(c.has_value()) << args << ": " << error.toStdString();
    EXPECT_EQ(c->Kind, kcWriteTranslation) << args;
    EXPECT_EQ(c->Output, QString::fromUtf8(row.Output)) << args;
    EXPECT_EQ(c->Language, QString::fromUtf8(row.Language)) << args;
  }
}

// The whole program writes every window's texts, and reading such a file back changes none.
TEST(KorvexCommandLine, EveryWindowWritesItsTextsAndTheUsersSettingsStay) {
  TTestDir dir;
  // Every run below gets this same private folder, so settings written by any of them would land
  // here.
  const QString config = dir.Path(QStringLiteral("config"));
  const QString first = dir.Path(QStringLiteral("first.ini"));
  TRun run = RunProgram(QStringLiteral(KORVEX), {QStringLiteral("--write-translation"), first}, config);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QString text = QString::fromUtf8(ReadWholeFile(first));
  for (const char* section : {"[Authors]", "[frmKorvex]", "[frmSettings]", "[frmSettingsPlst]", "[frmLog]", "[frmSkins]",
                              "[FrmRemote]", "[frmAboutKx]", "[frmLanguage]", "[frmTranslator]"})
    EXPECT_TRUE(text.contains(QLatin1String(section), Qt::CaseInsensitive)) << section;
  EXPECT_TRUE(text.contains(QLatin1String("actLanguages.Caption=&Languages...")));
  EXPECT_FALSE(text.contains(QLatin1String("lblTranslateGoogle")));  // tag 128: a link stays a link
  // Nothing in the test creates this file, so finding it would mean that the run had saved
  // settings.
  EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini")));

  const QString again = dir.Path(QStringLiteral("again.ini"));
  // The first output is fed back in as the language. Equal bytes show that reading a complete file
  // loses or alters no text.
  run = RunProgram(QStringLiteral(KORVEX), {QStringLiteral("--write-translation"), again, QStringLiteral("--language"), first}, config);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(ReadWholeFile(again), ReadWholeFile(first));

  // A translation with a single entry: the texts it does not name must keep their built-in
  // wording.
  const QString german = dir.Write(QStringLiteral("de.ini"), "[frmKorvex]\r\nactLanguages.Caption=&Sprachen...\r\n");
  run = RunProgram(QStringLiteral(KORVEX), {QStringLiteral("--write-translation"), again, QStringLiteral("--language"), german}, config);
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  // The expected file is the first run's text with that one caption exchanged, so a change to any
  // other text shows up as well.
  QString expected = text;
  expected.replace(QStringLiteral("actLanguages.Caption=&Languages..."), QStringLiteral("actLanguages.Caption=&Sprachen..."));
  EXPECT_EQ(QString::fromUtf8(ReadWholeFile(again)), expected);

  // A language file that cannot be found must end the run with a failure code and be named in the
  // error output.
  run = RunProgram(QStringLiteral(KORVEX), {QStringLiteral("--write-translation"), again, QStringLiteral("--language"),
                                            dir.Path(QStringLiteral("missing.ini"))}, config);
  EXPECT_NE(run.Code, 0);
  EXPECT_TRUE(run.Err.contains(QLatin1String("missing.ini"))) << run.Err.toStdString();
}

// Words are matched by case, so "OPEN" is unknown, and surplus parts are refused, not ignored. A
// path must be absolute, since the message does not carry the sender's folder.
TEST(KorvexCommandLine, TheRunningProgramRefusesWhatItDoesNotKnow) {
  for (const char* m : {"", "open\trelative/x.jpg", "next\textra", "countdown\tsoon", "rm -rf /", "OPEN\t/x.jpg"})
    EXPECT_FALSE(ParseInstanceMessage(QString::fromUtf8(m)).has_value()) << m;
  // The reason put into an error reply has to come out again unchanged in why.
  QString why;
  EXPECT_TRUE(IsReplyOk(ReplyOk(), &why));
  EXPECT_FALSE(IsReplyOk(ReplyError(QStringLiteral("the playlist is empty")), &why));
  EXPECT_EQ(why, QStringLiteral("the playlist is empty"));
}

// The question depends on SocialShown, the page does not: at 3000 the page comes either way, while
// the question is dropped once SocialShown is true. 1999 and 6000 yield neither, and 12000 brings
// a page without the question.
TEST(ChangeMilestones, QuestionsAndPagesAtTheirCounts) {
  struct Row {
    int Total;
    bool SocialShown;
    TMilestone Want;
  } rows[] = {{1999, false, {}},
              {2000, false, {true, mpNone}},
              {2000, true, {}},
              // the question and the feature requests' page: the one does not lose the other
              {3000, false, {true, mpFeatureRequests}},
              {3000, true, {false, mpFeatureRequests}},
              {5000, false, {true, mpNone}},
              {6000, false, {}},
              {12000, false, {false, mpReleaseHistory}},
              {25000, true, {false, mpFeatureRequests}}};
  for (const Row& row : rows) {
    const TMilestone m = MilestoneFor(row.Total, row.SocialShown);
    EXPECT_EQ(m.AskToShare, row.Want.AskToShare) << row.Total;
    EXPECT_EQ(m.Page, row.Want.Page) << row.Total;
  }
}

// The season runs from 23 December to 5 January, both included, and so crosses the year's end. 23
// June shares its day number with the first offered day and must still be refused.
TEST(SeasonsGreetings, AreOfferedAroundTheTurnOfTheYearOnly) {
  const struct {
    QDate Day;
    bool Offered;
  } rows[] = {{QDate(2026, 12, 22), false}, {QDate(2026, 12, 23), true}, {QDate(2026, 12, 31), true},
              {QDate(2027, 1, 1), true},    {QDate(2027, 1, 5), true},    {QDate(2027, 1, 6), false},
              {QDate(2027, 6, 23), false},  {QDate(2027, 11, 30), false}};
  for (const auto& row : rows) EXPECT_EQ(IsGreetingsSeason(row.Day), row.Offered) << row.Day.toString(Qt::ISODate).toStdString();
}
