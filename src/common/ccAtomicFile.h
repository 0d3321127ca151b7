#pragma once
// Every file we own is rewritten through this: the bytes go to a fresh file beside the
// target, each write is checked, the data is forced to the disk, and only then does the new
// file replace the old one. Any failure (a full disk, a size limit, an I/O error) keeps the
// old file as it was. A symbolic link is written through to its target, and the target keeps
// its permission bits; a new file gets the usual ones (0666 less the umask).

#include <QIODevice>
#include <QString>

class TAtomicFile : public QIODevice {
public:
  // durable: the bytes are forced to the disk before the file is replaced (settings,
  // playlists). A file we make again at every use (the desktop picture) skips that wait; a
  // failed write is still caught and keeps the old file.
  explicit TAtomicFile(const QString& fileName, bool durable = true);
  ~TAtomicFile() override;  // an uncommitted file is dropped

  // Opens the temporary file for writing; false with ErrorText() on failure.
  bool Open();
  // Writes everything or reports failure; after a failure Commit() refuses.
  bool Write(const QByteArray& bytes) { return write(bytes) == bytes.size(); }
  // Syncs, closes and renames over the target; false keeps the old file.
  bool Commit();
  void Cancel();
  QString ErrorText() const { return FError; }
  // The file that will be replaced (the link target for a symbolic link).
  QString Target() const { return FTarget; }

  bool isSequential() const override { return true; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 count) override;

private:
  void Fail(const QString& what);
  QString FTarget;
  QString FTemp;
  int FFd = -1;
  void* FWinFile = nullptr;  // QSaveFile on Windows
  bool FDurable = true;
  bool FFailed = false;
  QString FError;
};

// The whole file in one go; false (with the reason in *why) keeps the old file.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* why = nullptr);
// Moves `from` over `to` in one step (no moment without `to`).
bool ReplaceFile(const QString& from, const QString& to);
// Where a write to `fileName` really lands: symbolic links followed (up to 40 levels).
QString ResolveWriteTarget(const QString& fileName);
// The permission bits a replacement of `target` should get (its own, or 0666 less the umask
// for a new file). POSIX only; 0 elsewhere.
unsigned ReplacementMode(const QString& target);

// Temporary files beside their targets carry the writer's process number in their names and
// are locked while written, so that one left by a writer that was killed can be told from one
// that a live process (this one or another) is writing now.
// "<pid>-<random>", the tag of a temporary file this process makes.
QString TempFileTag();
// Holds the lock of a temporary file made under a tagged name while it lives.
class TTempFileHold {
public:
  explicit TTempFileHold(const QString& file);
  ~TTempFileHold();
  TTempFileHold(const TTempFileHold&) = delete;
  TTempFileHold& operator=(const TTempFileHold&) = delete;

private:
  int FFd = -1;
};
// Removes the files in `folder` whose names begin with `prefix` (then "<pid>-") and that no
// live writer holds: none has the lock and the process named is gone. A name without a
// process number (an older version's) goes once it is older than `untaggedSeconds` (on Windows,
// which cannot delete a file being written, every such file that old). The count removed.
int RemoveStaleTempFiles(const QString& folder, const QString& prefix, int untaggedSeconds = 600);
