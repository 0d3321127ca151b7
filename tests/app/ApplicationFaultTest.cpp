// The window program's application object: an exception that reaches the event loop from any
// handler is logged and shown in an error box, and the loop goes on with the next event.
// Its own main: the application object under test is the process's only one.
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ui/cuApplication.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(KorvexApplication, AFaultInAHandlerIsLoggedShownAndTheNextEventsRun) {
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  TRichLog log;
  TScopedRecordingBoxes boxes;
  const struct {
    const char* What;
    std::function<void()> Fault;
    TMsgKind Kind;
    QString Said;
  } cases[] = {
      {"a failed internal check", [] { KX_ASSERT(false, QStringLiteral("Wallpaper is not animated! /pics/yellow.jpg")); },
       TMsgKind::mkInternalError, QStringLiteral("Wallpaper is not animated! /pics/yellow.jpg")},
      {"a named failure", [] { throw EKorvexError(QStringLiteral("The disk is full")); }, TMsgKind::mkError, QStringLiteral("The disk is full")},
      {"any other exception", [] { throw std::runtime_error("vector too long"); }, TMsgKind::mkError, QStringLiteral("vector too long")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    boxes->Clear();
    bool after = false;
    QTimer::singleShot(0, qApp, c.Fault);
    QTimer::singleShot(20, qApp, [&] { after = true; });
    EXPECT_TRUE(WaitUntil([&] { return after; }));
    ASSERT_EQ(boxes->Shown().size(), 1);
    EXPECT_EQ(boxes->Shown()[0].Kind, c.Kind);
    EXPECT_TRUE(boxes->Shown()[0].Text.contains(c.Said)) << boxes->Shown()[0].Text.toStdString();
    EXPECT_TRUE(log.PlainText().contains(c.Said)) << log.PlainText().toStdString();
  }
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TKorvexApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
