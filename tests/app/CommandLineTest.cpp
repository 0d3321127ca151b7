#include "app/core/acChangeCycle.h"
#include "app/core/acCommandLine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(InstanceMessage(*back), message) << args;
  }
}

TEST(KorvexCommandLine, TheRunningProgramRefusesWhatItDoesNotKnow) {
  for (const char* m : {"", "open\trelative/x.jpg", "next\textra", "countdown\tsoon", "rm -rf /", "OPEN\t/x.jpg"})
    EXPECT_FALSE(ParseInstanceMessage(QString::fromUtf8(m)).has_value()) << m;
  QString why;
  EXPECT_TRUE(IsReplyOk(ReplyOk(), &why));
  EXPECT_FALSE(IsReplyOk(ReplyError(QStringLiteral("the playlist is empty")), &why));
  EXPECT_EQ(why, QStringLiteral("the playlist is empty"));
}

TEST(ChangeMilestones, QuestionsAndPagesAtTheirCounts) {
  struct Row {
    int Total;
    bool SocialShown;
    TMilestone Want;
  } rows[] = {{1999, false, msNone},          {2000, false, msAskToShare},     {2000, true, msNone},
              {3000, false, msAskToShare},    {3000, true, msFeatureRequests}, {5000, false, msAskToShare},
              {6000, false, msNone},          {12000, false, msReleaseHistory}, {25000, true, msFeatureRequests}};
  for (const Row& row : rows) EXPECT_EQ(MilestoneFor(row.Total, row.SocialShown), row.Want) << row.Total;
}
