/*
 * Takes a drag and drop from raw mime data to a changed playlist in three steps. DropDataFrom
 * collects files, a web address, a title and a picture; PlanDrop picks one action from them
 * without changing the playlist; RunDrop carries the action out and reports changes, warnings and
 * errors. Opening a playlist, fetching a page's image and picking from a gallery are left to the
 * caller. For a page image, FetchPageImageLater does the slow part on a thread, and
 * AppendDownloaded can then add the file.
 */
#include "app/core/acDrops.h"

#include "app/core/acPlaylistHolder.h"
#include "common/ccAtomicFile.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "online/Links.h"
#include "online/PageImage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>

#include <memory>

namespace {
// text/x-moz-url: UTF-16 "address\ntitle".
std::pair<QUrl, QString> MozUrl(const QByteArray& data) {
  // The size is in bytes and the text in two-byte units, hence the halving; an odd last byte is
  // ignored.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
  const QStringList lines = text.split(QLatin1Char('\n'));
  // value() gives an empty string for a line that is not there, so data without a title is fine.
  // Trimming also takes off a carriage return.
  return {QUrl(lines.value(0).trimmed()), lines.value(1).trimmed()};
}

}  // namespace

TDropData DropDataFrom(const QMimeData& mime) {
  TDropData d;
  // Local files are all collected, but only the first http or https address is kept; other schemes
  // are passed over.
  for (const QUrl& url : mime.urls()) {
    if (url.isLocalFile()) d.Files << LocalFileFromUrl(url);
    else if (d.Address.isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
      d.Address = url;
  }
  if (mime.hasFormat(QStringLiteral("text/x-moz-url"))) {
    const auto [url, title] = MozUrl(mime.data(QStringLiteral("text/x-moz-url")));
    if (d.Address.isEmpty() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) d.Address = url;
    // The title is taken even when the address came from the list of URLs above.
    d.Title = title;
  }
  if (mime.hasImage()) d.Picture = qvariant_cast<QImage>(mime.imageData());
  return d;
}

// A web address decides the branch: without one the files count, with one the picture or the link
// does. A drop with neither address nor files keeps the plan's default action.
TDropPlan PlanDrop(const TDropData& drop) {
  TDropPlan plan;
  if (drop.Address.isEmpty()) {
    if (drop.Files.isEmpty()) return plan;
    // Only the first file is tested. A playlist file further back in the drop is treated like the
    // other files and goes to the append action.
    if (IsPlaylistFile(drop.Files.first())) {
      plan.Action = daLoadPlaylist;
      plan.Playlist = drop.Files.first();
      if (drop.Files.size() > 1)
        plan.Warning = QStringLiteral("Invalid drag and drop operation. CRLF You have tried to drag & drop a playlist file "
                                      "together with other files.\r\n\r\n") +
                       plan.Playlist;
      return plan;
    }
    plan.Action = daAppendFiles;
    for (const QString& f : drop.Files) (QFileInfo(f).isDir() ? plan.Folders : plan.Files) << f;
    return plan;
  }
  // A picture carried by the drop wins over its address, since it can be saved without fetching
  // anything.
  if (!drop.Picture.isNull() && drop.Picture.width() >= 1) {
    plan.Action = daSavePicture;
    plan.Files = drop.Files;
    return plan;
  }
  switch (DroppedLinkAction(drop.Address)) {
    case dlAppendAddress: plan.Action = daAppendAddress; break;
    case dlPickFromGallery: plan.Action = daPickFromGallery; break;
    case dlPageImage: plan.Action = daPageImage; break;
    case dlRefused: break;
  }
  return plan;
}

// Each call does at most one action. Changed is set only where the list was handed something to
// add, and a failed save leaves it false with the reason in Error.
TDropResult RunDrop(const TDropPlan& plan, const TDropData& drop, TPlaylistHolder& playlist, const QString& folder) {
  TDropResult r;
  TWallpaperList& list = playlist.List;
  switch (plan.Action) {
    case daUnsupported:
      r.Warning = QStringLiteral("Unsupported drag! Please report this.");
      break;
    case daLoadPlaylist:
      // Opened by the playlist window only, which saves the open playlist first.
      r.Error = QStringLiteral("A dropped playlist is opened by the playlist window: ") + plan.Playlist;
      break;
    case daAppendFiles: {
      // Each folder with a message overwrites the one before, so with several the last message is
      // reported. The folders go in before the single files, which makes the last file the one
      // under the cursor.
      for (const QString& f : plan.Folders)
        if (const QString cut = list.AppendFolder(f, true); !cut.isEmpty()) r.Warning = cut;
      QStringList files = plan.Files;
      if (!files.isEmpty()) list.AppendFiles(files, false);
      if (!list.IsEmpty()) playlist.Playlist.SetCursorPosition(list.Count() - 1);
      r.Changed = true;
      break;
    }
    case daSavePicture: {
      // The name comes from the first dropped file without its last extension, so "sea.view.png"
      // gives "sea.view"; a drop without files gets a random stem.
      const QString stem = drop.Files.isEmpty() ? RandomStem() : QFileInfo(drop.Files.first()).completeBaseName();
      if (!QDir().mkpath(folder)) {
        r.Error = QStringLiteral("Cannot create ") + folder;
        break;
      }
      const QString file = DraggedImageName(folder, drop.Address.host(), stem);
      // Whole or not at all: a full disk leaves no broken picture under the name.
      TAtomicFile out(file);
      // The order matters: each step runs only if the one before worked, so Commit is not reached
      // after a failed save. 70 is the JPEG quality on Qt's scale of 0 to 100.
      if (!out.Open() || !drop.Picture.save(&out, "JPEG", 70) || !out.Commit()) {
        r.Error = QStringLiteral("Cannot save ") + file;
        break;
      }
      AppendDownloaded(playlist, file);
      r.Changed = true;
      break;
    }
    case daAppendAddress: {
      QStringList one{drop.Address.toString()};
      list.AppendFiles(one, false);
      if (!list.IsEmpty()) playlist.Playlist.SetCursorPosition(list.Count() - 1);
      r.Changed = true;
      break;
    }
    case daPageImage:
    case daPickFromGallery:
      break;  // the caller fetches the page off the UI thread, or opens the picker
  }
  return r;
}

// Returns at once. done is called in the context object's thread after the worker has finished,
// and is not called at all if the context is destroyed first. An empty file with a reason in why
// is to be expected when the fetch fails.
void FetchPageImageLater(QObject* context, const QUrl& page, const QString& folder,
                         std::function<void(const QString& file, const QString& why)> done) {
  // Shared by the worker and the finished handler, so it lives as long as either needs it. The
  // worker writes and the handler reads only after the thread's end, so no lock is needed.
  auto result = std::make_shared<std::pair<QString, QString>>();
  QThread* worker = QThread::create([result, page, folder] { result->first = FetchPageImage(page, folder, &result->second); });
  QObject::connect(worker, &QThread::finished, context, [result, done = std::move(done)] { done(result->first, result->second); });
  // Connected apart from the handler above, so the thread object is still deleted when the context
  // is gone.
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void AppendDownloaded(TPlaylistHolder& playlist, const QString& file) {
  QStringList one{file};
  playlist.List.AppendFiles(one, false);
  // Looked up by name instead of taking the last entry, because the list may have refused the file
  // or already had it elsewhere. If it is not found, the cursor stays where it was.
  const int index = playlist.List.FindFile(file);
  if (index >= 0) playlist.Playlist.SetCursorPosition(index);
}
