#pragma once
// The window program's command line and the messages a second start hands to the running
// program. Both ends use these, so what one sends the other understands.

#include <QString>
#include <QStringList>
#include <optional>

enum TKorvexCommandKind { kcStart, kcNext, kcPrevious, kcPanic, kcShow, kcQuit, kcCountdown, kcHelp, kcVersion, kcWriteTranslation };

struct TKorvexCommand {
  TKorvexCommandKind Kind = kcStart;
  QString File;        // kcStart: a playlist or an image, absolute; may be empty
  bool On = false;     // kcCountdown
  int QuitAfterMs = -1;
  QString Output;    // kcWriteTranslation: the file to write
  QString Language;  // kcWriteTranslation: a translation to apply first; may be empty
  QString NewsUrl;   // kcStart: where this run reads the news
};

// args without the program's own name. Relative files are made absolute against workDir,
// since the running program has a folder of its own.
std::optional<TKorvexCommand> ParseKorvexArgs(const QStringList& args, const QString& workDir, QString* error);
QString KorvexUsage();

// kcStart with a file hands the file over; without one it only brings the window forward.
QString InstanceMessage(const TKorvexCommand& command);
// The running program's side; none for anything it does not know.
std::optional<TKorvexCommand> ParseInstanceMessage(const QString& message);

// Replies: "ok", or "error" + tab + the reason.
QString ReplyOk();
QString ReplyError(const QString& why);
bool IsReplyOk(const QString& reply, QString* why);

// Exit codes of a command sent to the running program.
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitNotRunning = 3;
