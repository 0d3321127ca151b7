/*
 * Carries one message and one reply between a later start and the program already running.
 * SendToInstance connects, writes a frame and blocks until the reply or a timeout. On the other
 * side TInstanceServer collects bytes until TakeFrame yields a whole message, then passes it to
 * OnMessage, or parks it until SetReady(true). Both ends take their path from InstanceSocketPath,
 * so they meet only when their environment gives the same one. FOpen tracks accepted sockets for
 * the connection limit; sockets delete themselves on disconnecting, which turns the pointers to
 * them null.
 */
#include "platform/InstanceChannel.h"

#include "common/ccFileNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString kName = QStringLiteral("Korvex.SingleInstanceMutex");

QString DisplayPart() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  // The display becomes part of a file name, so ":0" turns into "_0" and a slash cannot add a
  // folder level.
  for (QChar& c : display)
    if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')) c = QLatin1Char('_');
  return display.isEmpty() ? QStringLiteral("none") : display;
}

#ifndef _WIN32
// Ours, a real folder, and nobody else may enter it.
bool PrivateFolder(const QString& path, QString* why) {
  const QByteArray p = QFile::encodeName(path);
  // A folder that already exists is no failure yet; the checks below decide whether it will do.
  if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
    if (why) *why = QStringLiteral("cannot create ") + path;
    return false;
  }
  struct stat st {};
  // lstat looks at the name itself, so a link to a folder fails the folder test instead of being
  // followed.
  if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    if (why) *why = path + QStringLiteral(" is not a private folder of this user");
    return false;
  }
  // Any right for group or others counts: 0755 leaves 055 under the mask and is narrowed to 0700.
  if ((st.st_mode & 0077) != 0 && ::chmod(p.constData(), 0700) != 0) {
    if (why) *why = QStringLiteral("cannot make ") + path + QStringLiteral(" private");
    return false;
  }
  return true;
}
#endif

bool ReadFrame(QLocalSocket& socket, QString* text, int timeoutMs) {
  QByteArray buffer;
  QElapsedTimer clock;
  clock.start();
  bool bad = false;
  while (!TakeFrame(buffer, text, &bad)) {
    if (bad) return false;
    // The time limit covers the whole frame, not each read: of 5000 ms, 1800 already spent leave
    // 3200 for the next wait.
    const int left = timeoutMs - int(clock.elapsed());
    if (left <= 0) return false;
    // Bytes the socket has already buffered are taken without waiting, since no new signal may
    // come for them.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left)) return false;
    buffer += socket.readAll();
  }
  return true;
}
}  // namespace

QByteArray FrameMessage(const QString& text) {
  // File names travel with their bytes, UTF-8 or not.
  QByteArray body = ToUtf8KeepingStrays(text);
  // Cut to the limit, because TakeFrame at the other end refuses a longer frame outright. The
  // limit counts bytes, not characters.
  if (body.size() > kMaxInstanceMessage) body.truncate(kMaxInstanceMessage);
  QByteArray frame(4, '\0');
  // A body of 300 bytes is announced as 2C 01 00 00.
  qToLittleEndian<quint32>(quint32(body.size()), frame.data());
  return frame + body;
}

bool TakeFrame(QByteArray& buffer, QString* text, bool* bad) {
  *bad = false;
  if (buffer.size() < 4) return false;
  const quint32 length = qFromLittleEndian<quint32>(buffer.constData());
  // Judged from the header alone, before any of the body is awaited. It also keeps 4 + length
  // below from overflowing.
  if (length > quint32(kMaxInstanceMessage)) {
    *bad = true;
    return false;
  }
  if (quint32(buffer.size()) < 4 + length) return false;
  *text = FromUtf8KeepingStrays(QByteArrayView(buffer.constData() + 4, qsizetype(length)));
  // Bytes after the frame stay in the buffer for the next call.
  buffer.remove(0, int(4 + length));
  return true;
}

QString InstanceFolder(QString* why) {
#ifdef _WIN32
  Q_UNUSED(why);
  return QString();  // named pipes need no folder
#else
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
    const QString folder = QDir(runtime).filePath(QStringLiteral("korvex"));
    if (PrivateFolder(folder, why)) return folder + QLatin1Char('/');
    // No turning to the temporary folder here: a sender and a listener that chose differently
    // would miss each other.
    return QString();
  }
  // The temporary folder is shared between users, hence the user id in the name, as in
  // korvex-1000.
  const QString folder = QDir::temp().filePath(QStringLiteral("korvex-%1").arg(::getuid()));
  return PrivateFolder(folder, why) ? folder + QLatin1Char('/') : QString();
#endif
}

QString InstanceSocketPath(QString* why) {
#ifdef _WIN32
  Q_UNUSED(why);
  return kName + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
#else
  const QString folder = InstanceFolder(why);
  return folder.isEmpty() ? QString() : folder + kName + QLatin1Char('-') + DisplayPart();
#endif
}

TSendResult SendToInstance(const QString& message, QString* reply, int timeoutMs) {
  QString why;
  // The connection has its own 2 s, and timeoutMs applies once to writing and again to the answer.
  // The default of 60000 can therefore block for about 122 s.
  const QString path = InstanceSocketPath(&why);
  if (path.isEmpty()) {
    if (reply) *reply = why;
    return TSendResult::Failed;
  }
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(2000)) {
    // No socket, or a socket nobody listens on: both mean that no program is running. Other
    // errors, a timeout among them, leave that open and count as failures.
    const auto error = socket.error();
    if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
      return TSendResult::NoInstance;
    if (reply) *reply = socket.errorString();
    return TSendResult::Failed;
  }
  socket.write(FrameMessage(message));
  if (!socket.waitForBytesWritten(timeoutMs)) {
    if (reply) *reply = socket.errorString();
    return TSendResult::Failed;
  }
  QString answer;
  if (!ReadFrame(socket, &answer, timeoutMs)) {
    if (reply) *reply = QStringLiteral("no answer from the running program");
    return TSendResult::Failed;
  }
  if (reply) *reply = answer;
  return TSendResult::Answered;
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {}

