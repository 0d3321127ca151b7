#pragma once
// One writer at a time for a file several of our processes rewrite (a playlist, the settings):
// a lock file beside it, held for the whole read-change-write cycle. A holder that died (killed,
// crashed) leaves a lock the next writer takes over at once; a live holder is waited for only
// a bounded time.

#include <QString>
#include <memory>

class QLockFile;

class TFileLock {
public:
  explicit TFileLock(const QString& file);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // False after `timeoutMs` with the reason (who holds it) in *why.
  bool Acquire(int timeoutMs, QString* why = nullptr);
  bool Held() const { return FHeld; }

private:
  QString FFile;
  std::unique_ptr<QLockFile> FLock;
  bool FHeld = false;
};

// The lock file of a file: hidden, in the same folder.
QString LockFileOf(const QString& file);
