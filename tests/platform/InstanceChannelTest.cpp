// The private socket of the running program: one listener, framed messages, answers held
// back until start-up ends, and strangers refused.
#include "common/ccFileNames.h"
#include "platform/InstanceChannel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <sys/stat.h>

namespace {
// Gives each test a runtime directory of its own, from which server and sender work out the same
// socket path. Both ends live in one process here: the server answers only while the test's thread
// processes events, and SendToInstance blocks, so a test that expects an answer sends from a
// second thread.
class InstanceChannel : public ::testing::Test {
protected:
  void SetUp() override {
    ::chmod(QFile::encodeName(Dir.Path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Dir.Path()));
  }
  void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

  // Sends from another thread while this one runs the server's events.
  QString SendAndServe(const QString& message, TSendResult* result, const std::function<void()>& whileWaiting = {}) {
    // Written by the sender's thread and read here, hence atomic; reply and *result are plain and
    // may be read only after wait().
    std::atomic<bool> done = false;
    QString reply;
    // The lambda holds references to this function's locals, so the function may not return before
    // the thread has ended. Its 10 s limit lies inside the loop's 15 s, so a send that runs out of
    // time is still seen as done.
    std::unique_ptr<QThread> sender(QThread::create([&] {
      *result = SendToInstance(message, &reply, 10000);
      done = true;
    }));
    sender->start();
    QElapsedTimer clock;
    clock.start();
    bool poked = false;
    while (!done && clock.elapsed() < 15000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      // Runs the hook once, after 300 ms, by which time the message should be with the server and
      // held there.
      if (!poked && whileWaiting && clock.elapsed() > 300) {
        poked = true;
        whileWaiting();
      }
    }
    sender->wait();
    return reply;
  }

  TTestDir Dir;
};
}  // namespace

TEST(InstanceFrames, WholeFramesOnlyAndNothingOversized) {
  // A name that is not UTF-8 (Latin-1 "café") arrives as it was sent.
  const QString latin1 = FromUtf8KeepingStrays("open\t/tmp/caf\xE9.jpg");
  QByteArray buffer = FrameMessage(QStringLiteral("open\t/tmp/ä b.jpg")) + FrameMessage(latin1) + FrameMessage(QStringLiteral("next"));
  // The four bytes of the length and the first three of the text, "ope": too little for a frame,
  // but no error, since the rest may still come.
  QByteArray partial = buffer.left(7);
  QString text;
  // Starts as true so that the check below shows TakeFrame clearing it.
  bool bad = true;
  EXPECT_FALSE(TakeFrame(partial, &text, &bad));
  EXPECT_FALSE(bad);
  ASSERT_TRUE(TakeFrame(buffer, &text, &bad));
  EXPECT_EQ(text, QStringLiteral("open\t/tmp/ä b.jpg"));
  ASSERT_TRUE(TakeFrame(buffer, &text, &bad));
  // Compared as bytes: the lone E9 is no valid UTF-8 and has to come back unchanged.
  EXPECT_EQ(ToUtf8KeepingStrays(text), QByteArray("open\t/tmp/caf\xE9.jpg"));
  ASSERT_TRUE(TakeFrame(buffer, &text, &bad));
  EXPECT_EQ(text, QStringLiteral("next"));
  EXPECT_TRUE(buffer.isEmpty());
  // The length is little-endian, 1 + 1 * 65536. The size 4 is passed because the literal holds
  // zero bytes, at which a plain string would end. Nothing follows the length, so the refusal has
  // to come from the announced number alone.
  QByteArray huge("\x01\x00\x01\x00", 4);  // 65537 bytes announced
  EXPECT_FALSE(TakeFrame(huge, &text, &bad));
  EXPECT_TRUE(bad);
}

TEST_F(InstanceChannel, OneListenerAnswersAfterStartUpAndAStaleSocketIsTakenOver) {
  TSendResult result;
  QString reply;
  EXPECT_EQ(SendToInstance(QStringLiteral("next"), &reply), TSendResult::NoInstance);

  // A socket file left by a program that was killed.
  QString why;
  const QString path = InstanceSocketPath(&why);
  ASSERT_FALSE(path.isEmpty()) << why.toStdString();
  // A plain file stands for the leftover: nobody listens behind it, so Listen has to take over the
  // path and not report another instance.
  QFile(path).open(QIODevice::WriteOnly);
  TInstanceServer server;
  ASSERT_EQ(server.Listen(&why), TInstanceServer::lsListening) << why.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Dir.Path(QStringLiteral("korvex"))).constData(), &st), 0);
  // The mask drops the file type bits; what is left says that only the owner may enter the folder
  // of the socket.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  TInstanceServer second;
  EXPECT_EQ(second.Listen(&why), TInstanceServer::lsOtherInstance);

  QStringList heard;
  server.OnMessage = [&](const QString& m) {
    heard << m;
    return QStringLiteral("ok");
  };
  // Not ready yet: the sender waits until start-up is over.
  reply = SendAndServe(QStringLiteral("next"), &result, [&] {
    // Reached while the message is on its way or held: OnMessage must not have been called before
    // SetReady(true), which then releases it.
    EXPECT_TRUE(heard.isEmpty());
    server.SetReady(true);
  });
  EXPECT_EQ(result, TSendResult::Answered);
  EXPECT_EQ(reply, QStringLiteral("ok"));
  EXPECT_EQ(heard, QStringList{QStringLiteral("next")});
}

