#pragma once
// One playlist entry: a local file, an online image or a webcam image, with what we learned
// about it, its counters, its thumbnail and its rendering properties.

#include "common/ccFileKinds.h"
#include "common/ccFolderWalk.h"
#include "online/HttpClient.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

class TBaseCachedFileStream;

enum TFileLocation : quint8 { flLocal, flOnline, flDynamic };
enum TResizeOpp : quint8 { rsAutoDetect, rsResizeUp, rsResizeDown, rsForceWidth, rsForceHeight, rsForceWH, rsOrig_, rsCustom };
enum TFillType : quint8 { ftAuto, ftFill, ftFit };
enum TRotateSense : quint8 { roNone, roLeft, roRight, roExif };
enum TImageScale { isTiny, isSmall, isLarge };

struct RTileType {
  bool Horizon = true;
  bool Vertical = false;
  bool OneRow = true;
  bool operator==(const RTileType&) const = default;
};

struct RGraphProp {
  qint32 ZoomCustom = 50;
  TResizeOpp ZoomType = rsAutoDetect;
  TFillType FillType = ftAuto;
  qint32 ZoomMaxValue = 30;
  bool ZoomMaxEnlarge = true;
  bool Flip = false;
  bool Mirror = false;
  TRotateSense Rotate = roExif;
  bool TileAuto = true;
  RTileType TileType;
  qint32 TileThreshold = 40;
  qint8 Darkness = 0;
  qint16 Brightness = 0;
  qint16 Contrast = 0;
  qint16 Saturation = 255;
  bool Smooth = false;

  void Reset() { *this = RGraphProp(); }
  TImageScale GetImageScale(QSize image, QSize desktop) const;
  bool operator==(const RGraphProp&) const = default;
};

// Values the records share: where thumbnails and downloads go, how wide thumbnails are, and
// the clock (tests pin it).
struct TLibraryEnv {
  QString ThumbFolder;     // empty: cache folder + "Thumbs/"
  QString DownloadFolder;  // empty: data folder + "Downloaded wallpapers/"
  int ThumbWidth = 192;
  std::function<QDateTime()> Now;
  std::function<quint32(quint32)> Random;  // uniform in [0, n)
  TWebLimits DownloadLimits;
  TFolderWalkLimits FolderScanLimits;
  QString Thumbs() const;
  QString Downloads() const;
  QDateTime CurrentTime() const { return Now ? Now() : QDateTime::currentDateTime(); }
  quint32 RandomBelow(quint32 n) const;
};
TLibraryEnv& LibraryEnv();

// Control characters and  " * / < > ? |  are invalid (colon and backslash are allowed).
bool HasInvalidPathChars(const QString& text);
// A plain file name directly inside the downloads folder (the only place a downloaded copy
// may live).
bool IsInDownloadsFolder(const QString& file);
// host + "_" + name + "_" + 6 random characters + extension, with invalid characters as "_";
// at most kMaxDownloadName bytes, the host and name cut at a whole character.
inline constexpr int kMaxDownloadName = 200;
QString DownloadNameOf(const QString& address);

struct RWallpaper {
  QString FURL;
  bool FailedThumbnail = false;
  bool FailedDownload = false;
  double DownloadTime = 0;
  quint16 Category = 0;
  qint64 FileSize = 0;
  qint32 Played = 0;
  quint8 Rating = 1;
  qint32 FrameCount = -1;
  bool ToBeDeleted = false;
  RGraphProp GraphProp;
  bool InheritProp = true;
  bool IsDefault = false;
  QByteArray ThumbID;
  TFileLocation Location = flLocal;
  QString LocalFile;
  qint32 ResolutionX = 0;
  qint32 ResolutionY = 0;
  bool IsInvalid = false;

  void Reset();
  QString URL() const;
  void SetURL(const QString& url);
  bool IsOnline() const { return Location == flOnline || Location == flDynamic; }
  QString ItemName() const { return ItemNameRef(); }
  const QString& ItemNameRef() const { return IsOnline() ? FURL : LocalFile; }
  QString ItemNameShort() const;
  QString LocationText() const;
  QString ResolutionAsText() const;
  void IncPlayed();
  void acquireImageResolution();
  void acquireFileSize();
  bool CanRetryFailedDown() const;
  bool WebcamIsObsolete() const;
  // False with the reason in *why.
  bool DownloadFile(QString* why = nullptr);
  // The two halves of a download done elsewhere (FetchDownload on a worker): where it goes,
  // and taking the outcome in on the record's thread.
  QString DownloadTarget() const;
  void AdoptDownload(const QString& target, bool success, qint64 size);
  bool IsAnimated();
  bool IsDark() const;
  QString GetProperties();
  QString AsText();

  void GenerateThumbID();
  QString ThumbName();
  QString ThumbFullPath();
  bool ThumbExists();
  void DeleteThumb();
  bool GenerateThumbnail();
  // The system folder's picture shown instead of a thumbnail for a missing local file, a
  // broken picture, a failed or a pending download (empty name / null when none applies).
  QString StandInName() const;
  QImage StandInThumb() const;
  QImage GetThumb();
  static QImage LoadPreviewImg(const QString& fileName);

  // Records come from a pool of large blocks: playlists hold up to hundreds of thousands
  // of them, and one allocation per record made big folders slow and the heap ragged.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;

  // Byte layout of a record in a playlist file.
  void SaveToStream(TBaseCachedFileStream& stream) const;
  void LoadFromStream(TBaseCachedFileStream& stream);
  void LoadFromStream1113(TBaseCachedFileStream& stream);
};

using PWallpaper = RWallpaper*;

PWallpaper MakeWallpaper(const QString& itemAddress, bool isDynamic);

// Downloads `url` to `target` (a name of ours in the downloads folder), replacing it only with
// a whole picture; safe on any thread. *size is the bytes that arrived; a failure says why in
// *why.
bool FetchDownload(const QString& url, const QString& target, qint64* size, QString* why = nullptr);

// A black placeholder `width` wide and 0.6 × width high showing the text.
QImage TextPlaceholder(int width, const QString& text);
