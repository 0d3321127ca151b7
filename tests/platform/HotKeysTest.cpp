// Hot keys on a real X server, pressed by xdotool as a user's keyboard would.
#include "platform/HotKeys.h"
#include "support/TestSupport.h"
#include "support/XvfbSupport.h"

#include <QElapsedTimer>
#include <QDBusMetaType>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Both combinations share their modifiers, so only the letter tells them apart; a press of one
// must not count as the other.
constexpr QKeyCombination kCtrlAltN(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N);
constexpr QKeyCombination kCtrlAltK(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K);

// Gives each test an X server of its own, so grabs and lock key states from one test cannot reach
// the next.
class HotKeys : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can use
    // Xvfb without checking it.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    Xvfb = std::make_unique<TXvfb>(QSize(640, 480));
    ASSERT_TRUE(Xvfb->Started());
  }

  // Presses the keys and waits until xdotool has ended. The press itself is then with the X
  // server, but the program sees it only when its event loop runs, which is what Seen is for.
  void Type(const QString& keys) {
    QProcess p;
    // Points xdotool at the virtual display, so the keys do not land in the session of whoever
    // runs the tests.
    p.setProcessEnvironment(Xvfb->Environment());
    p.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  // The presses seen within a short while (events arrive through the event loop).
  QList<QKeyCombination> Seen(QSignalSpy& spy, int expected) {
    // Waits up to 3 seconds for the expected number. When that is 0 the loop ends at once, and
    // only the fixed wait after it can catch an unwanted press.
    QElapsedTimer t;
    t.start();
    while (spy.count() < expected && t.elapsed() < 3000) QTest::qWait(20);
    QTest::qWait(100);  // and nothing more after that
    QList<QKeyCombination> keys;
    for (const QList<QVariant>& args : spy) keys << args.at(0).value<QKeyCombination>();
    // Emptied so that the next call counts from zero; the spy can then serve the whole test.
    spy.clear();
    return keys;
  }

  // Outlives the hot key objects, which are locals of the test bodies, so they can still give back
  // their grabs while the server runs.
  std::unique_ptr<TXvfb> Xvfb;
};

// X reports NumLock and CapsLock as modifiers, and a grab matches only its exact modifiers. The
// key must therefore be tried in each of the four lock states.
TEST_F(HotKeys, AGrabbedKeyArrivesWhateverTheLockKeys) {
  auto keys = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(keys->NotAvailable().isEmpty()) << keys->NotAvailable().toStdString();
  // Register returns an empty string on success and the reason otherwise, so isEmpty() means the
  // key is held.
  ASSERT_TRUE(keys->Register(1, kCtrlAltN).isEmpty());
  QSignalSpy spy(keys.get(), &THotKeys::Activated);

  Type(QStringLiteral("ctrl+alt+n"));
  EXPECT_EQ(Seen(spy, 1), QList<QKeyCombination>{kCtrlAltN});
  // Another letter with the same modifiers, and the same letter with one modifier missing: neither
  // may arrive.
  Type(QStringLiteral("ctrl+alt+k"));  // not ours
  Type(QStringLiteral("alt+n"));
  EXPECT_TRUE(Seen(spy, 0).isEmpty());

  // The lock keys toggle and keep their state, so the order matters: NumLock on, then both on,
  // then this key again leaves CapsLock alone.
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

// Two objects on one display play two programs, as a grab belongs to the one that asked first.
TEST_F(HotKeys, AKeyHeldByAnotherProgramIsRefusedAndAReleasedOneIsFreeAtOnce) {
  auto other = CreateHotKeys(Xvfb->Display());
  auto ours = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(other->Register(7, kCtrlAltK).isEmpty());

  EXPECT_FALSE(ours->Register(1, kCtrlAltK).isEmpty());
  // A refused key leaves nothing half-held: the other program still gets every press.
  QSignalSpy otherSpy(other.get(), &THotKeys::Activated);
  Type(QStringLiteral("ctrl+alt+k"));
  EXPECT_EQ(Seen(otherSpy, 1).size(), 1);

  // No event loop runs between this and the next registration, so the key must already be free
  // when Unregister returns.
  other->Unregister(7);
  EXPECT_TRUE(ours->Register(1, kCtrlAltK).isEmpty()) << "the key was given back";
  QSignalSpy ourSpy(ours.get(), &THotKeys::Activated);
  Type(QStringLiteral("ctrl+alt+k"));
  EXPECT_EQ(Seen(ourSpy, 1).size(), 1);
}

// Several names may share one key in the same program. The grab has to be counted by its users:
// with names 1 and 2 on Ctrl+Alt+N, dropping 1 keeps it, and only moving 2 to another key frees
// it.
TEST_F(HotKeys, ASharedKeyStaysHeldUntilItsLastNameGoes) {
  auto ours = CreateHotKeys(Xvfb->Display());
  auto other = CreateHotKeys(Xvfb->Display());
  ASSERT_TRUE(ours->Register(1, kCtrlAltN).isEmpty());
  ASSERT_TRUE(ours->Register(2, kCtrlAltN).isEmpty());
  ours->Unregister(1);
  EXPECT_FALSE(other->Register(9, kCtrlAltN).isEmpty()) << "name 2 still holds it";
  // Registering a name again replaces its key.
  ASSERT_TRUE(ours->Register(2, kCtrlAltK).isEmpty());
  // Succeeds only if moving name 2 to Ctrl+Alt+K also let go of its earlier key.
  EXPECT_TRUE(other->Register(9, kCtrlAltN).isEmpty());
  ours.reset();  // ending gives every key back
  EXPECT_TRUE(other->Register(10, kCtrlAltK).isEmpty());
}

TEST(HotKeysElsewhere, WaylandAndNoDisplaySayWhy) {
  // Saved because the test changes the variables for the whole process, and later tests read them
  // too.
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), display = qgetenv("DISPLAY");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  // Without a display argument the choice is made from the environment, so the variables have to
  // be set before this call.
  auto keys = CreateHotKeys();
  EXPECT_TRUE(keys->NotAvailable().contains(QStringLiteral("not available"))) << keys->NotAvailable().toStdString();
  // An object that is not available can still be called: Register then answers with a reason
  // instead of an empty string.
  EXPECT_FALSE(keys->Register(1, kCtrlAltN).isEmpty());
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("DISPLAY");
  EXPECT_FALSE(CreateHotKeys()->NotAvailable().isEmpty());
  // An empty value means the variable was not set, so it stays unset rather than coming back
  // empty.
  if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
  if (!display.isEmpty()) qputenv("DISPLAY", display);
}
}  // namespace

