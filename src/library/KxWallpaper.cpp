/*
 * Builds wallpaper records, downloads their pictures, makes their thumbnails and moves them to and
 * from the playlist stream. MakeWallpaper gives an online record a generated path in the downloads
 * folder; DownloadFile then fetches through FetchDownload, which touches no record, and
 * AdoptDownload writes the outcome into the fields. GenerateThumbnail refuses a record for which
 * StandInName has a substitute, and otherwise fills in the resolution and the frame count that
 * IsAnimated relies on. Folders, clock and random source come from the one LibraryEnv object. The
 * save and load methods must keep the same field order and widths, as the stream carries no field
 * names.
 */
#include "library/KxWallpaper.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccCachedStream.h"
#include "common/ccCursor.h"
#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "library/KxImageServices.h"
#include "online/HttpClient.h"

#include <QSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>
#include <limits>
#include <memory>
#include <vector>

namespace {
const QString kReport = QStringLiteral("\nPlease report the steps that led to this error.");

// Whole minutes / seconds between a stored day count and now.
// A stored time that is no date counts as long ago.
qint64 SecondsSince(double days) {
  const QDateTime then = DaysToDateTime(days);
  // The fallback is 2147483647 seconds, so both age tests, in CanRetryFailedDown and
  // WebcamIsObsolete, take such a record as old enough. A stored time in the future gives a
  // negative count and fails both.
  return then.isValid() ? then.secsTo(LibraryEnv().CurrentTime()) : std::numeric_limits<qint32>::max();
}
}  // namespace

namespace {
// A free list threaded through released records, refilled a block of 512 at a time.
struct TRecordPool {
  // Held while Free or Blocks is read or changed, so records may be created and deleted on
  // different threads.
  QMutex Lock;
  // The first unused slot, or null when none is left. Each unused slot keeps the address of the
  // next one in its own first bytes, so the list needs no memory besides the slots.
  void* Free = nullptr;
  // Owns the memory. No block is ever given back: a deleted record's slot waits here for a later
  // record.
  std::vector<std::unique_ptr<char[]>> Blocks;
  static constexpr size_t PerBlock = 512;
  // The record size rounded up to the strictest standard alignment, so that every slot in a block
  // is aligned. With a record of 200 bytes and an alignment of 16, (200 + 15) / 16 * 16 gives 208.
  static constexpr size_t Slot = (sizeof(RWallpaper) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                 alignof(std::max_align_t);
};

TRecordPool& Pool() {
  static TRecordPool* pool = new TRecordPool;  // outlives every record, even static ones
  return *pool;
}
}  // namespace

void* RWallpaper::operator new(size_t size) {
#ifdef KORVEX_NO_RECORD_POOL
  return ::operator new(size);
#endif
  if (size != sizeof(RWallpaper)) return ::operator new(size);
  TRecordPool& pool = Pool();
  QMutexLocker lock(&pool.Lock);
  if (!pool.Free) {
    auto* block = new char[TRecordPool::Slot * TRecordPool::PerBlock];
    pool.Blocks.emplace_back(block);
    // Each slot is pushed in front of the one before it, so a new block is handed out from its
    // last slot, number 511, down to its first.
    for (size_t i = 0; i < TRecordPool::PerBlock; ++i) {
      void* slot = block + i * TRecordPool::Slot;
      *static_cast<void**>(slot) = pool.Free;
      pool.Free = slot;
    }
  }
  void* p = pool.Free;
  // The link has to be read before the slot is handed out, because the record built there
  // overwrites it.
  pool.Free = *static_cast<void**>(p);
  return p;
}

void RWallpaper::operator delete(void* p) noexcept {
#ifdef KORVEX_NO_RECORD_POOL
  ::operator delete(p);
  return;
#endif
  if (!p) return;
  TRecordPool& pool = Pool();
  QMutexLocker lock(&pool.Lock);
  *static_cast<void**>(p) = pool.Free;
  // The slot goes to the head of the list, so the next record created gets this same address. A
  // pointer kept after the delete can therefore point at a different record.
  pool.Free = p;
}

TLibraryEnv& LibraryEnv() {
  // Built at the first call, so code that runs during static initialisation can use it too.
  // Callers get the object itself, and a change to it is seen everywhere.
  static TLibraryEnv env;
  return env;
}

quint32 TLibraryEnv::RandomBelow(quint32 n) const {
  // Zero has no number below it and would divide by zero in the remainder.
  if (n == 0) return 0;
  // The remainder keeps a replaced random source in range as well: with n = 10, a returned 37
  // becomes 7.
  return Random ? Random(n) % n : QRandomGenerator::global()->bounded(n);
}

QString TLibraryEnv::Thumbs() const {
  // Either way the result ends in a slash, because ThumbFullPath appends the bare file name to it.
  return ThumbFolder.isEmpty() ? CacheFolder() + QStringLiteral("Thumbs/") : WithTrailingSlash(ThumbFolder);
}

QString TLibraryEnv::Downloads() const {
  return DownloadFolder.isEmpty() ? DataFolder() + QStringLiteral("Downloaded wallpapers/") : WithTrailingSlash(DownloadFolder);
}

// Meant for one file name and not for a path, since a slash counts as invalid. Backslash and colon
// pass here; callers that refuse them test for them separately.
bool HasInvalidPathChars(const QString& text) {
  for (QChar c : text) {
    const ushort u = c.unicode();
    if (u < 32 || u == '"' || u == '*' || u == '/' || u == '<' || u == '>' || u == '?' || u == '|') return true;
  }
  return false;
}

bool IsInDownloadsFolder(const QString& file) {
  // A path that ends in a slash has an empty file name and is turned down just below.
  const QString name = QFileInfo(file).fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || HasInvalidPathChars(name) ||
      name.contains(QLatin1Char('\\')))
    return false;
  // The path is rebuilt from the bare name and compared as cleaned text, so the file need not
  // exist. A file in a subfolder fails: "sub/a.jpg" under the downloads folder is compared with
  // "a.jpg" directly inside it.
  return QDir::cleanPath(file) == QDir::cleanPath(LibraryEnv().Downloads() + name) &&
         QFileInfo(file).isAbsolute();
}

