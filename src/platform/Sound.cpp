/*
 * Checks that the file exists, then hands it to the system without waiting for the end, so true
 * means that playback was started, not that it was heard.
 */
#include "platform/Sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#endif

bool PlaySoundFile(const QString& file, QString* why) {
  if (!QFileInfo(file).isFile()) {
    if (why) *why = QStringLiteral("no such sound file: ") + file;
    return false;
  }
#ifdef _WIN32
  // SND_ASYNC makes the call return at once; SND_NODEFAULT keeps Windows from playing its default
  // sound in place of the file.
  const bool played = PlaySoundW(reinterpret_cast<LPCWSTR>(file.utf16()), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
  if (!played && why) *why = QStringLiteral("the system cannot play ") + file;
  return played;
#else
  const bool wav = file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
  // The first player that is installed and starts wins; a failed start moves on to the next.
  for (const char* player : {"pw-play", "paplay", "aplay"}) {
    if (!wav && qstrcmp(player, "aplay") == 0) continue;
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
    // The name is one argument, never a command line; "--" ends the options before it.
    if (!program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("--"), file})) return true;
  }
  if (why) *why = QStringLiteral("no sound player (pw-play, paplay, aplay) is available");
  return false;
#endif
}
