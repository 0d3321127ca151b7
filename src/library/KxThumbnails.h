#pragma once
// Thumbnails for every caller that shows records (the playlist grid, the preview), made on a
// thread pool and kept decoded in a cache bounded in bytes.
//
// Callers say which records they want now, most wanted first; jobs for records no longer
// wanted are dropped before they start. Workers get copies of what they need and never touch
// a record: results come back to the owner's thread and are written there, and only if the
// record is still the one the job was for (a freed record's slot may hold a new one by then).
// Nothing waits: a record asked for twice joins the job already running.

#include "library/KxWallpaperList.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <deque>

// The freedesktop.org thumbnail of a file when a valid one exists (URI and modification time
// match); never for animations or videos, whose first frame is not what we show. Null otherwise.
QImage FreedesktopThumbnail(const QString& file, int width);

class TThumbnailService : public QObject {
  Q_OBJECT
public:
  explicit TThumbnailService(TWallpaperList& list, QObject* parent = nullptr);
  ~TThumbnailService() override;

  // Pictures are delivered fitted into this size (a cell less its margins).
  void SetFitSize(QSize size);
  QSize FitSize() const { return FFit; }
  void SetCacheLimit(qint64 bytes) { FCache.setMaxCost(bytes); }
  qint64 CacheBytes() const { return FCache.totalCost(); }

  // The decoded thumbnail when cached (null otherwise; asking does not queue a job).
  const QImage* Cached(PWallpaper w) const { return FCache.object(w); }
  // The record's picture changed (a download arrived): what is cached or queued for it goes.
  void Invalidate(PWallpaper w) { Forget(w); }
  // The records to make thumbnails for, most wanted first; the previous wish is replaced.
  void Want(const std::vector<PWallpaper>& ordered);

  // For tests: hold the workers, and look at what waits.
  void HoldWorkersForTest(bool hold);
  std::vector<PWallpaper> QueuedForTest() const;
  void WaitForDoneForTest() { FPool.waitForDone(); }

signals:
  void Ready(PWallpaper w);

private:
  struct TJob {
    PWallpaper Key = nullptr;
    quint64 Serial = 0;
    QString File;
    QString ThumbPath;  // our cache file
    bool Online = false;
    int Width = 0;
    QSize Fit;
  };
  struct TResult {
    QImage Image;
    int ResX = 0, ResY = 0, Frames = -1;
    bool Decoded = false;  // made from the picture itself (its size and frames are known)
    bool Failed = false;
    QString StandIn;  // the system folder's picture to show instead
  };
  static TResult Run(const TJob& job);
  void StartWorkers();
  void Deliver(const TJob& job, const TResult& result);
  void Forget(PWallpaper w);

  TWallpaperList& FList;
  QThreadPool FPool;
  QSize FFit{182, 118};
  QCache<PWallpaper, QImage> FCache{64 << 20};
  QHash<PWallpaper, quint64> FSerials;  // the record each slot holds now
  quint64 FNextSerial = 1;
  QHash<QString, QImage> FStandIns;

  mutable QMutex FMutex;  // guards the queue, the hold and the worker count
  std::deque<TJob> FQueue;
  QHash<PWallpaper, quint64> FRunning;  // jobs taken by a worker, by the serial they are for
  bool FHeld = false;
  int FWorkers = 0;
};