namespace {
// The UTF-8 length of the character starting at `i` (a pair of surrogates is one), and how many
// UTF-16 units it takes.
int Utf8Length(const QString& text, qsizetype i, int* units) {
  // The limits are those of UTF-8: one byte below 0x80, two below 0x800, three for the rest of the
  // 16-bit range and four for a surrogate pair.
  const char16_t c = text.at(i).unicode();
  *units = 1;
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
    *units = 2;
    return 4;
  }
  return 3;  // a lone surrogate is written as U+FFFD
}

// The longest start of `text` that takes at most `bytes` bytes in UTF-8, never half a character.
QString LeftUtf8(const QString& text, qsizetype bytes) {
  // `used` counts bytes and `i` counts UTF-16 units. For "aé" and a limit of 2, "a" takes one
  // byte, "é" would bring the sum to 3, and the result is "a". A limit of zero or less gives an
  // empty text.
  qsizetype used = 0, i = 0;
  while (i < text.size()) {
    int units = 1;
    const int length = Utf8Length(text, i, &units);
    if (used + length > bytes) break;
    used += length;
    i += units;
  }
  return text.left(i);
}
}  // namespace

// Joins host, base name, a random part and the extension. On the host "h", a path ending in
// "Red%20sky.jpg?w=800" gives "h_Red sky_", six random characters and ".jpg". Two calls for one
// address normally give different names, so the result has to be kept and not worked out again.
QString DownloadNameOf(const QString& address) {
  QString clean = address.section(QLatin1Char('?'), 0, 0);
  clean.replace(QStringLiteral("%20"), QStringLiteral(" "));
  const QString last = clean.section(QLatin1Char('/'), -1);
  const int dot = int(last.lastIndexOf(QLatin1Char('.')));
  QString ext = dot >= 0 ? last.mid(dot) : QString();
  QString base = dot >= 0 ? last.left(dot) : last;
  // The 16 bytes include the dot. In "photo.by-some-long-author" the part from the dot takes 20
  // bytes, so the whole text becomes the base and the name gets no extension.
  if (ext.toUtf8().size() > 16) {  // no picture's extension: part of the name
    base = last;
    ext.clear();
  }
  QString host = QUrl::fromUserInput(clean).host();
  // Without a host that can be parsed, the text before the first slash stands in for it.
  if (host.isEmpty()) host = clean.section(QLatin1Char('/'), 0, 0);
  // The system takes names of 255 bytes at most; the unique part and the extension stay whole.
  const QString tail = QLatin1Char('_') + RandomText(6) + ext;
  // Only host and base are shortened. With ".jpg" and six one-byte characters the tail takes 11
  // bytes, and the rest of kMaxDownloadName is left for them.
  QString name = LeftUtf8(host + QLatin1Char('_') + base, kMaxDownloadName - tail.toUtf8().size()) + tail;
  // Every character replaced here takes one byte in UTF-8, as the underscore does, so the length
  // limit still holds afterwards.
  for (QChar& c : name)
    if (HasInvalidPathChars(QString(c)) || c == QLatin1Char(':') || c == QLatin1Char('\\')) c = QLatin1Char('_');
  return name;
}

