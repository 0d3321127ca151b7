/*
 * Makes thumbnails in the background and keeps them decoded for the screen. Want replaces the
 * queue with jobs that hold copies of the record fields they need, and pool workers take them from
 * the front and call Run, which touches no record. Each result is posted back to the service's own
 * thread, where Deliver writes it to the record, caches the picture and emits Ready. A serial
 * number ties a job to the record it was made for; Forget drops the serial when a record is
 * released, so that a late result is ignored.
 */
#include "library/KxThumbnails.h"

#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccText.h"
#include "library/KxImageServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QStandardPaths>

QImage FreedesktopThumbnail(const QString& file, int width) {
  if (IsGif(file) || IsVideo(file)) return {};
  const TFileFacts info = FileFacts(file);
  if (!info.IsFile) return {};
  // The cache file is named by the MD5 of the URI, so the path must be spelled one way:
  // /a/../b.jpg and /b.jpg would give different hashes.
  const QString uri = GLibFileUri(QDir::isAbsolutePath(file) ? QDir::cleanPath(file) : QFileInfo(file).absoluteFilePath());
  const QString name = QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex());
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  QImageReader reader(cache + (width > 256 ? QStringLiteral("/thumbnails/x-large/") : QStringLiteral("/thumbnails/large/")) +
                      name + QStringLiteral(".png"));
  reader.setFormat("png");
  // The reader's own text lookup splits keys at ':'; the decoded image keeps them whole.
  const QSize size = reader.size();
  // The size from the header is checked before decoding, so an oversized file in the shared cache
  // is not loaded.
  if (!reader.canRead() || size.width() <= 0 || size.height() <= 0 || size.width() > 1024 || size.height() > 1024) return {};
  const QImage image = reader.read();
  if (image.isNull() || image.text(QStringLiteral("Thumb::URI")) != uri) return {};
  // A thumbnail older (or newer) than the file shows a picture that is no longer there.
  bool ok = false;
  // The stored time may carry a fraction: "1700000000.25" is cut to 1700000000 and compared in
  // whole seconds.
  const qint64 mtime = image.text(QStringLiteral("Thumb::MTime")).section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
  if (!ok || mtime != info.Modified.toSecsSinceEpoch()) return {};
  return image;
}

TThumbnailService::TThumbnailService(TWallpaperList& list, QObject* parent) : QObject(parent), FList(list) {
  FList.WatchReleases(this, [this](PWallpaper w) { Forget(w); });
}

// The order matters. Emptying the queue lets each worker stop after its current job, and the wait
// happens without the lock because workers need it to finish. Only then is the list told to stop
// reporting releases.
TThumbnailService::~TThumbnailService() {
  {
    QMutexLocker lock(&FMutex);
    FQueue.clear();
  }
  FPool.waitForDone();
  FList.UnwatchReleases(this);
}

void TThumbnailService::SetFitSize(QSize size) {
  // Cached pictures were scaled for the old size and are dropped; setting the same size again
  // keeps them.
  if (size == FFit) return;
  FFit = size;
  FCache.clear();
}

// FRunning is left alone: a job under way cannot be stopped, but without its serial Deliver throws
// the result away.
void TThumbnailService::Forget(PWallpaper w) {
  QMutexLocker lock(&FMutex);
  if (!w) {  // the list itself goes
    FQueue.clear();
    FCache.clear();
    FSerials.clear();
    return;
  }
  FCache.remove(w);
  FSerials.remove(w);
  std::erase_if(FQueue, [w](const TJob& j) { return j.Key == w; });
}

void TThumbnailService::Want(const std::vector<PWallpaper>& ordered) {
  std::vector<PWallpaper> standIns;
  {
    QMutexLocker lock(&FMutex);
    FQueue.clear();  // what is no longer wanted is dropped before it starts
    for (PWallpaper w : ordered) {
      if (FCache.contains(w)) continue;
      // A new entry starts as 0, and serials count from 1, so 0 stands for "none given yet".
      // FRunning.value also returns 0 for a record with no job.
      quint64& serial = FSerials[w];
      if (!serial) serial = FNextSerial++;
      if (FRunning.value(w) == serial) continue;  // joins the job already running
      if (w->IsInvalid || w->FailedThumbnail || (w->IsOnline() && w->FailedDownload)) {
        standIns.push_back(w);
        continue;
      }
      // The job is filled in here because ThumbFullPath may give the record its ThumbID, a write
      // that workers must not make.
      FQueue.push_back({w, serial, w->LocalFile, w->ThumbFullPath(), w->IsOnline(), LibraryEnv().ThumbWidth, FFit});
    }
  }
  // Done after the lock is released: Deliver takes the same mutex, which is not recursive, and
  // would block forever.
  for (PWallpaper w : standIns) Deliver({w, FSerials.value(w), {}, {}, w->IsOnline(), 0, FFit}, {});
  StartWorkers();
}

