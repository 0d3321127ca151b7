#include "app/core/acOnlineImages.h"

#include "app/core/acPlaylistHolder.h"
#include "library/KxWallpaper.h"

TOnlineImagesHost OnlineImagesHostFor(TPlaylistHolder& playlist, std::function<void()> changed) {
  TOnlineImagesHost h;
  h.AppendLinks = [&playlist, changed = std::move(changed)](const QStringList& urls, bool dynamic) {
    QStringList names = urls;
    playlist.List.AppendFiles(names, dynamic);
    if (!playlist.List.IsEmpty()) playlist.Playlist.SetCursorPosition(playlist.List.Count() - 1);
    if (changed) changed();
  };
  // As an item of the playlist is downloaded: a page where a picture was expected fails.
  h.Download = [downloads = LibraryEnv().Downloads()](const QString& url) {
    qint64 size = 0;
    return FetchDownload(url, downloads + DownloadNameOf(url), &size);
  };
  return h;
}