TImageScale RGraphProp::GetImageScale(QSize image, QSize desktop) const {
  KX_ASSERT(TileThreshold < 100, QStringLiteral("TinyThreshold cannot be 100% !"));
  // Widened to 64 bits before multiplying, so large sizes cannot overflow an int. The check that
  // follows keeps the division from a zero area.
  const qint64 desktopArea = qint64(desktop.width()) * desktop.height();
  KX_ASSERT(desktopArea != 0, QStringLiteral("Percent error. 0 divider."));
  // The image's area as a percentage of the desktop's: 960x540 on 1920x1080 gives 25, which is
  // tiny with a threshold of 30 and small with one of 20.
  const double p = double(qint64(image.width()) * image.height()) * 100.0 / double(desktopArea);
  TImageScale scale = p < TileThreshold ? isTiny : p >= 100 ? isLarge : isSmall;
  // A picture that spans the desktop in one direction is not tiny, however little area it covers:
  // 1920x100 on 1920x1080 has about 9 percent but counts as small.
  if (scale == isTiny && (image.width() >= desktop.width() || image.height() >= desktop.height())) scale = isSmall;
  if (image.height() >= desktop.height()) scale = isSmall;
  return scale;
}

// Only LocalFile survives; the address, the thumbnail ID, the rating and all the other fields
// return to their defaults.
void RWallpaper::Reset() {
  const QString keep = LocalFile;
  *this = RWallpaper();
  LocalFile = keep;
}

QString RWallpaper::URL() const {
  KX_ASSERT(IsOnline(), QStringLiteral("Trying to get the URL for a local wallpaper! ") + LocalFile);
  return FURL;
}

void RWallpaper::SetURL(const QString& url) {
  KX_ASSERT(IsOnline(), QStringLiteral("Trying to set the URL for a local wallpaper! ") + LocalFile);
  FURL = url;
}

// The caller owns the returned record. isDynamic wins over the form of the address, and anything
// that is neither dynamic nor a web address is taken as a local path. Nothing is downloaded here:
// an online record's LocalFile only says where its picture will go.
PWallpaper MakeWallpaper(const QString& itemAddress, bool isDynamic) {
  auto* w = new RWallpaper;
  w->Reset();
  if (isDynamic || IsWebAddress(itemAddress)) {
    w->Location = isDynamic ? flDynamic : flOnline;
    w->FURL = itemAddress;
    w->LocalFile = LibraryEnv().Downloads() + DownloadNameOf(itemAddress);
    // A generated name must be clean; anything else is our fault.
    if (HasInvalidPathChars(QFileInfo(w->LocalFile).fileName())) {
      const QString file = w->LocalFile;
      delete w;
      KX_INTERNAL_ERROR(QStringLiteral("Invalid chars in ") + file + QStringLiteral(".   URL: ") + itemAddress + kReport);
    }
  } else {
    w->Location = flLocal;
    w->LocalFile = itemAddress;
  }
  return w;
}

QString RWallpaper::ItemNameShort() const {
  if (!IsOnline()) {
    KX_ASSERT(!LocalFile.isEmpty(), QStringLiteral("LocalFile is empty!"));
    return QFileInfo(LocalFile).fileName();
  }
  QString name = FURL;
  // Takes what follows the last slash or colon, so "dir/sky.jpg?w=800" ends up as "sky.jpg" once
  // the query is cut. With neither present both searches give -1, and the text is kept from its
  // start.
  const int cut = int(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':'))));
  name = name.mid(cut + 1);
  const int query = int(name.indexOf(QLatin1Char('?')));
  return query >= 0 ? name.left(query) : name;
}

QString RWallpaper::LocationText() const {
  switch (Location) {
    case flOnline: return QStringLiteral("Online file");
    case flDynamic: return QStringLiteral("Online webcam");
    default: return QStringLiteral("Local file");
  }
}

