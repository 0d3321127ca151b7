/*
 * Checks the captions and texts of the message boxes, what empty texts do, how a question is
 * answered, and the copy of each message in the application log. The fixture sets the application
 * name, from which the default captions are built, and records the boxes. Answers to questions are
 * queued before the question is asked.
 */
#include "support/TestSupport.h"
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"

#include <gtest/gtest.h>

class MessagesTest : public ::testing::Test {
protected:
  void SetUp() override { SetAppName(QStringLiteral("Korvex Wallpaper Changer")); }
  TScopedRecordingBoxes boxes;
};

TEST_F(MessagesTest, CaptionsFollowTheKindOfBox) {
  ShowInfoBox(QStringLiteral("i"));
  ShowInfoBox(QStringLiteral("i"), QStringLiteral("Own caption"));
  ShowWarningBox(QStringLiteral("w"));
  ShowErrorBox(QStringLiteral("e"));
  ShowInternalErrorBox(QStringLiteral("boom"), QStringLiteral("LoadPlaylist"));
  const auto& shown = boxes->Shown();
  ASSERT_EQ(shown.size(), 5);
  EXPECT_EQ(shown[0].Caption, QStringLiteral("Korvex Wallpaper Changer"));
  EXPECT_EQ(shown[1].Caption, QStringLiteral("Own caption"));
  EXPECT_EQ(shown[2].Caption, QStringLiteral("Korvex Wallpaper Changer - Warning"));
  EXPECT_EQ(shown[3].Caption, QStringLiteral("Korvex Wallpaper Changer - Error"));
  // The second argument names the place of the error and replaces the application name in the
  // caption.
  EXPECT_EQ(shown[4].Caption, QStringLiteral("Error in LoadPlaylist"));
  EXPECT_EQ(shown[4].Text, QStringLiteral("boom\n\nPlease report this error to us and the exact steps to reproduce it "
                                          "and we will fix it.\nHint: press Control+C to copy this message to clipboard."));
}

TEST_F(MessagesTest, TokenBecomesALineBreakWithoutBlanks) {
  ShowErrorBox(QStringLiteral("first CRLF second"));
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("first\r\nsecond"));
}

TEST_F(MessagesTest, EmptyTextsShowNothingExceptTheQuestionWhichRefuses) {
  ShowInfoBox(QString());
  ShowWarningBox(QString());
  ShowErrorBox(QString());
  EXPECT_TRUE(boxes->Shown().isEmpty());
  // A question without text has no meaningful answer, so it throws where the other boxes just
  // return.
  EXPECT_THROW(MesajYesNo(QString()), EKorvexError);
}

TEST_F(MessagesTest, QuestionIsTrueOnlyForYes) {
  // Answers are used up in order; the third question finds the queue empty, which stands for a
  // closed box and counts as no.
  boxes->QueueAnswer(true);
  boxes->QueueAnswer(false);
  EXPECT_TRUE(MesajYesNo(QStringLiteral("Delete?")));
  EXPECT_FALSE(MesajYesNo(QStringLiteral("Delete?")));
  EXPECT_FALSE(MesajYesNo(QStringLiteral("Closed without an answer")));
  EXPECT_EQ(boxes->Shown()[0].Kind, TMsgKind::mkQuestion);
}

TEST_F(MessagesTest, HeadlessBoxesGoToTheApplicationLog) {
  // Creating the log is enough to make it the application log, which the boxes then find by
  // themselves.
  TRichLog log;
  log.Verbosity = lvVerbose;
  ShowErrorBox(QStringLiteral("disk full"));
  ShowWarningBox(QStringLiteral("careful"));
  ASSERT_EQ(log.Lines().size(), 2);
  // Caption and text are joined by a colon, and the kind of box decides the colour of the line.
  EXPECT_EQ(log.Lines()[0].Text, QStringLiteral("Korvex Wallpaper Changer - Error: disk full"));
  EXPECT_EQ(log.Lines()[0].Color, clRed);
  EXPECT_EQ(log.Lines()[1].Color, TColor(0x000058DF));
}