void TThumbnailService::StartWorkers() {
  QMutexLocker lock(&FMutex);
  // With a pool of 8 threads and 3 waiting jobs, no more than 3 workers exist. The count goes up
  // before the start, so a second call does not start too many.
  while (!FHeld && FWorkers < FPool.maxThreadCount() && FWorkers < int(FQueue.size())) {
    ++FWorkers;
    FPool.start([this] {
      for (;;) {
        TJob job;
        {
          QMutexLocker lock(&FMutex);
          // The worker signs off under the same lock that showed it an empty queue. StartWorkers
          // therefore never counts on a worker that has already decided to leave.
          if (FHeld || FQueue.empty()) {
            --FWorkers;
            return;
          }
          job = std::move(FQueue.front());
          FQueue.pop_front();
          FRunning.insert(job.Key, job.Serial);
        }
        TResult result = Run(job);
        QMetaObject::invokeMethod(this, [this, job, result] { Deliver(job, result); }, Qt::QueuedConnection);
      }
    });
  }
}

TThumbnailService::TResult TThumbnailService::Run(const TJob& job) {
  TResult r;
  try {
    if (!IsExistingFile(job.File)) {
      r.StandIn = job.Online ? QStringLiteral("PrevLogo_OnlineImg.png") : QStringLiteral("PrevLogo_NotFound.jpg");
      return r;
    }
    if (IsWB1(job.File)) {
      r.Image = TextPlaceholder(job.Width, QStringLiteral("WB1 only partially supported!"));
    } else if (QFileInfo(job.ThumbPath).isFile()) {
      r.Image = QImage(job.ThumbPath);
    }
    if (r.Image.isNull()) {
      r.Image = FreedesktopThumbnail(job.File, job.Width);
      if (!r.Image.isNull() && r.Image.width() != job.Width)
        r.Image = r.Image.scaledToWidth(job.Width, Qt::SmoothTransformation);
      if (r.Image.isNull()) {
        r.Image = ImageServices().LoadThumbnail(job.File, job.Width, r.ResX, r.ResY, r.Frames);
        // Only a real decode fills in size and frame count; for a thumbnail from a cache Deliver
        // leaves the record's values as they are.
        r.Decoded = !r.Image.isNull();
      }
      if (r.Image.isNull()) {
        r.Failed = true;
        return r;
      }
      ImageServices().SaveJpeg(r.Image, job.ThumbPath);  // next time from our cache
    }
  } catch (const EKorvexError&) {
    // An error after the picture was made, for example while saving it, does not spoil the result.
    if (r.Image.isNull()) r.Failed = true;
  }
  if (!r.Image.isNull()) {
    // Shrinks only, keeping the proportions: 182 by 137 in a fit of 182 by 118 becomes 156 by 118.
    if (r.Image.width() > job.Fit.width() || r.Image.height() > job.Fit.height())
      r.Image = r.Image.scaled(job.Fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    r.Image = r.Image.convertToFormat(QImage::Format_RGB32);
  }
  return r;
}

void TThumbnailService::Deliver(const TJob& job, const TResult& result) {
  {
    QMutexLocker lock(&FMutex);
    // A newer job may have taken over this entry, so it is removed only if the serial is still
    // ours.
    if (FRunning.value(job.Key) == job.Serial) FRunning.remove(job.Key);
  }
  // The record may have been freed, and its slot taken by another, while the job ran.
  if (FSerials.value(job.Key) != job.Serial || !job.Serial) return;
  PWallpaper w = job.Key;
  if (result.Decoded) {
    w->ResolutionX = result.ResX;
    w->ResolutionY = result.ResY;
    w->FrameCount = result.Frames;
  }
  if (result.Failed) w->FailedThumbnail = true;
  QImage image = result.Image;
  if (image.isNull()) {
    const QString name = result.StandIn.isEmpty() ? w->StandInName() : result.StandIn;
    if (name.isEmpty()) return;
    auto it = FStandIns.find(name);
    if (it == FStandIns.end()) {
      QImage standIn = RWallpaper::LoadPreviewImg(SystemFolder() + name);
      standIn = standIn.scaled(FFit, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
      it = FStandIns.insert(name, standIn);
    }
    image = *it;
  }
  // The cache owns the copy and is charged its size in bytes. It may evict pictures to stay within
  // its limit, so a receiver of Ready must still be prepared for Cached to return null.
  FCache.insert(w, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
  emit Ready(w);
}

// The lock is released before StartWorkers, which takes it again.
void TThumbnailService::HoldWorkersForTest(bool hold) {
  {
    QMutexLocker lock(&FMutex);
    FHeld = hold;
  }
  if (!hold) StartWorkers();
}

std::vector<PWallpaper> TThumbnailService::QueuedForTest() const {
  QMutexLocker lock(&FMutex);
  std::vector<PWallpaper> out;
  for (const TJob& j : FQueue) out.push_back(j.Key);
  return out;
}