QString RWallpaper::ResolutionAsText() const {
  return QString::number(ResolutionX) + QLatin1Char('x') + QString::number(ResolutionY);
}

void RWallpaper::IncPlayed() {
  // The count stops at 65535 and does not wrap.
  if (Played <= 65534) ++Played;
}

void RWallpaper::acquireImageResolution() {
  // A width of 0 means "not known yet". Videos, missing files and unreadable pictures leave it at
  // 0, so a later call tries again.
  if (ResolutionX != 0 || IsVideo(LocalFile) || !IsExistingFile(LocalFile)) return;
  int w = 0, h = 0;
  if (ImageServices().GetImageResolution(LocalFile, w, h)) {
    ResolutionX = w;
    ResolutionY = h;
  }
}

void RWallpaper::acquireFileSize() {
  // 0 stands for "not known yet", so an empty file is looked up again at each call.
  if (FileSize != 0) return;
  const TFileFacts facts = FileFacts(LocalFile);
  if (facts.IsFile) FileSize = facts.Size;
}

// Whole minutes are compared: 239 seconds count as 3 and are refused, 240 count as 4 and pass. A
// record whose last download did not fail always passes.
bool RWallpaper::CanRetryFailedDown() const { return !FailedDownload || SecondsSince(DownloadTime) / 60 > 3; }

bool RWallpaper::WebcamIsObsolete() const { return Location == flDynamic && SecondsSince(DownloadTime) > 3; }

// Works from its arguments alone and leaves the record to AdoptDownload. `size` must not be null,
// while `why` may be. *size is written only when the transfer itself succeeded, and then even if
// the arrival is refused as a web page.
bool FetchDownload(const QString& url, const QString& target, qint64* size, QString* why) {
  // The download lands under a name of its own; the previous copy (a webcam's last good
  // picture) stays until a whole new one has arrived.
  // Arrivals that a killed download left behind go first; those of live downloads stay.
  // Once per folder and run: a folder of thousands of pictures is not listed again for
  // every download (downloads also run on workers, hence the lock).
  const QString downloads = LibraryEnv().Downloads();
  static QMutex cleanedLock;
  static QSet<QString> cleaned;
  bool first = false;
  {
    // The lock covers only the look-up and the insertion, so other downloads do not wait while the
    // folder is being listed.
    const QMutexLocker locked(&cleanedLock);
    if (!cleaned.contains(downloads)) {
      cleaned.insert(downloads);
      first = true;
    }
  }
  if (first) {
    RemoveStaleTempFiles(downloads, QStringLiteral(".arriving-"));
    RemoveStaleTempFiles(downloads, QStringLiteral("..arriving-"));  // the arrival's own temporary file
  }
  const QString arriving = downloads + QStringLiteral(".arriving-") + TempFileTag();
  QString failure;
  bool success = DownloadToFile(url, QString(), arriving, true, LibraryEnv().DownloadLimits, &failure);
  if (success) {
    QFile file(arriving);
    QByteArray text;
    // Lower-casing makes the tag searches ignore case; only the first 64 KB are searched. Below
    // 500 bytes a file is refused whatever it holds. The html and body tags together count only
    // below 30720 bytes, a doctype or a named meta tag at any size.
    if (file.open(QIODevice::ReadOnly)) text = file.read(64 * 1024).toLower();
    *size = file.size();
    // A web page where an image was expected.
    const bool page = *size < 500 || (*size < 30720 && text.contains("<html") && text.contains("<body")) ||
                      text.contains("<!doctype ") || text.contains("<meta name");
    if (page) failure = QStringLiteral("a web page, not a picture");
    else if (!ReplaceFile(arriving, target)) failure = QStringLiteral("cannot keep it as ") + target + QStringLiteral(": ") + qt_error_string();
    // An empty failure text is the sign of success from here on, so each new way to fail must set
    // one.
    success = failure.isEmpty();
  }
  QFile::remove(arriving);  // only what this call created
  if (why) *why = failure;
  return success;
}

// The name can be freshly generated at each call. DownloadFile therefore asks once and passes the
// same target to both FetchDownload and AdoptDownload.
QString RWallpaper::DownloadTarget() const {
  // Only a name of ours in the downloads folder is ever written or replaced.
  return LocalFile.isEmpty() || !IsInDownloadsFolder(LocalFile) ? LibraryEnv().Downloads() + DownloadNameOf(FURL) : LocalFile;
}

