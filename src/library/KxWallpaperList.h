#pragma once
// The ordered list of wallpaper records behind a playlist: it admits new files through a
// chain of filters, removes and reorders items, and chooses what comes next.

#include "library/KxWallpaper.h"

#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <memory>
#include <vector>

// What the admission chain let in and turned away, and why; summed over every add until reset.
struct TAdmissionTally {
  int Added = 0;
  int Unsupported = 0, Ignored = 0, Missing = 0, Small = 0, Big = 0, Duplicate = 0, Invalid = 0;
  int Skipped() const { return Unsupported + Ignored + Missing + Small + Big + Duplicate + Invalid; }
};

class TWallpaperList {
public:
  TWallpaperList();
  virtual ~TWallpaperList();
  TWallpaperList(const TWallpaperList&) = delete;
  TWallpaperList& operator=(const TWallpaperList&) = delete;

  PWallpaper DefaultWallpaper() const { return FDefault.get(); }
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  // The raw record, no downloads or thumbnails.
  PWallpaper Items(int index) const { return FItems.at(size_t(index)).get(); }

  bool Shuffle = false;
  bool AcquireImageRes = true;
  bool AcquireFileSize = true;
  bool RejectInvalidFiles = false;
  bool DeleteInvalidFiles = false;
  bool PlayJustOnce = false;
  qint32 FMinPlayed = 0;
  QTime SunriseTime{7, 0};
  QTime SunsetTime{20, 0};
  bool ToRecycle = true;
  bool DeleteConfirmation = false;
  quint32 FileThreshSmall = 15360;
  quint32 FileThreshBig = 51200000;
  const QStringList* IgnoreList = nullptr;  // borrowed
  bool IgnoreFolders = false;
  bool IgnoreFiles = false;
  bool IgnoreMinute = true;

  std::function<void()> OnChanged;
  std::function<void(const QString& thumbFile)> OnDeletingItem;
  std::function<void(PWallpaper)> OnBeforeDownload;
  std::function<void(PWallpaper)> OnAfterDownload;
  std::function<void()> OnLoaded;

  // The list alone frees its records. Whoever keeps a borrowed one (the monitors, the
  // history, the preview) registers here and hears of each record just before it is freed,
  // and of nullptr when the list itself goes away.
  using TReleaseWatcher = std::function<void(PWallpaper)>;
  void WatchReleases(const void* holder, TReleaseWatcher watcher);
  void UnwatchReleases(const void* holder);

  void Clear();
  void ClearOnlyList();
  // An online item is fetched first; a missing thumbnail is made unless `thumbnail` is false.
  PWallpaper GetWallpaper(int index, bool thumbnail = true);
  PWallpaper CurrentWallpaperGet(int index);
  int RandomPos() const;
  int NextPos(int index);
  int NextPosTry(int index, bool download);
  PWallpaper NextWallpaperTry(int index, bool download);
  // The next item after `index` that suits the time of day (light by day, dark by night), or
  // none, with a warning in the log. A shuffled list draws Count times, then looks through the
  // list once in order, so a lone suitable item is always found.
  PWallpaper DayNightWallpaper(int index, bool night);
  // The first item whose name ends in a time in `now`'s hour (and minute, unless IgnoreMinute),
  // and its position; none when no name matches. An online item is judged by its address and
  // downloaded only when it matches.
  PWallpaper NextTimedWallpaper(QTime now, int& newCursorPos);
  int FindItem(const QString& partialLocalFilename) const;
  int FindFile(const QString& fileName) const;
  int FindItemExact(const QString& itemAddress) const;
  int FindWallpaper(PWallpaper wallpaper) const;
  void AppendFile(const QString& newFile);
  int AppendFiles(QStringList& newFiles, bool isDynamic);
  // Every add counts here; whoever tells the user resets it first.
  TAdmissionTally Tally;
  // "4 pictures were skipped: smaller than 15 KB (Settings > Playlist)", from the tally's
  // reasons; empty when nothing was skipped.
  QString SkippedText() const;
  // Empty, or why only part of the folder was read (also logged).
  QString AppendFolder(const QString& folder, bool appendSubfolders);
  void DeleteItem(int index);
  void DeleteItem(PWallpaper wallpaper, bool physically);
  void DeleteRange(const QRect& selection, int colCount, bool physically);
  void DeleteByFileName(const QString& fileName);
  // Every local item named in `files` or lying under one of `folders` (each ending in "/"),
  // in one pass; the count removed.
  int DeleteByFileNames(const QSet<QString>& files, const QStringList& folders = {});
  // "All supported types (*.jpg …)" for file dialogs.
  static QString SupportedFilesFilter();
  // The picture and video files of a folder (and its subfolders), sorted by name. A scan that
  // reached LibraryEnv().FolderScanLimits keeps what it found, logs it and says it in *cut.
  static QStringList FolderFiles(const QString& folder, bool subfolders, QString* cut = nullptr);
  void DeleteDuplicates();
  void DeleteDeadFiles();
  void ResetPlayed();
  void RemovePlayed();
  void SwapRows(int r1, int r2);
  void SortByFilename();
  void SortByPath();
  void SortByRating();
  void SortByWidth();
  void SortByHeight();
  void SortBySize();
  int ReverseOrder(int index);
  int Randomize(int index);
  bool DownloadWall(PWallpaper wallpaper);
  // The address of the last download that failed, and why; for messages.
  QString LastFailedDownload;
  int DownloadAll(const std::function<void(const QString&)>& progress = nullptr);
  int OnlineWallpaperCount() const;
  void ResetDownloadInfo();
  void CountChanged();
  void AppendTest(int howMany);

protected:
  // Takes ownership.
  void Append(PWallpaper wallpaper);
  void ResetDefault();

private:
  // A record leaves the list: its thumbnail file goes, the deletion event is raised.
  void AnnounceRemoval(PWallpaper w);
  // Frees items [first, last) after telling the watchers.
  void ReleaseItems(size_t first, size_t last);
  void RemoveUnsupported(QStringList& names) const;
  void RemoveIgnored(QStringList& names) const;
  void RemoveBySize(QStringList& names, TAdmissionTally& tally) const;
  void RemoveDuplicates(QStringList& names) const;
  void RemoveInvalid(QStringList& names) const;
  bool DeleteFilesFromDisk(const QStringList& files);
  void AcquireAllResolutions();
  template <typename Key>
  void SortBy(Key key);
  void SortByName(QString (RWallpaper::*name)() const);

  std::unique_ptr<RWallpaper> FDefault;
  std::vector<std::unique_ptr<RWallpaper>> FItems;
  std::vector<std::pair<const void*, TReleaseWatcher>> FWatchers;
};