TInstanceServer::~TInstanceServer() {
  if (FServer) FServer->close();  // removes the socket file
}

TInstanceServer::TListen TInstanceServer::Listen(QString* why) {
  FPath = InstanceSocketPath(why);
  if (FPath.isEmpty()) return lsFailed;
  // Held until this method returns, not for the server's life. It keeps a second start from
  // probing and removing the socket between our probe and our listen.
  QLockFile lock(FPath + QStringLiteral(".lock"));
  // Shorter than the wait below, so a lock that goes stale can still be taken over within the 15
  // s.
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(15000)) {
    if (why) *why = QStringLiteral("cannot lock ") + FPath + QStringLiteral(".lock");
    return lsFailed;
  }
  {
    // Must come before removeServer, which would otherwise take the socket away from a live
    // instance.
    QLocalSocket probe;
    probe.connectToServer(FPath);
    if (probe.waitForConnected(1000)) return lsOtherInstance;
  }
  QLocalServer::removeServer(FPath);  // left by an instance that crashed
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FPath)) {
    if (why) *why = FServer->errorString();
    delete FServer;
    FServer = nullptr;
    return lsFailed;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
  return lsListening;
}

void TInstanceServer::SetReady(bool ready) {
  FReady = ready;
  if (!ready) return;
  // The list is emptied before the first answer, so a nested SetReady from OnMessage finds nothing
  // to answer twice. Senders that left meanwhile have become null and are skipped.
  const auto waiting = std::exchange(FWaiting, {});
  for (const auto& [socket, message] : waiting)
    if (socket) Answer(socket, message);
}

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifndef _WIN32
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
      Refuse(socket, QStringLiteral("a process of user %1 was refused").arg(peer.uid));
      continue;
    }
#endif
    // Sockets already deleted must not count against the limit.
    FOpen.removeAll(nullptr);
    if (FOpen.size() >= kMaxInstanceConnections && !MakeRoom()) {
      Refuse(socket, QStringLiteral("more than %1 connections at once; one was refused").arg(kMaxInstanceConnections));
      continue;
    }
    FOpen << socket;
    socket->setProperty("korvexBuffer", QByteArray());
    // A peer that never finishes its message must not hold the connection for good.
    auto* deadline = new QTimer(socket);
    // While this timer exists, the connection has sent no whole message. MakeRoom looks for it by
    // name, and ReadFrom deletes it once the message is complete.
    deadline->setObjectName(QStringLiteral("korvexDeadline"));
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] {
      Refuse(socket, QStringLiteral("a connection that sent no whole message within %1 s was dropped").arg(kInstanceFrameTimeoutMs / 1000));
    });
    deadline->start(kInstanceFrameTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    // Bytes that came before the connect above may bring no further readyRead.
    if (socket->bytesAvailable() > 0) ReadFrom(socket);
  }
}

bool TInstanceServer::MakeRoom() {
  for (qsizetype i = 0; i < FOpen.size(); ++i) {
    QLocalSocket* oldest = FOpen[i];
    // A sender whose message is complete is owed an answer and is never dropped for a newcomer. If
    // all 32 are in that state, the new connection is refused.
    if (!oldest || !oldest->findChild<QTimer*>(QStringLiteral("korvexDeadline"))) continue;
    Refuse(oldest, QStringLiteral("more than %1 connections at once; the oldest unfinished one was dropped").arg(kMaxInstanceConnections));
    return true;
  }
  return false;
}

void TInstanceServer::ReadFrom(QLocalSocket* socket) {
  QByteArray buffer = socket->property("korvexBuffer").toByteArray() + socket->readAll();
  QString message;
  bool bad = false;
  const bool whole = TakeFrame(buffer, &message, &bad);
  socket->setProperty("korvexBuffer", buffer);
  if (bad) {
    Refuse(socket, QStringLiteral("a message longer than %1 bytes was refused").arg(kMaxInstanceMessage));
    return;
  }
  if (!whole) return;
  delete socket->findChild<QTimer*>(QStringLiteral("korvexDeadline"));
  // One message per connection: whatever follows is not read.
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  if (FReady) Answer(socket, message);
  else FWaiting.append({socket, message});
}

void TInstanceServer::Answer(QLocalSocket* socket, const QString& message) {
  const QString reply = OnMessage ? OnMessage(message) : QStringLiteral("error\tnot ready");
  // The sender may have gone while OnMessage was working.
  if (socket->state() != QLocalSocket::ConnectedState) return;
  socket->write(FrameMessage(reply));
  socket->flush();
  socket->disconnectFromServer();
}

void TInstanceServer::Refuse(QLocalSocket* socket, const QString& why) {
  delete socket->findChild<QTimer*>(QStringLiteral("korvexDeadline"));
  // Frees the place at once; deleteLater acts only when control is back in the event loop.
  FOpen.removeAll(socket);
  if (OnRefused) OnRefused(why);
  socket->abort();
  socket->deleteLater();
}