// ---- the Wayland way: a stand-in for the desktop's shortcuts portal on a private bus ---------

#include "support/SessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

// One entry of the list BindShortcuts receives: a D-Bus structure of a string and a map of
// properties.
struct TBoundShortcut {
  QString Id;
  QVariantMap Properties;
};
// Lets the type travel in a QVariant, which the D-Bus registration in the test below builds on.
Q_DECLARE_METATYPE(TBoundShortcut)
QDBusArgument& operator<<(QDBusArgument& a, const TBoundShortcut& s) {
  // The fields must be written in the order the reading operator takes them, and the begin and end
  // calls make them one structure rather than two loose arguments.
  a.beginStructure();
  a << s.Id << s.Properties;
  a.endStructure();
  return a;
}
// The mirror of the writing operator; this is the one the portal uses when a BindShortcuts call
// arrives.
const QDBusArgument& operator>>(const QDBusArgument& a, TBoundShortcut& s) {
  a.beginStructure();
  a >> s.Id >> s.Properties;
  a.endStructure();
  return a;
}

// Answers as the portal does, in two steps: a call returns the path of a request at once, and the
// result follows as a Response signal on that path. QDBusContext gives the slots access to the
// call being handled, which Respond needs for the sender's name.
class TStandInPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ Version)
public:
  explicit TStandInPortal(QDBusConnection bus) : Bus(std::move(bus)) {}
  uint Version() const { return 1; }
  QDBusConnection Bus;
  // Handed out by CreateSession and sent again with each Activated signal, so the client can match
  // a press to its session.
  QString Session = QStringLiteral("/org/freedesktop/portal/desktop/session/1/korvex");
  // Holds only the latest bind: a shortcut missing from it is no longer bound.
  QMap<QString, QString> Triggers;  // shortcut id -> preferred trigger
  uint Answer = 0;                  // what BindShortcuts answers (0: granted)

  // Plays a key press. The id is sent as given, even if it was never bound, so a test can also
  // send one that belongs to somebody else.
  void Activate(const QString& id) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
    // The types make up the signal's signature, hence the explicit object path and 64-bit time
    // stamp; plain values would give another signature.
    signal << QVariant::fromValue(QDBusObjectPath(Session)) << id << qulonglong(0) << QVariantMap();
    Bus.send(signal);
  }