void RWallpaper::AdoptDownload(const QString& target, bool success, qint64 size) {
  LocalFile = target;
  if (success) {
    FileSize = size;
    // The file shows the previous picture and would make GenerateThumbnail return early. ThumbID
    // stays, so the new thumbnail takes the same name.
    DeleteThumb();
    // Zeroed because acquireImageResolution skips a record whose width is already set.
    ResolutionX = ResolutionY = 0;
  } else {
    LogIfReady(lvVerbose, QStringLiteral("Failed to download: ") + FURL);
    // After a failed first download there is no file to point at, and the empty path makes
    // DownloadTarget choose a new name next time. An earlier good copy keeps its path.
    if (!IsExistingFile(LocalFile)) LocalFile.clear();
  }
  FailedDownload = !success;
  // Set after a failure too, since CanRetryFailedDown measures its pause from the last attempt.
  DownloadTime = DateTimeToDays(LibraryEnv().CurrentTime());
}

// Runs the whole download on the calling thread and returns when it is over; the busy cursor
// object lives just as long.
bool RWallpaper::DownloadFile(QString* why) {
  TBusyCursor busy;
  const QString target = DownloadTarget();
  KX_ASSERT(!target.isEmpty(), QStringLiteral("LocalFile is empty!"));
  qint64 size = 0;
  const bool success = FetchDownload(FURL, target, &size, why);
  AdoptDownload(target, success, size);
  return success;
}

// More than a query: when the frame count is unknown it makes the thumbnail, which can take time
// and changes the record.
bool RWallpaper::IsAnimated() {
  if (IsInvalid) return false;
  const QString name = ItemName();
  if (IsGif(name)) {
    if (FrameCount <= 0) {
      if (ThumbExists()) {
        LogIfReady(lvWarnings, QStringLiteral("If the FrameCount is missing but the Thumb is present then something is wrong!"));
        // GenerateThumbnail returns at once when a thumbnail exists and would leave FrameCount
        // unknown, so the old one has to go first.
        DeleteThumb();
      }
      GenerateThumbnail();
    }
    return FrameCount > 1;
  }
  if (IsVideo(name)) {
    if (FrameCount <= 0) {
      KX_ASSERT(!ThumbExists(),
                QStringLiteral("If the FrameCount is missing but the Thumb is present then something is wrong!"));
      GenerateThumbnail();
      // The mark makes later calls return false at the first line and makes StandInName choose the
      // "broken" picture. It is also saved with the playlist.
      if (FrameCount < 2) IsInvalid = true;
    }
    return !IsInvalid && FrameCount > 1;
  }
  return false;
}