TEST_F(InstanceChannel, AProcessOfAnotherUserIsRefused) {
  // The system's Python: another user may not enter a per-user one.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() || python.isEmpty() || ::getuid() != 0)
    GTEST_SKIP() << "skipped: setpriv or /usr/bin/python3 not installed, or not running as root";
  TInstanceServer server;
  QString why;
  ASSERT_EQ(server.Listen(&why), TInstanceServer::lsListening) << why.toStdString();
  server.SetReady(true);
  bool answered = false;
  QString refusal;
  server.OnMessage = [&](const QString&) {
    answered = true;
    return QStringLiteral("ok");
  };
  server.OnRefused = [&](const QString& w) { refusal = w; };
  // Opened up on purpose, so only the check of the peer stands between them.
  ::chmod(QFile::encodeName(Dir.Path()).constData(), 0755);
  ::chmod(QFile::encodeName(Dir.Path(QStringLiteral("korvex"))).constData(), 0755);
  ::chmod(QFile::encodeName(server.SocketPath()).constData(), 0777);
  // Speaks the protocol by hand: four length bytes, little-endian, then the text. Any byte
  // received counts as an answer; a closed connection, an error while reading or 5 s of silence
  // counts as refused.
  const QString client = QStringLiteral(
      "import socket,struct,sys\n"
      "s=socket.socket(socket.AF_UNIX);s.connect(sys.argv[1]);m=b'next'\n"
      "s.sendall(struct.pack('<I',len(m))+m);s.settimeout(5)\n"
      "try:\n d=s.recv(100)\nexcept Exception:\n d=b''\n"
      "print('answered' if d else 'refused')\n");
  QProcess p;
  p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), python, QStringLiteral("-c"),
                                      client, server.SocketPath()});
  QElapsedTimer clock;
  clock.start();
  // The server runs on this thread, so its events are served in turns with short waits for the
  // client; one long wait would leave the client without a decision.
  while (p.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(20);
  }
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("refused"))
      << p.readAllStandardError().toStdString();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(refusal.contains(QStringLiteral("65534"))) << refusal.toStdString();
}

TEST_F(InstanceChannel, PeersThatNeverFinishAMessageAreDroppedWhileHandOversGoOn) {
  TInstanceServer server;
  QString why;
  ASSERT_EQ(server.Listen(&why), TInstanceServer::lsListening) << why.toStdString();
  server.SetReady(true);
  QStringList heard;
  server.OnMessage = [&](const QString& m) {
    heard << m;
    return QStringLiteral("ok");
  };
  // Many more than may be open at once: half send nothing, half stop inside their message.
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 3 * kMaxInstanceConnections; ++i) {
    auto peer = std::make_unique<QLocalSocket>();
    peer->connectToServer(server.SocketPath());
    QElapsedTimer clock;
    clock.start();
    while (peer->state() != QLocalSocket::ConnectedState && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(peer->state(), QLocalSocket::ConnectedState) << i;
    // Six bytes are the length and "ne", so these peers stop two bytes short of a message.
    if (i % 2) peer->write(FrameMessage(QStringLiteral("next")).left(6));
    peer->flush();
    idle.push_back(std::move(peer));
  }
  TSendResult result = TSendResult::Failed;
  EXPECT_EQ(SendAndServe(QStringLiteral("first"), &result), QStringLiteral("ok"));
  EXPECT_EQ(result, TSendResult::Answered);

  // Generous: each is dropped once its time is up; none stays for good.
  const auto open = [&] { return std::count_if(idle.begin(), idle.end(), [](const auto& p) { return p->state() != QLocalSocket::UnconnectedState; }); };
  QElapsedTimer clock;
  clock.start();
  while (open() > 0 && clock.elapsed() < 6 * kInstanceFrameTimeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(SendAndServe(QStringLiteral("second"), &result), QStringLiteral("ok"));
  // The cut-off messages never reach OnMessage; the two whole ones do, once each and in order.
  EXPECT_EQ(heard, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(InstanceChannel, AWholeMessageWaitingForTheStartUpIsNotDropped) {
  TInstanceServer server;
  QString why;
  ASSERT_EQ(server.Listen(&why), TInstanceServer::lsListening) << why.toStdString();
  server.OnMessage = [](const QString& m) { return QStringLiteral("ok ") + m; };
  TSendResult result = TSendResult::Failed;
  QString reply;
  std::atomic<bool> done = false;
  std::unique_ptr<QThread> sender(QThread::create([&] {
    // The sender's own patience has to outlast the start-up played below, one frame time plus 1.5
    // s.
    result = SendToInstance(QStringLiteral("next"), &reply, 4 * kInstanceFrameTimeoutMs);
    done = true;
  }));
  sender->start();
  // A start-up longer than the time a sender has to finish its message.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kInstanceFrameTimeoutMs + 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // By now the whole message should have waited longer than a frame time: that limit covers
  // finishing a message, not waiting for the answer.
  server.SetReady(true);
  while (!done && clock.elapsed() < 4 * kInstanceFrameTimeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender->wait();
  EXPECT_EQ(result, TSendResult::Answered);
  EXPECT_EQ(reply, QStringLiteral("ok next"));
}
