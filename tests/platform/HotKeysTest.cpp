// Hot keys on a real X server, pressed by xdotool as a user's keyboard would.
#include "platform/HotKeys.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr QKeyCombination kCtrlAltN(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N);
constexpr QKeyCombination kCtrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);

class HotKeys : public ::testing::Test {
protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    Xvfb = std::make_unique<TXvfb>(QSize(640, 480));
    ASSERT_TRUE(Xvfb->Started());
  }

  void Type(const QString& keys) {
    QProcess p;
    p.setProcessEnvironment(Xvfb->Environment());
    p.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  // The presses seen within a short while (events arrive through the event loop).
  QList<QKeyCombination> Seen(QSignalSpy& spy, int expected) {
    QElapsedTimer t;
    t.start();
    while (spy.count() < expected && t.elapsed() < 3000) QTest::qWait(20);
    QTest::qWait(100);  // and nothing more after that
    QList<QKeyCombination> keys;
    for (const QList<QVariant>& args : spy) keys << args.at(0).value<QKeyCombination>();
    spy.clear();
    return keys;
  }

  std::unique_ptr<TXvfb> Xvfb;
};

TEST_F(HotKeys, AGrabbedKeyArrivesWhateverTheLockKeys) {
  auto keys = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(keys->NotAvailable().isEmpty()) << keys->NotAvailable().toStdString();
  ASSERT_TRUE(keys->Register(1, kCtrlAltN).isEmpty());
  QSignalSpy spy(keys.get(), &THotKeys::Activated);

  Type(QStringLiteral("ctrl+alt+n"));
  EXPECT_EQ(Seen(spy, 1), QList<QKeyCombination>{kCtrlAltN});
  Type(QStringLiteral("ctrl+alt+k"));  // not ours
  Type(QStringLiteral("alt+n"));
  EXPECT_TRUE(Seen(spy, 0).isEmpty());

  Type(QStringLiteral("Num_Lock"));
  Type(QStringLiteral("ctrl+alt+n"));
  EXPECT_EQ(Seen(spy, 1).size(), 1) << "with NumLock on";
  Type(QStringLiteral("Caps_Lock"));
  Type(QStringLiteral("ctrl+alt+n"));
  EXPECT_EQ(Seen(spy, 1).size(), 1) << "with NumLock and CapsLock on";
  Type(QStringLiteral("Num_Lock"));
  Type(QStringLiteral("ctrl+alt+n"));
  EXPECT_EQ(Seen(spy, 1).size(), 1) << "with CapsLock on";
}

TEST_F(HotKeys, AKeyHeldByAnotherProgramIsRefusedAndAReleasedOneIsFreeAtOnce) {
  auto other = CreateHotKeys(Xvfb->Display());
  auto ours = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(other->Register(7, kCtrlAltK).isEmpty());

  EXPECT_FALSE(ours->Register(1, kCtrlAltK).isEmpty());
  // A refused key leaves nothing half-held: the other program still gets every press.
  QSignalSpy otherSpy(other.get(), &THotKeys::Activated);
  Type(QStringLiteral("ctrl+alt+k"));
  EXPECT_EQ(Seen(otherSpy, 1).size(), 1);

  other->Unregister(7);
  EXPECT_TRUE(ours->Register(1, kCtrlAltK).isEmpty()) << "the key was given back";
  QSignalSpy ourSpy(ours.get(), &THotKeys::Activated);
  Type(QStringLiteral("ctrl+alt+k"));
  EXPECT_EQ(Seen(ourSpy, 1).size(), 1);
}

TEST_F(HotKeys, ASharedKeyStaysHeldUntilItsLastNameGoes) {
  auto ours = CreateHotKeys(Xvfb->Display());
  auto other = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(ours->Register(1, kCtrlAltN).isEmpty());
  ASSERT_TRUE(ours->Register(2, kCtrlAltN).isEmpty());
  ours->Unregister(1);
  EXPECT_FALSE(other->Register(9, kCtrlAltN).isEmpty()) << "name 2 still holds it";
  // Registering a name again replaces its key.
  ASSERT_TRUE(ours->Register(2, kCtrlAltK).isEmpty());
  EXPECT_TRUE(other->Register(9, kCtrlAltN).isEmpty());
  ours.reset();  // ending gives every key back
  EXPECT_TRUE(other->Register(10, kCtrlAltK).isEmpty());
}

TEST(HotKeysElsewhere, WaylandAndNoDisplaySayWhy) {
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), display = qgetenv("DISPLAY");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  auto keys = CreateHotKeys();
  EXPECT_TRUE(keys->NotAvailable().contains(QStringLiteral("not available"))) << keys->NotAvailable().toStdString();
  EXPECT_FALSE(keys->Register(1, kCtrlAltN).isEmpty());
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("DISPLAY");
  EXPECT_FALSE(CreateHotKeys()->NotAvailable().isEmpty());
  if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
  if (!display.isEmpty()) qputenv("DISPLAY", display);
}
}  // namespace