// Judged by the name alone, not by the picture. A word counts inside a longer one too, so
// "Midnight.jpg" matches "night".
bool RWallpaper::IsDark() const {
  static const char* const kWords[] = {"afterglow", "afterlight", "bedtime", "black", "brink", "crepuscular",
                                       "dark", "dimness", "dusk", "ebb", "evening", "gloaming", "gloom",
                                       "half-light", "late-afternoon", "night", "obscur", "shadow", "sleep",
                                       "sundown", "sunset", "twilight", "witch"};
  const QString name = ItemNameShort();
  for (const char* w : kWords)
    if (name.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  return false;
}

QString RWallpaper::GetProperties() {
  const QString br = sLineBreak;
  QString t = QStringLiteral("  Location: ") + LocationText() + br;
  t += QStringLiteral("  LocalFile: ") + ShortenText(LocalFile, 50) + br;
  if (!LocalFile.isEmpty() && !FileFacts(LocalFile).Exists) t += QStringLiteral(" File not found!") + br;
  t += QStringLiteral("  File size: ") + FileSizeText(FileSize, 1) + br;
  if (IsOnline()) {
    t += QStringLiteral("  URL: ") + FURL + br;
    t += QStringLiteral("  Webcam: ") + BoolToYesNo(Location == flDynamic) + br;
  }
  if (IsInvalid) return t + QStringLiteral("  Image is invalid!") + br;
  // The ID is tested first because ThumbExists would create one for a record that has none.
  const bool hasThumb = !ThumbID.isEmpty() && ThumbExists();
  t += QStringLiteral("  Has thumbnail: ") + (hasThumb ? QStringLiteral("True") : QStringLiteral("False")) + br;
  if (hasThumb) t += QStringLiteral("  Thumbnail: ") + ShortenText(ThumbFullPath(), 50) + br;
  t += QStringLiteral("  Resolution: ") + ResolutionAsText() + br;
  t += QStringLiteral("  Played: ") + QString::number(Played) + br;
  if (FrameCount > 1 && (IsGif(ItemName()) || IsVideo(ItemName())))
    t += QStringLiteral("  Is animated") + br + QStringLiteral("  FrameCount: ") + QString::number(FrameCount) + br;
  return t;
}

QString RWallpaper::AsText() {
  return GetProperties() + sLineBreak + QStringLiteral(" Downloaded at: ") +
         QLocale().toString(DaysToDateTime(DownloadTime), QLocale::ShortFormat) + sLineBreak +
         QStringLiteral(" Location: ") + LocationText();
}

// The 128 bits are written as 32 upper-case hexadecimal digits without braces or dashes, which
// makes a plain file name.
void RWallpaper::GenerateThumbID() { ThumbID = QUuid::createUuid().toString(QUuid::Id128).toUpper().toLatin1(); }

// Creates the ID on first use, so ThumbFullPath and ThumbExists can change the record as well and
// are not const.
QString RWallpaper::ThumbName() {
  if (ThumbID.isEmpty()) GenerateThumbID();
  return QString::fromLatin1(ThumbID) + QStringLiteral(".jpg");
}

QString RWallpaper::ThumbFullPath() { return LibraryEnv().Thumbs() + ThumbName(); }

bool RWallpaper::ThumbExists() { return QFileInfo(ThumbFullPath()).isFile(); }

void RWallpaper::DeleteThumb() {
  // Without the test, asking for the path would create an ID just to remove a file that was never
  // made.
  if (!ThumbID.isEmpty()) QFile::remove(ThumbFullPath());
}

QImage TextPlaceholder(int width, const QString& text) {
  width = qMax(width, 16);
  // The height is 0.6 of the width: 200 gives a picture of 200x120 with text 14 pixels high. The
  // smallest width, 16, gives 16x9 with the minimum text of 8 pixels.
  QImage image(width, qMax(1, int(width * 0.6)), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(qMax(8, width / 14));
  painter.setFont(font);
  painter.drawText(image.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
  return image;
}

// Gives a picture even when the file is missing or unreadable: its base name drawn as text.
QImage RWallpaper::LoadPreviewImg(const QString& fileName) {
  if (QFileInfo(fileName).isFile()) {
    QImage image(fileName);
    if (!image.isNull()) return image;
  }
  return TextPlaceholder(LibraryEnv().ThumbWidth, QFileInfo(fileName).completeBaseName());
}

namespace {
bool SaveThumb(const QImage& image, const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (ForceDirectories(folder) < 0) {
    ShowErrorBox(QStringLiteral("Cannot create folder: ") + folder);
    return false;
  }
  return ImageServices().SaveJpeg(image, path);
}
}  // namespace

// An empty name means that the record's own thumbnail can be used or made. The order decides
// between several causes: a local file that is gone shows as not found even if it was marked
// broken before, and a failed download shows as failed even when an older copy is still there.
QString RWallpaper::StandInName() const {
  if (!IsOnline() && !IsExistingFile(LocalFile)) return QStringLiteral("PrevLogo_NotFound.jpg");
  if (IsInvalid || FailedThumbnail) return QStringLiteral("PrevLogo_Broken.jpg");
  if (IsOnline() && FailedDownload) return QStringLiteral("PrevLogo_OnlineFail.png");
  if (IsOnline() && !IsExistingFile(LocalFile)) return QStringLiteral("PrevLogo_OnlineImg.png");
  return QString();
}

QImage RWallpaper::StandInThumb() const {
  const QString name = StandInName();
  return name.isEmpty() ? QImage() : LoadPreviewImg(SystemFolder() + name);
}

bool RWallpaper::GenerateThumbnail() {
  const int width = LibraryEnv().ThumbWidth;
  if (IsWB1(LocalFile)) {
    SaveThumb(TextPlaceholder(width, QStringLiteral("WB1 only partially supported!")), ThumbFullPath());
    // The text picture has been saved as the thumbnail, so ThumbExists is true afterwards although
    // the result is false.
    return false;
  }
  // Missing, broken, failed or pending: a shipped picture stands in, never cached.
  if (!StandInName().isEmpty()) return false;
  if (ThumbExists()) return true;  // made meanwhile by a thumbnail worker: joined, not an error
  if (FileSize == 0) acquireFileSize();
  int x = 0, y = 0, frames = 0;
  QImage thumb = ImageServices().LoadThumbnail(LocalFile, width, x, y, frames);
  if (thumb.isNull()) {
    // Marked, so the "broken" stand-in shows from now on; a cached stand-in would outlive
    // the picture that stands in and pass for the real thumbnail.
    FailedThumbnail = true;
    return false;
  }
  ResolutionX = x;
  ResolutionY = y;
  FrameCount = frames;
  SaveThumb(thumb, ThumbFullPath());
  return true;
}

// Call it only when ThumbExists is true. A file that cannot be decoded gives a text picture, so
// the result is not null.
QImage RWallpaper::GetThumb() {
  KX_ASSERT(ThumbExists(), QStringLiteral("Thumbnail for wallpaper should exist: ") + ItemName());
  QImage image(ThumbFullPath());
  if (!image.isNull()) return image;
  LogIfReady(lvWarnings, QStringLiteral("Invalid cached image. Please clear your cache!"));
  return TextPlaceholder(LibraryEnv().ThumbWidth, QStringLiteral("Invalid thumbnail image!"));
}

// ---------------------------------------------------------------- playlist file layout

namespace {
// The order and width of these writes are the file format, and ReadProps must match them one for
// one.
void WriteProps(TBaseCachedFileStream& s, const RGraphProp& g, bool full) {
  s.WriteSmallInt(g.Brightness);
  s.WriteSmallInt(g.Contrast);
  s.WriteSmallInt(g.Saturation);
  s.WriteShortInt(g.Darkness);
  s.WriteBoolean(g.Flip);
  s.WriteBoolean(g.Mirror);
  s.WriteByte(g.Rotate);
  s.WriteBoolean(g.Smooth);
  // This value and the two zeros below only hold their places in the layout. ReadProps reads and
  // drops them; leaving one out would shift every field after it.
  s.WriteBoolean(false);
  s.WriteInteger(0);
  s.WriteBoolean(g.TileAuto);
  s.WriteInteger(0);
  s.WriteBoolean(g.TileType.Horizon);
  s.WriteBoolean(g.TileType.OneRow);
  s.WriteBoolean(g.TileType.Vertical);
  s.WriteInteger(g.TileThreshold);
  s.WriteInteger(g.ZoomMaxValue);
  s.WriteInteger(g.ZoomCustom);
  s.WriteByte(g.ZoomType);
  // The short form ends here. LoadFromStream1113 reads that one, while SaveToStream writes the
  // full form.
  if (!full) return;
  s.WriteByte(g.FillType);
  s.WriteBoolean(g.ZoomMaxEnlarge);
  s.WritePadding(15);
}

// Enumerations from a file are kept inside their range.
template <typename E>
E EnumFrom(quint8 v, E last) {
  // Works for enumerations that count up from 0 without gaps. With a last value of 3, a stored 3
  // is kept and a stored 7 becomes the first value.
  return v <= quint8(last) ? E(v) : E(0);
}

// A number outside its range is moved to the nearest limit, not refused: a stored brightness of
// -500 loads as -128.
void ReadProps(TBaseCachedFileStream& s, RGraphProp& g, bool full) {
  // A stored file is outside input: every number is kept inside the range the properties
  // editor offers, so nothing later can overflow or trip a check on it.
  g.Brightness = qint16(qBound(-128, int(s.ReadSmallInt()), 128));
  g.Contrast = qint16(qBound(-128, int(s.ReadSmallInt()), 128));
  g.Saturation = qint16(qBound(-600, int(s.ReadSmallInt()), 800));
  g.Darkness = qint8(qBound(-128, int(s.ReadShortInt()), 127));
  g.Flip = s.ReadBoolean();
  g.Mirror = s.ReadBoolean();
  g.Rotate = EnumFrom(s.ReadByte(), roExif);
  g.Smooth = s.ReadBoolean();
  s.ReadBoolean();
  s.ReadInteger();
  g.TileAuto = s.ReadBoolean();
  s.ReadInteger();
  g.TileType.Horizon = s.ReadBoolean();
  g.TileType.OneRow = s.ReadBoolean();
  g.TileType.Vertical = s.ReadBoolean();
  // The upper limit of 99 satisfies the check in GetImageScale, which demands a threshold below
  // 100.
  g.TileThreshold = qBound(2, s.ReadInteger(), 99);
  g.ZoomMaxValue = qBound(1, s.ReadInteger(), 500);
  g.ZoomCustom = qBound(-99, s.ReadInteger(), 1000);
  g.ZoomType = EnumFrom(s.ReadByte(), rsCustom);
  if (!full) return;
  g.FillType = EnumFrom(s.ReadByte(), ftFit);
  g.ZoomMaxEnlarge = s.ReadBoolean();
  s.ReadPadding(15);
}

// The part that both loaders share, in the order in which SaveToStream writes it.
void ReadCommon(TBaseCachedFileStream& s, RWallpaper& w) {
  w.FURL = s.ReadStringU();
  w.LocalFile = s.ReadFileNameU();
  // Location has to be known before the path is judged, because the rule below applies only to
  // online records. The replacement name is made from FURL, which is why that is read earlier.
  w.Location = EnumFrom(s.ReadByte(), flDynamic);
  // A downloaded copy is ours to write and delete, so a shared playlist may only name a
  // plain file directly inside the downloads folder; anything else gets a fresh name.
  if (w.IsOnline() && !w.LocalFile.isEmpty() && !IsInDownloadsFolder(w.LocalFile))
    w.LocalFile = LibraryEnv().Downloads() + DownloadNameOf(w.FURL);
  w.Category = s.ReadWord();
  w.ResolutionX = s.ReadInteger();
  w.ResolutionY = s.ReadInteger();
  w.FileSize = s.ReadCardinal();
  w.IsInvalid = s.ReadBoolean();
  // An ID cleared by the test below is no loss: ThumbName makes a new one when it is next asked
  // for.
  w.ThumbID = s.ReadStringA();
  // A thumbnail name from a file names a file in our thumbnail folder, nothing else.
  if (w.ThumbID.contains('/') || w.ThumbID.contains('\\') || w.ThumbID.contains("..")) w.ThumbID.clear();
  w.FrameCount = s.ReadInteger();
  w.DownloadTime = s.ReadDate();
  w.FailedDownload = s.ReadBoolean();
  w.Played = s.ReadInteger();
  w.Rating = s.ReadByte();
  // Read last because it tells the caller whether a block of picture properties follows in the
  // stream.
  w.InheritProp = s.ReadBoolean();
}
}  // namespace

void RWallpaper::SaveToStream(TBaseCachedFileStream& s) const {
  s.WriteStringU(FURL);
  s.WriteFileNameU(LocalFile);
  s.WriteByte(Location);
  s.WriteWord(Category);
  s.WriteInteger(ResolutionX);
  s.WriteInteger(ResolutionY);
  // The field has 32 bits; 0 means "not known yet", so a larger size is read again later.
  s.WriteCardinal(FileSize > 0 && FileSize <= 0xFFFFFFFFLL ? quint32(FileSize) : 0);
  s.WriteBoolean(IsInvalid);
  s.WriteStringA(ThumbID);
  s.WriteInteger(FrameCount);
  s.WriteDate(DownloadTime);
  s.WriteBoolean(FailedDownload);
  s.WriteInteger(Played);
  s.WriteByte(Rating);
  s.WriteBoolean(InheritProp);
  // A record that inherits its properties has no block at all, so the loaders must test the same
  // flag before they read on.
  if (!InheritProp) WriteProps(s, GraphProp, true);
  s.WriteBoolean(FailedThumbnail);
  s.WritePadding(15);
}

void RWallpaper::LoadFromStream(TBaseCachedFileStream& s) {
  ReadCommon(s, *this);
  // When the flag is set, GraphProp keeps the values it had before loading.
  if (!InheritProp) ReadProps(s, GraphProp, true);
  FailedThumbnail = s.ReadBoolean();
  s.ReadPadding(15);
}

// Reads a layout with the short property block and without a FailedThumbnail flag; the fields it
// lacks are given fixed values here.
void RWallpaper::LoadFromStream1113(TBaseCachedFileStream& s) {
  ReadCommon(s, *this);
  if (!InheritProp) {
    ReadProps(s, GraphProp, false);
    GraphProp.FillType = ftAuto;
  }
  // These 60 bytes stand where LoadFromStream expects the flag and 15 bytes. All of them must be
  // consumed, or the next record would start at the wrong place.
  s.ReadPadding(60);
  FailedThumbnail = false;
}
