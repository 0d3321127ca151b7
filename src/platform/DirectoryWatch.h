#pragma once
// Reports what changes inside a folder (and its subfolders), from a thread of its own, as
// batches delivered on the thread that owns the watch. It only reports; deciding what a
// change means for a playlist is the caller's job.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The first five in the order of the operating system's action codes 1 to 5.
enum TWatchAction : quint8 {
  waAdded,       // a name appeared (created, or found in a folder that just appeared)
  waRemoved,     // a name was deleted
  waModified,    // a writer closed the file: its content is complete
  waRenamedOld,  // a name moved away (out of the folder, or the old name of a rename)
  waRenamedNew,  // a complete file moved in (or the new name of a rename)
  waWriting,     // the first write into a file since it was created or last closed
};

struct TWatchEvent {
  TWatchAction Action = waAdded;
  QString Name;  // relative to the watched folder, "/" separated
  bool IsDir = false;
  bool operator==(const TWatchEvent&) const = default;
};

class TDirWatchThread;
// Stops and joins a reader thread; each platform's file defines it.
struct TDirWatchThreadEnd {
  void operator()(TDirWatchThread* thread) const;
};

class TDirectoryWatch : public QObject {
  Q_OBJECT
public:
  explicit TDirectoryWatch(QObject* parent = nullptr);
  ~TDirectoryWatch() override;

  // Stored trimmed; a change while running restarts the watch.
  QString Directory() const { return FDirectory; }
  void SetDirectory(const QString& directory);
  bool WatchSubTree() const { return FWatchSubTree; }
  void SetWatchSubTree(bool on);

  // Every folder is watched before this returns, so a change made afterwards is reported.
  // False with the reason in *why (also sent as Error).
  bool Start(QString* why = nullptr);
  // Joins the thread; nothing is reported afterwards.
  void Stop();
  bool Running() const { return FThread != nullptr; }

  // Tests only: the reader stops reading so the system's queue can overflow.
  void PauseReaderForTest(bool paused);

signals:
  void Changes(const QList<TWatchEvent>& batch);
  // Events were lost (the system's queue overflowed): the caller should rescan.
  void Overflow();
  // The folder itself was deleted or moved away; the watch has stopped.
  void DirectoryGone();
  // Changes may go unreported (too few watches, a network file system): the caller should
  // rescan now and then. The text says why.
  void Degraded(const QString& why);
  void Error(int code, const QString& message);
  void Changed();  // started, stopped or set up differently

private:
  friend class TDirWatchThread;
  void Restart();
  // From the reader thread: runs f on this object's thread, and only while the watch that
  // posted it still runs (a stopped watch reports nothing, even what was on its way).
  void PostFromThread(quint64 generation, std::function<void(TDirectoryWatch*)> f);
  QString FDirectory;
  bool FWatchSubTree = true;
  quint64 FGeneration = 0;  // a stopped watch's late reports are dropped
  std::unique_ptr<TDirWatchThread, TDirWatchThreadEnd> FThread;
};