public Q_SLOTS:
  QDBusObjectPath CreateSession(const QVariantMap& options) {
    // The code is 0 whatever Answer says, so a test can refuse the keys without losing the
    // session.
    return Respond(options, 0, {{QStringLiteral("session_handle"), Session}});
  }
  QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<TBoundShortcut>& shortcuts, const QString&, const QVariantMap& options) {
    // Each call brings the full list, so the old entries go first. They are recorded even when
    // Answer refuses them.
    Triggers.clear();
    for (const TBoundShortcut& s : shortcuts) Triggers[s.Id] = s.Properties.value(QStringLiteral("preferred_trigger")).toString();
    return Respond(options, Answer, {});
  }

private:
  QDBusObjectPath Respond(const QVariantMap& options, uint code, const QVariantMap& results) {
    // The request path is built from the caller's unique name and its token: ":1.42" loses the
    // colon and becomes "1_42". The client can work out the same path and listen on it before the
    // answer comes.
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
                         options.value(QStringLiteral("handle_token")).toString();
    // Sent from the event loop, after the slot has returned, so the reply with the path goes out
    // before the signal. The values are captured by copy because the locals are gone by then.
    QTimer::singleShot(0, this, [this, path, code, results] {
      QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
      response << code << results;
      Bus.send(response);
    });
    return QDBusObjectPath(path);
  }
};

namespace {
TEST(HotKeysOnWayland, TheDesktopsPortalBindsTheKeysAndReportsPressesAndRefusals) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  TSessionBus bus;
  ASSERT_TRUE(bus.Started());
  // Both the structure and its list need registering, and before a call can arrive, or
  // BindShortcuts could not be given its arguments.
  qDBusRegisterMetaType<TBoundShortcut>();
  qDBusRegisterMetaType<QList<TBoundShortcut>>();
  // A connection of its own gives the portal a separate name on the bus, as a separate program
  // would have.
  QDBusConnection portalSide = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("stand-in portal"));
  TStandInPortal portal(portalSide);
  ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllContents));
  // The name is taken last, so whoever finds the service also finds the object behind it.
  ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  // Must be set before CreateHotKeys, which reads it to choose the Wayland way.
  qputenv("WAYLAND_DISPLAY", "wayland-test");

  auto keys = CreateHotKeys();
  ASSERT_TRUE(keys->NotAvailable().isEmpty()) << keys->NotAvailable().toStdString();
  QSignalSpy pressed(keys.get(), &THotKeys::Activated);
  QSignalSpy refused(keys.get(), &THotKeys::RegistrationFailed);
  // Empty here only means that the request was accepted. The desktop's decision comes later, and a
  // refusal is reported through RegistrationFailed.
  EXPECT_TRUE(keys->Register(1, kCtrlAltN).isEmpty());
  EXPECT_TRUE(keys->Register(4, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F5)).isEmpty());
  // The bind runs through the event loop and may happen more than once; the wait is for a list
  // that has both keys.
  QElapsedTimer clock;
  clock.start();
  while (portal.Triggers.size() < 2 && clock.elapsed() < 5000) QTest::qWait(20);
  // The id is made from the number given to Register. In the trigger, modifiers are in capitals,
  // the letter is in lower case and a function key keeps its name.
  EXPECT_EQ(portal.Triggers.value(QStringLiteral("korvex-1")), QStringLiteral("CTRL+ALT+n"));
  EXPECT_EQ(portal.Triggers.value(QStringLiteral("korvex-4")), QStringLiteral("CTRL+ALT+F5"));

  portal.Activate(QStringLiteral("korvex-1"));
  // Not one of our ids, so it must not be reported; the short wait below gives it time to show up
  // wrongly before the count is checked.
  portal.Activate(QStringLiteral("someone-else"));
  EXPECT_TRUE(pressed.wait(3000));
  QTest::qWait(100);
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed.at(0).at(0).value<QKeyCombination>(), kCtrlAltN);

  // Given back: bound again without it. Refused: said so, per key.
  keys->Unregister(4);
  clock.restart();
  while (portal.Triggers.contains(QStringLiteral("korvex-4")) && clock.elapsed() < 5000) QTest::qWait(20);
  EXPECT_FALSE(portal.Triggers.contains(QStringLiteral("korvex-4")));
  // Any answer but 0 is a refusal; it applies to the binds from here on.
  portal.Answer = 2;
  keys->Register(5, kCtrlAltK);
  EXPECT_TRUE(refused.wait(3000));
  // Only key 5 is looked for, because the refused bind may name other keys as well.
  QList<int> ids;
  for (const QList<QVariant>& r : refused) ids << r.at(0).toInt();
  EXPECT_TRUE(ids.contains(5));

  // Puts the variable back as it was, including not being set, for the tests that follow.
  if (wayland.isEmpty()) qunsetenv("WAYLAND_DISPLAY");
  else qputenv("WAYLAND_DISPLAY", wayland);
}
}  // namespace

#include "HotKeysTest.moc"
