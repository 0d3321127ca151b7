#pragma once
// One running program per user and display. The first start listens on a private local
// socket; a later start (or a command such as --next) sends it one message and waits for the
// answer. Only processes of the same user are heard.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Messages and replies are UTF-8 text up to this size.
constexpr int kMaxInstanceMessage = 64 * 1024;
// A sender has this long to send its whole message; then it is dropped.
constexpr int kInstanceFrameTimeoutMs = 5000;
// Open connections at most. Each start or command of the user's sends one message and waits
// for one answer, so even a script firing commands during a slow start-up stays far below;
// 32 bounds what idle peers can hold (descriptors, up to 64 KiB of buffer each).
constexpr int kMaxInstanceConnections = 32;

// The folder of the socket: $XDG_RUNTIME_DIR/korvex/, else a private folder of ours in the
// temporary folder. Created 0700; refused (empty) when it is a link or belongs to someone else.
QString InstanceFolder(QString* why = nullptr);
// The socket's path for this user and display.
QString InstanceSocketPath(QString* why = nullptr);

enum class TSendResult { Answered, NoInstance, Failed };

// Sends one message to the running program and waits for its reply.
TSendResult SendToInstance(const QString& message, QString* reply, int timeoutMs = 60000);

class TInstanceServer : public QObject {
  Q_OBJECT
public:
  explicit TInstanceServer(QObject* parent = nullptr);
  ~TInstanceServer() override;

  enum TListen { lsListening, lsOtherInstance, lsFailed };
  // Under a lock file, so two starts at once leave one listener; a socket left by a crashed
  // instance is removed first.
  TListen Listen(QString* why = nullptr);
  QString SocketPath() const { return FPath; }

  // Messages that arrive while not ready wait (their senders too) until SetReady.
  void SetReady(bool ready);
  bool Ready() const { return FReady; }

  // The reply to send back; runs on the UI thread.
  std::function<QString(const QString& message)> OnMessage;
  // A peer of another user, or a malformed message.
  std::function<void(const QString& why)> OnRefused;

private:
  void Accept();
  // Makes room for one more: the oldest connection still without a whole message goes.
  bool MakeRoom();
  void ReadFrom(QLocalSocket* socket);
  void Answer(QLocalSocket* socket, const QString& message);
  void Refuse(QLocalSocket* socket, const QString& why);

  QLocalServer* FServer = nullptr;
  QString FPath;
  bool FReady = false;
  QList<QPair<QPointer<QLocalSocket>, QString>> FWaiting;
  QList<QPointer<QLocalSocket>> FOpen;  // in the order they came
};

// Frames: a 4-byte little-endian length, then the UTF-8 text.
QByteArray FrameMessage(const QString& text);
// Takes one whole frame off the front of the buffer; false while incomplete. *bad when the
// announced length exceeds the limit.
bool TakeFrame(QByteArray& buffer, QString* text, bool* bad);
