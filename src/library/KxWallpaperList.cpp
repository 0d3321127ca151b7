/*
 * Holds the playlist as an ordered vector of owned records beside one default record, and fills,
 * searches, plays, sorts and prunes it. New names go through the chain of filters in AppendFiles,
 * which counts the refusals in Tally, and what is left becomes records. Playback picks a position
 * with NextPos and gets the record from GetWallpaper, which downloads and makes thumbnails on
 * demand. Release watchers hear of a record before it is freed, so holders of raw pointers can let
 * go in time. DeleteItem by index does not raise OnChanged; the methods that call it do so once,
 * after their whole batch.
 */
#include "library/KxWallpaperList.h"

#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccFolderWalk.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccNameTime.h"
#include "common/ccText.h"
#include "library/KxImageServices.h"
#include "platform/Trash.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <numeric>

namespace {
const QString kReport = QStringLiteral("\nPlease report the steps that led to this error.");

// File names compare as the platform's file systems do: with ASCII letters folded on Windows,
// exactly elsewhere ("a.jpg" and "A.jpg" are two photos). Hashing and comparing fold on the
// fly, so large folders need no folded copies.
#ifdef _WIN32
char16_t Fold(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr char16_t Fold(char16_t c) { return c; }
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

// Must fold exactly as TFoldedEqual does: two names that compare equal but hash differently would
// start probing at different slots, and RemoveDuplicates would miss the match.
struct TFoldedHash {
  size_t operator()(QStringView s) const {
    size_t h = 1469598103934665603ull;
    for (QChar c : s) h = (h ^ Fold(c.unicode())) * 1099511628211ull;
    return h;
  }
};

struct TFoldedEqual {
  bool operator()(QStringView a, QStringView b) const {
    // Folding maps one UTF-16 unit to one unit, so names of different length can never be equal.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (Fold(a[i].unicode()) != Fold(b[i].unicode())) return false;
    return true;
  }
};

const QStringList& FolderMask() {
  static const QStringList mask =
      QStringLiteral("*.jpg;*.jpeg;*.jpe;*.jp;*.jfif;*.J2K;*JPC;*.JP2;*.BMP;*.PNG;*.GIF;*.WB1;*.AVI;*.MKV;*.MPEG;*.MP4;"
                     "*.MP;*.MPG;*.WMV;*.VOB;*.ASF;*.OGM;*.AVS;*.MOV;*.3GP;*.RM;*.RMVB;*.NSV;*.TP;*.TS;*.FLV;*.DAT;*.AVM")
          .split(QLatin1Char(';'));
  return mask;
}
}  // namespace

TWallpaperList::TWallpaperList() : FDefault(std::make_unique<RWallpaper>()) { ResetDefault(); }

// Watchers hear of each record first, then get a null pointer that means the list itself is going
// away.
TWallpaperList::~TWallpaperList() {
  ReleaseItems(0, FItems.size());
  const auto watchers = FWatchers;  // a watcher told that the list goes away may unwatch
  for (const auto& watcher : watchers) watcher.second(nullptr);
}

// The two flags are set after Reset so that they hold whatever Reset puts there. The name has
// angle brackets, which HasInvalidPathChars refuses, so it does not pass for an ordinary file.
void TWallpaperList::ResetDefault() {
  FDefault->Reset();
  FDefault->IsDefault = true;
  FDefault->InheritProp = false;
  FDefault->LocalFile = QStringLiteral("<DEFAULT>");
}

// A holder has at most one watcher: registering again replaces the earlier one. The holder pointer
// is only a key for comparison and is not dereferenced here.
void TWallpaperList::WatchReleases(const void* holder, TReleaseWatcher watcher) {
  UnwatchReleases(holder);
  FWatchers.emplace_back(holder, std::move(watcher));
}

void TWallpaperList::UnwatchReleases(const void* holder) {
  std::erase_if(FWatchers, [holder](const auto& w) { return w.first == holder; });
}

// Releases the half-open range [first, last), so (2, 3) frees just item 2. It neither removes
// thumbnails nor raises OnChanged; that is left to the callers.
void TWallpaperList::ReleaseItems(size_t first, size_t last) {
  if (first >= last) return;
  // All watchers are told before anything is erased, so the pointers they get are still valid and
  // the indexes still match. The loop walks FWatchers itself, so a watcher must not register or
  // unregister during this call.
  for (const auto& watcher : FWatchers)
    for (size_t i = first; i < last; ++i) watcher.second(FItems[i].get());
  FItems.erase(FItems.begin() + qsizetype(first), FItems.begin() + qsizetype(last));
}

void TWallpaperList::Clear() {
  ResetDefault();
  ReleaseItems(0, FItems.size());
  // The level counts rounds of the old list; new records would all lie below it and could repeat
  // within their first round.
  FMinPlayed = 0;
  CountChanged();
}

// Empties the list like Clear but leaves the default record, and so the user's default properties,
// untouched.
void TWallpaperList::ClearOnlyList() {
  ReleaseItems(0, FItems.size());
  FMinPlayed = 0;
  CountChanged();
}

void TWallpaperList::CountChanged() {
  if (OnChanged) OnChanged();
}

// Takes ownership of the pointer, which must come from new and belong to no other list. It skips
// the filters and does not raise OnChanged.
void TWallpaperList::Append(PWallpaper wallpaper) { FItems.emplace_back(wallpaper); }

// An index outside the list gives null, while an empty list is an assertion. A record is returned
// even when its download failed, so callers that need a file must check LocalFile themselves, as
// NextPosTry and NextTimedWallpaper do.
PWallpaper TWallpaperList::GetWallpaper(int index, bool thumbnail) {
  KX_ASSERT(!IsEmpty(), QStringLiteral("TWallpaperList.GetWallpaper -> Paylist is empty!") + kReport);
  if (index < 0 || index >= Count()) return nullptr;
  PWallpaper w = Items(index);
  // An online picture is fetched only while its file is missing and a retry is allowed; a webcam
  // picture is fetched again once it is obsolete, even if its file exists.
  if ((w->Location == flOnline && !IsExistingFile(w->LocalFile) && w->CanRetryFailedDown()) ||
      w->WebcamIsObsolete())
    DownloadWall(w);
  // Comes after the download, so a picture that has just arrived can get its thumbnail in the same
  // call.
  if (thumbnail && !w->IsInvalid && !w->ThumbExists()) w->GenerateThumbnail();
  return w;
}

PWallpaper TWallpaperList::CurrentWallpaperGet(int index) { return IsEmpty() ? nullptr : GetWallpaper(index); }

// Needs a list that is not empty, since RandomBelow draws from [0, n) and has nothing to draw from
// when n is 0.
int TWallpaperList::RandomPos() const { return int(LibraryEnv().RandomBelow(quint32(Count()))); }

// Without Shuffle this steps forward and wraps, so -1 leads to 0 and, in a list of 5, 4 leads to
// 0. It only reads the Played counters: a round moves on because the shown items are counted
// elsewhere.
int TWallpaperList::NextPos(int index) {
  if (!Shuffle) return index + 1 >= Count() ? 0 : index + 1;
  if (!PlayJustOnce) return RandomPos();
  const int start = RandomPos();
  // Walks on from a random start until an item not yet shown in this round turns up. With Played
  // at 1, 0, 1, a level of 0 and a start at 2, it looks at 2, 0 and 1 and returns 1. One lap is
  // enough to see every item.
  for (int i = 0; i < Count(); ++i) {
    const int pos = (start + i) % Count();
    if (Items(pos)->Played <= FMinPlayed) return pos;
  }
  ++FMinPlayed;  // every item was shown at this level: the next round begins
  return RandomPos();
}

// Returns the position of the next item whose file exists, or -1. Without download it uses only
// files already on disk, so online items not yet fetched are passed over.
int TWallpaperList::NextPosTry(int index, bool download) {
  KX_ASSERT(!IsEmpty(), QStringLiteral("TWallpaperList.NextPosTry -> Paylist is empty!") + kReport);
  int pos = index;
  // The limit keeps a list full of missing files or failing downloads from holding the caller for
  // long. A result of -1 therefore means that 50 steps found nothing, not that the list has no
  // usable item.
  for (int step = 0; step < 50; ++step) {
    pos = NextPos(pos);
    PWallpaper w = download ? GetWallpaper(pos) : Items(pos);
    if (w && IsExistingFile(w->LocalFile)) return pos;
  }
  return -1;
}

PWallpaper TWallpaperList::NextWallpaperTry(int index, bool download) {
  const int pos = NextPosTry(index, download);
  return pos < 0 ? nullptr : Items(pos);
}

PWallpaper TWallpaperList::DayNightWallpaper(int index, bool night) {
  KX_ASSERT(!IsEmpty(), QStringLiteral("TWallpaperList.DayNightWallpaper -> Paylist is empty!") + kReport);
  auto suits = [this, night](int pos) { return Items(pos)->IsDark() == night; };
  int pos = index;
  // In list order, Count() steps look at each item once, the one at index last. With Shuffle the
  // same item can be drawn twice, hence the second search below.
  for (int i = 0; i < Count(); ++i) {
    pos = NextPos(pos);
    if (suits(pos)) return GetWallpaper(pos);
  }
  // Random draws can miss the one item that suits: look at each once before giving up.
  if (Shuffle)
    for (int i = 1; i <= Count(); ++i) {
      // The double modulo keeps the position in range for a negative index too: with 5 items,
      // index -3 and i = 1, -2 % 5 is -2, and adding 5 gives 3.
      pos = ((index + i) % Count() + Count()) % Count();
      if (suits(pos)) return GetWallpaper(pos);
    }
  LogIfReady(lvWarnings, QStringLiteral("No 'night' wallpapers found in playlist."));
  return nullptr;
}

// Returns the first item in list order whose name carries the given time. newCursorPos is written
// only on success, so the caller's cursor stays put when null comes back.
PWallpaper TWallpaperList::NextTimedWallpaper(QTime now, int& newCursorPos) {
  KX_ASSERT(!IsEmpty(), QStringLiteral("TWallpaperList.NextTimedWallpaper -> Paylist is empty!") + kReport);
  for (int pos = 0; pos < Count(); ++pos) {
    // A downloaded copy's name ends in random characters: the address carries the time.
    const PWallpaper item = Items(pos);
    const QString name = item->IsOnline() ? QUrl::fromPercentEncoding(item->ItemNameShort().toUtf8()) : item->ItemNameShort();
    const std::optional<QTime> t = ExtractTimeFromName(name);
    // With IgnoreMinute the hour alone decides: an item named for 8:15 then suits any time from
    // 8:00 to 8:59.
    if (!t || t->hour() != now.hour() || (!IgnoreMinute && t->minute() != now.minute())) continue;
    PWallpaper w = GetWallpaper(pos);
    // A match without a file does not end the search; a later item with the same time may still
    // serve.
    if (!w || !IsExistingFile(w->LocalFile)) continue;
    newCursorPos = pos;
    return w;
  }
  return nullptr;
}

// Looks for a part of the local path, ignoring case, so an online item is found by its downloaded
// copy and not by its address. An empty part matches the first item.
int TWallpaperList::FindItem(const QString& part) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->LocalFile.contains(part, Qt::CaseInsensitive)) return i;
  return -1;
}

// Compares the whole item name, which is the address for online items and the path for local ones,
// with the platform's rule for case. FindItemExact differs in that case always counts.
int TWallpaperList::FindFile(const QString& fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemNameRef().compare(fileName, kNameCase) == 0) return i;
  return -1;
}

int TWallpaperList::FindItemExact(const QString& itemAddress) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemName() == itemAddress) return i;
  return -1;
}

// Compares pointers, not names, so it tells apart two records of the same file. The pointer is not
// dereferenced, so a stale one does no harm in this search.
int TWallpaperList::FindWallpaper(PWallpaper wallpaper) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == wallpaper) return i;
  return -1;
}

// Sends the file through the same filters as a batch, so it may be turned away; Tally then holds
// the reason.
void TWallpaperList::AppendFile(const QString& newFile) {
  QStringList names{newFile};
  AppendFiles(names, false);
  CountChanged();
}

void TWallpaperList::RemoveUnsupported(QStringList& names) const {
  names.removeIf([](const QString& n) {
    if (IsWebAddress(n) || IsImage(n) || IsVideo(n)) return false;
    LogIfReady(lvWarnings, QStringLiteral("File not supported: ") + n);
    return true;
  });
}

void TWallpaperList::RemoveIgnored(QStringList& names) const {
  if (!IgnoreList || IgnoreList->isEmpty() || !(IgnoreFiles || IgnoreFolders)) return;
  QStringList words;
  // Blank words are dropped because an empty string is contained in every name and would turn away
  // the whole batch.
  for (const QString& w : *IgnoreList)
    if (!w.trimmed().isEmpty()) words << w.trimmed();
  if (words.isEmpty()) return;
  names.removeIf([&](const QString& n) {
    const QString file = QFileInfo(n).fileName();
    for (const QString& w : words)
      if (file.contains(w, Qt::CaseInsensitive)) return true;
    return false;
  });
}

// A threshold of 0 switches that side off, and with both off no file is looked up at all, so
// missing files pass. Limits are in bytes and a file exactly at one stays: with a small limit of
// 10240, a size of 10240 is kept and 10239 goes.
void TWallpaperList::RemoveBySize(QStringList& names, TAdmissionTally& tally) const {
  if (FileThreshSmall == 0 && FileThreshBig == 0) return;
  // From the last name to the first; removals are marked and made in one pass, so large
  // folders stay linear.
  std::vector<bool> drop(size_t(names.size()), false);
  for (int i = int(names.size()) - 1; i >= 0; --i) {
    const QString& n = names[i];
    if (IsWebAddress(n) || IsVideo(n)) continue;
    const TFileFacts info = FileFacts(n);
    if (!info.Exists) {
      LogIfReady(lvWarnings, n + QStringLiteral(" - Cannot add file!"));
      drop[size_t(i)] = true;
      // Missing files have their own counter, so this filter updates the tally itself; a mere
      // difference in list length could not tell the three reasons apart.
      ++tally.Missing;
      continue;
    }
    const qint64 size = info.Size;
    // Names nearer the front stay unchecked and are kept, while drops already marked are still
    // carried out below.
    if (size < 0) break;  // sizes cannot be read here: the filter stops
    const bool under = FileThreshSmall != 0 && size < qint64(FileThreshSmall);
    const bool over = FileThreshBig != 0 && size > qint64(FileThreshBig);
    if (under || over) {
      LogIfReady(lvWarnings, n + QStringLiteral(" - Ignored because its size is ") + (under ? QStringLiteral("under") : QStringLiteral("over")) +
              QStringLiteral(" the (") + FileSizeText(under ? FileThreshSmall : FileThreshBig, 1) +
              QStringLiteral(") threshold. Change threshold in 'Settings->Playlist' tab."));
      drop[size_t(i)] = true;
      ++(under ? tally.Small : tally.Big);
    }
  }
  // The predicate is asked once per name from front to back, so a running counter gives the
  // position. It is captured by reference to stay right if the predicate is copied.
  qsizetype i = 0;
  names.removeIf([&](const QString&) { return drop[size_t(i++)]; });
}

// Only names already in the list cancel new ones; repeats within the batch are not merged. With
// "a" listed twice and "a" coming three times, the last two are dropped and the first is added.
void TWallpaperList::RemoveDuplicates(QStringList& names) const {
  // Each item already listed cancels one equal new name, the last one first. An open
  // addressing table of hashes keeps this linear and light on memory for large folders.
  if (FItems.empty() || names.isEmpty()) return;
  struct TSlot {
    quint32 Hash = 0;
    qint32 Item = -1;  // an item with this name, for the final comparison
    qint32 Left = 0;   // how many listed items of this name may still cancel a new one
  };
  // The size is a power of two so that a mask can replace the modulo, and at least twice the item
  // count: 8 items get 16 slots, 9 get 32. At least half the slots stay free, which is what ends
  // the probing of an unknown name.
  size_t capacity = 16;
  while (capacity < FItems.size() * 2) capacity <<= 1;
  std::vector<TSlot> table(capacity);
  const TFoldedHash hash;
  const TFoldedEqual equal;
  // Returns the slot holding this name or the free slot where it belongs; the caller tells them
  // apart by Item < 0. Hashes are compared first, so the text is read only when they agree.
  auto probe = [&](QStringView name, quint32 h) -> TSlot& {
    for (size_t i = h & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
      TSlot& slot = table[i];
      if (slot.Item < 0 || (slot.Hash == h && equal(FItems[size_t(slot.Item)]->ItemNameRef(), name))) return slot;
    }
  };
  // Hashes first, in list order, with the text a few items ahead already on its way to
  // the cache; then the table, again fetching ahead. Large lists are bound by memory.
  constexpr size_t kAhead = 8;
  // Cut to 32 bits to keep the arrays small. A clash costs only an extra comparison, as equal
  // names are confirmed by their text.
  std::vector<quint32> itemHash(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i + kAhead < FItems.size()) __builtin_prefetch(FItems[i + kAhead]->ItemNameRef().constData());
    itemHash[i] = quint32(hash(FItems[i]->ItemNameRef()));
  }
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i + kAhead < FItems.size()) __builtin_prefetch(&table[itemHash[i + kAhead] & (capacity - 1)]);
    TSlot& slot = probe(FItems[i]->ItemNameRef(), itemHash[i]);
    // The first item with a name claims the slot and later ones only raise Left, so two listed
    // copies give one slot with Left at 2.
    if (slot.Item < 0) slot = {itemHash[i], qint32(i), 0};
    ++slot.Left;
  }
  std::vector<quint32> nameHash(size_t(names.size()));
  for (qsizetype i = 0; i < names.size(); ++i) nameHash[size_t(i)] = quint32(hash(names[i]));
  std::vector<bool> drop(size_t(names.size()), false);
  for (int i = int(names.size()) - 1; i >= 0; --i) {
    if (i >= int(kAhead)) __builtin_prefetch(&table[nameHash[size_t(i) - kAhead] & (capacity - 1)]);
    TSlot& slot = probe(names[i], nameHash[size_t(i)]);
    // Either the name is not listed or each listed copy has already cancelled one, so this name
    // stays.
    if (slot.Item < 0 || slot.Left == 0) continue;
    --slot.Left;
    drop[size_t(i)] = true;
  }
  qsizetype i = 0;
  names.removeIf([&](const QString&) { return drop[size_t(i++)]; });
}

// May move files to the trash, so it has to come last in the chain: a file that is ignored, out of
// the size limits or already listed never gets this far.
void TWallpaperList::RemoveInvalid(QStringList& names) const {
  if (!RejectInvalidFiles) return;
  names.removeIf([this](const QString& n) {
    // Videos are checked by their frame count when first used; the decoders here are for images.
    // Only what is positively not a picture is turned away (and perhaps trashed); a file
    // that could not be read or is too large for us stays the user's business.
    if (IsWebAddress(n) || IsVideo(n) || !ImageServices().IsNotAPicture(n)) return false;
    // If the move fails, the second message is logged instead; the file is kept out of the
    // playlist either way.
    if (DeleteInvalidFiles && MoveToTrash(n)) LogIfReady(lvWarnings, QStringLiteral("Invalid file moved to Recycle Bin: ") + n);
    else LogIfReady(lvWarnings, QStringLiteral("Invalid file not added in the playlist: ") + n);
    return true;
  });
}

// Filters the caller's list in place, so afterwards it holds just the names that were added; their
// number is also returned. Tally is added to, not reset, so it can cover several calls. An empty
// batch is an assertion.
int TWallpaperList::AppendFiles(QStringList& newFiles, bool isDynamic) {
  KX_ASSERT(!newFiles.isEmpty(), QStringLiteral("NewFiles.Count <= 0!") + kReport);
  qsizetype left = newFiles.size();
  // Charges the names lost since the last call to one reason. If 10 names shrink to 8 in
  // RemoveUnsupported, Unsupported grows by 2 and left becomes 8 for the next filter.
  const auto turnedAway = [&](int& reason) {
    reason += int(left - newFiles.size());
    left = newFiles.size();
  };
  RemoveUnsupported(newFiles);
  turnedAway(Tally.Unsupported);
  RemoveIgnored(newFiles);
  turnedAway(Tally.Ignored);
  RemoveBySize(newFiles, Tally);
  // RemoveBySize has already counted its own refusals, so left is only brought up to date;
  // otherwise they would be counted again as duplicates.
  left = newFiles.size();
  RemoveDuplicates(newFiles);
  turnedAway(Tally.Duplicate);
  RemoveInvalid(newFiles);
  turnedAway(Tally.Invalid);
  Tally.Added += int(newFiles.size());
  FItems.reserve(FItems.size() + size_t(newFiles.size()));
  for (const QString& n : newFiles) Append(MakeWallpaper(n, isDynamic));
  CountChanged();
  return int(newFiles.size());
}

QString TWallpaperList::SkippedText() const {
  const int skipped = Tally.Skipped();
  if (skipped == 0) return {};
  // The reasons in the chain's order; those the playlist settings decide send the user there.
  const struct {
    int Count;
    QString Why;
    bool Setting;
  } reasons[] = {{Tally.Unsupported, QStringLiteral("not supported"), false},
                 {Tally.Ignored, QStringLiteral("on the ignore list"), true},
                 {Tally.Missing, QStringLiteral("not found"), false},
                 {Tally.Small, QStringLiteral("smaller than ") + FileSizeText(FileThreshSmall, 1), true},
                 {Tally.Big, QStringLiteral("larger than ") + FileSizeText(FileThreshBig, 1), true},
                 {Tally.Duplicate, QStringLiteral("already in the playlist"), false},
                 {Tally.Invalid, QStringLiteral("not valid pictures"), true}};
  QStringList parts;
  bool setting = false;
  for (const auto& r : reasons) {
    if (r.Count == 0) continue;
    // The number is left out when one reason covers everything. Three skipped files give "3
    // pictures were skipped: not supported", or with two reasons "2 not supported, 1 already in
    // the playlist".
    parts << (r.Count == skipped ? r.Why : QString::number(r.Count) + QLatin1Char(' ') + r.Why);
    setting = setting || r.Setting;
  }
  return (skipped == 1 ? QStringLiteral("1 picture was skipped: ") : QString::number(skipped) + QStringLiteral(" pictures were skipped: ")) +
         parts.join(QStringLiteral(", ")) + (setting ? QStringLiteral(" (Settings > Playlist)") : QString());
}

QString TWallpaperList::SupportedFilesFilter() {
  QStringList lower;
  // The mask mixes upper and lower case, so each pattern is given in both forms, such as *.jpg and
  // *.JPG, for dialogs that tell them apart.
  for (const QString& m : FolderMask()) lower << m.toLower() << m.toUpper();
  return QStringLiteral("All supported types (") + lower.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Walks the tree level by level through a queue. When the budget runs out, the files found so far
// are still returned and cut, if given, receives the message; otherwise cut is left untouched.
QStringList TWallpaperList::FolderFiles(const QString& folder, bool subfolders, QString* cut) {
  // Linked folders are followed (a Pictures folder on another disk), each real folder once so
  // link loops end, never one leading back up or out into the system; hidden files and folders
  // stay out, as everywhere on this desktop.
  QStringList files;
  QSet<QByteArray> seen;
  QStringList pending{folder};
  const QStringList mask = FolderMask();
  TFolderWalkBudget budget(LibraryEnv().FolderScanLimits);
  while (!pending.isEmpty()) {
    const QString current = pending.takeFirst();
    const QByteArray identity = FolderIdentity(current);
    // A folder without an identity is skipped, because without one the walk could not tell whether
    // it had been there before.
    if (identity.isEmpty() || seen.contains(identity)) continue;
    seen.insert(identity);
    // Listed with their bytes: a name that is not UTF-8 is still a picture to show.
    const TFolderListing listing = ListFolder(current, false);
    for (const QString& file : listing.Files)
      if (QDir::match(mask, MatchableFileName(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1)))) files << file;
    // The files of this folder are already taken when the budget is charged, so the listing that
    // uses it up still counts; only its subfolders and the rest of the queue are lost.
    if (!budget.Spend(listing.Files.size() + listing.Folders.size())) break;
    if (!subfolders) continue;
    QStringList subs = listing.Folders;
    subs.sort();
    for (const QString& sub : std::as_const(subs)) {
      if (IsFolderLink(sub)) {
        if (const QString why = RefusedFolderLink(folder, current, sub); !why.isEmpty()) {
          LogIfReady(lvVerbose, QStringLiteral("Linked folder not followed, ") + why + QStringLiteral(": ") + PrintableFileName(sub));
          continue;
        }
      }
      pending << sub;
    }
  }
  if (budget.Exhausted()) {
    LogIfReady(lvWarnings, budget.Cut(folder));
    if (cut) *cut = budget.Cut(folder);
  }
  // The file system's order is arbitrary; users expect names in order.
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return files;
}

// Returns the message about a scan that was cut short, or an empty string when the folder was read
// in full or does not exist.
QString TWallpaperList::AppendFolder(const QString& folder, bool appendSubfolders) {
  if (!FileFacts(folder).IsDir) {
    ShowErrorBox(QStringLiteral("Folder does not exist:") + sLineBreak + folder);
    return {};
  }
  QString cut;
  QStringList files = FolderFiles(folder, appendSubfolders, &cut);
  // AppendFiles asserts on an empty batch, so a folder without pictures must stop here.
  if (!files.isEmpty()) AppendFiles(files, false);
  return cut;
}

// Must run while the record is alive, since the path comes from it. The thumbnail is gone by the
// time OnDeletingItem runs, and the handler gets an empty path for a record without a ThumbID.
void TWallpaperList::AnnounceRemoval(PWallpaper w) {
  const QString thumb = w->ThumbID.isEmpty() ? QString() : w->ThumbFullPath();
  if (!thumb.isEmpty()) QFile::remove(thumb);
  if (OnDeletingItem) OnDeletingItem(thumb);
}

// Removes one record and its thumbnail but not the picture. Every later index drops by one, so
// loops over several items must go from the end to the start.
void TWallpaperList::DeleteItem(int index) {
  KX_ASSERT(!IsEmpty(), QStringLiteral("TWallpaperList.DeleteItem -> Paylist is empty!") + kReport);
  KX_ASSERT(index >= 0, QStringLiteral("Index too low: ") + QString::number(index) + kReport);
  KX_ASSERT(index < Count(), QStringLiteral("Index too high: ") + QString::number(index) + QStringLiteral(". Count: ") +
                                 QString::number(Count()) + kReport);
  AnnounceRemoval(Items(index));
  ReleaseItems(size_t(index), size_t(index) + 1);
}

// Returns false if the user declines or if at least one file could not be removed; a failure does
// not stop the rest. Files already gone count as done, and an empty list asks nothing.
bool TWallpaperList::DeleteFilesFromDisk(const QStringList& files) {
  if (files.isEmpty()) return true;
  if (DeleteConfirmation &&
      !MesajYesNo((ToRecycle ? QStringLiteral("Move to the trash?") : QStringLiteral("Delete for good?")) + sLineBreak +
                  files.join(sLineBreak)))
    return false;
  bool all = true;
  for (const QString& f : files) {
    if (!FileFacts(f).Exists) continue;
    const bool ok = ToRecycle ? MoveToTrash(f) : RemoveFile(f);
    if (!ok) {
      LogIfReady(lvWarnings, QStringLiteral("Cannot delete ") + f);
      all = false;
    }
  }
  return all;
}

namespace {
// An online item's file is our downloaded copy: deleting the item from disk removes it.
void DeleteDownloadedCopy(const RWallpaper& w) {
  if (w.IsOnline() && !w.LocalFile.isEmpty() && IsInDownloadsFolder(w.LocalFile)) RemoveFile(w.LocalFile);
}
}  // namespace

void TWallpaperList::DeleteItem(PWallpaper wallpaper, bool physically) {
  // The disk work comes first because it reads the record, which DeleteItem by index frees below.
  if (physically && !wallpaper->IsOnline()) DeleteFilesFromDisk({wallpaper->LocalFile});
  if (physically) DeleteDownloadedCopy(*wallpaper);
  for (int i = Count() - 1; i >= 0; --i) {
    if (Items(i) == wallpaper) {
      DeleteItem(i);
      break;
    }
  }
  CountChanged();
}

void TWallpaperList::DeleteRange(const QRect& selection, int colCount, bool physically) {
  QStringList files;
  // Runs from the bottom right to the top left so that positions fall and each deletion leaves the
  // remaining ones valid. With 4 columns, rows 1 to 2 and columns 1 to 2, the order is 10, 9, 6,
  // 5. This relies on the selection staying within colCount columns.
  for (int row = selection.bottom(); row >= selection.top(); --row) {
    for (int col = selection.right(); col >= selection.left(); --col) {
      const int pos = col + colCount * row;
      if (pos < 0 || pos >= Count()) continue;
      // The paths are gathered before the records go, so that the user is asked once for the whole
      // selection.
      if (physically && !Items(pos)->IsOnline()) files << Items(pos)->LocalFile;
      if (physically) DeleteDownloadedCopy(*Items(pos));
      DeleteItem(pos);
    }
  }
  if (physically) DeleteFilesFromDisk(files);
  CountChanged();
}

void TWallpaperList::DeleteByFileName(const QString& fileName) {
  const int pos = FindFile(fileName);
  if (pos < 0) return;
  DeleteItem(pos);
  CountChanged();
}

// Removes local items only and leaves the files on disk alone. Folders are compared as plain
// prefixes, so they should end with a separator: "/pics" would also match "/pics2/a.jpg".
int TWallpaperList::DeleteByFileNames(const QSet<QString>& files, const QStringList& folders) {
  if (files.isEmpty() && folders.isEmpty()) return 0;
  auto doomed = [&](const RWallpaper& w) {
    if (w.IsOnline()) return false;
    if (files.contains(w.LocalFile)) return true;
    for (const QString& f : folders)
      if (w.LocalFile.startsWith(f, kNameCase)) return true;
    return false;
  };
  // One pass: the doomed are announced and freed, the others slide down in order.
  size_t kept = 0;
  int removed = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (!doomed(*FItems[i])) {
      // Moving leaves a null pointer behind, so until the resize below the list has empty slots.
      // The deletion handler and the watchers called in this loop must not walk the list.
      if (kept != i) FItems[kept] = std::move(FItems[i]);
      ++kept;
      continue;
    }
    AnnounceRemoval(FItems[i].get());
    for (const auto& watcher : FWatchers) watcher.second(FItems[i].get());
    FItems[i].reset();
    ++removed;
  }
  // Everything from kept on is null by now, so this frees no record that a watcher has not heard
  // of.
  FItems.resize(kept);
  if (removed) CountChanged();
  return removed;
}

void TWallpaperList::DeleteDuplicates() {
  // The last copy of each name stays; one pass from the end with a set of names seen.
  QSet<QString> seen;
  std::vector<int> drop;
  // For a, b, a the walk keeps index 2 and drops index 0. Names are compared exactly, so case
  // counts on every platform.
  for (int i = Count() - 1; i >= 0; --i) {
    if (seen.contains(Items(i)->ItemName())) drop.push_back(i);
    else seen.insert(Items(i)->ItemName());
  }
  for (int i : drop) DeleteItem(i);  // descending, so the indexes stay right
  CountChanged();
}

// Online items are spared, since a missing file there may only mean that it has not been
// downloaded yet.
void TWallpaperList::DeleteDeadFiles() {
  for (int i = Count() - 1; i >= 0; --i)
    if (!Items(i)->IsOnline() && !FileFacts(Items(i)->LocalFile).Exists) DeleteItem(i);
  CountChanged();
}

void TWallpaperList::ResetPlayed() {
  for (auto& w : FItems) w->Played = 0;
}

void TWallpaperList::RemovePlayed() {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Played > 0) DeleteItem(i);
  CountChanged();
}

// Raises no OnChanged, so a caller that needs the display refreshed has to see to it.
void TWallpaperList::SwapRows(int r1, int r2) {
  KX_ASSERT(r1 >= 0 && r1 < Count(), QStringLiteral("R1: ") + QString::number(r1));
  KX_ASSERT(r2 >= 0 && r2 < Count(), QStringLiteral("R2: ") + QString::number(r2));
  std::swap(FItems[size_t(r1)], FItems[size_t(r2)]);
}

// Equal keys keep their order, so sorting by one key after another refines the order.
template <typename Key>
void TWallpaperList::SortBy(Key key) {
  // The key is read again at every comparison, so it should be a plain field; anything slow must
  // be fetched beforehand, as SortBySize does.
  std::stable_sort(FItems.begin(), FItems.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
  CountChanged();
}

namespace {
// Names as file managers show them: numbers by value, case ignored, letters in the user's
// language's order. A locale without a language (C, POSIX) would compare code points.
QCollator NameCollator() {
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
  QCollator collator(locale);
  // Puts "img2" before "img10", which a comparison by characters would reverse.
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}
}  // namespace

void TWallpaperList::SortByName(QString (RWallpaper::*name)() const) {
  // One collation key per item, so the sort itself compares bytes.
  const QCollator collator = NameCollator();
  std::vector<QCollatorSortKey> keys;
  keys.reserve(FItems.size());
  for (const auto& w : FItems) keys.push_back(collator.sortKey(((*w).*name)()));
  // The sort moves indexes and leaves the keys in place, so keys[i] still belongs to FItems[i]. An
  // order of 2, 0, 1 then means that the third record goes first.
  std::vector<size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<std::unique_ptr<RWallpaper>> sorted;
  sorted.reserve(FItems.size());
  for (size_t i : order) sorted.push_back(std::move(FItems[i]));
  FItems = std::move(sorted);
  CountChanged();
}

void TWallpaperList::SortByFilename() { SortByName(&RWallpaper::ItemNameShort); }
void TWallpaperList::SortByPath() { SortByName(&RWallpaper::ItemName); }
void TWallpaperList::SortByRating() { SortBy([](const RWallpaper& w) { return w.Rating; }); }
void TWallpaperList::SortBySize() {
  // Items are added without reading their files; an unknown size is read, not taken as 0.
  for (auto& w : FItems) w->acquireFileSize();
  SortBy([](const RWallpaper& w) { return w.FileSize; });
}

// Switches AcquireImageRes on for good, not just for this sort, which is why the user is told;
// later sorts find it on and stay quiet.
void TWallpaperList::AcquireAllResolutions() {
  if (!AcquireImageRes) {
    AcquireImageRes = true;
    ShowInfoBox(QStringLiteral("Image resolution aquisition was turned on so the playlist can be sorted."));
  }
  for (auto& w : FItems) w->acquireImageResolution();
}

void TWallpaperList::SortByWidth() {
  AcquireAllResolutions();
  SortBy([](const RWallpaper& w) { return w.ResolutionX; });
}

void TWallpaperList::SortByHeight() {
  AcquireAllResolutions();
  SortBy([](const RWallpaper& w) { return w.ResolutionY; });
}

// Returns where the item at index has gone, so the caller can keep its cursor on it: of 5 items, 1
// becomes 3. An index outside the list, such as -1, comes back unchanged.
int TWallpaperList::ReverseOrder(int index) {
  std::reverse(FItems.begin(), FItems.end());
  CountChanged();
  return index >= 0 && index < Count() ? Count() - 1 - index : index;
}

int TWallpaperList::Randomize(int index) {
  if (Count() > 2) {
    // Makes Count() / 2 + 1 random swaps, so 10 items get 6 and some may stay where they were.
    // Lists of one or two items are left alone.
    for (int i = 0; i < Count() / 2 + 1; ++i) {
      const int a = RandomPos();
      const int b = RandomPos();
      std::swap(FItems[size_t(a)], FItems[size_t(b)]);
      // Keeps index on the same record: with index 3 and a swap of 3 and 7 it becomes 7. The else
      // matters, because a second plain test would move it straight back.
      if (index == a) index = b;
      else if (index == b) index = a;
    }
  }
  CountChanged();
  return index;
}

// Throws for a local item, so callers must check the location first. Both hooks run around every
// attempt, and OnAfterDownload is called after a failure too.
bool TWallpaperList::DownloadWall(PWallpaper wallpaper) {
  if (!wallpaper->IsOnline())
    throw EKorvexError(QStringLiteral("This function should be applied only on online wallpapers! ") +
                       wallpaper->ItemName());
  if (OnBeforeDownload) OnBeforeDownload(wallpaper);
  QString why;
  const bool ok = wallpaper->DownloadFile(&why);
  // Keeps the latest failure only, as the address with the reason in brackets; a later success
  // does not clear it.
  if (!ok) LastFailedDownload = wallpaper->FURL + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
  if (OnAfterDownload) OnAfterDownload(wallpaper);
  return ok;
}

int TWallpaperList::DownloadAll(const std::function<void(const QString&)>& progress) {
  const int total = OnlineWallpaperCount();
  int done = 0;
  for (auto& w : FItems) {
    // Webcam pictures are left out because they go stale, and so are items whose file is present
    // or whose retry is not yet allowed.
    if (w->Location != flOnline || IsExistingFile(w->LocalFile) || !w->CanRetryFailedDown()) continue;
    if (DownloadWall(w.get())) ++done;
    if (progress) progress(QString::number(done + 1) + QStringLiteral(" of ") + QString::number(total));
  }
  return done;
}

int TWallpaperList::OnlineWallpaperCount() const {
  return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& w) { return w->Location == flOnline; }));
}

// Forgets the downloaded copies without deleting them from disk. With LocalFile empty,
// GetWallpaper sees the picture as missing and may fetch it again.
void TWallpaperList::ResetDownloadInfo() {
  for (auto& w : FItems) {
    if (w->Location != flOnline) continue;
    w->DownloadTime = 0;
    w->LocalFile.clear();
    w->ResolutionX = w->ResolutionY = 0;
    w->FileSize = 0;
    w->IsInvalid = false;
  }
}

// Goes straight to Append because the made-up paths need not exist and the filters could turn them
// away. Numbers run from 0 to 9999 and may repeat.
void TWallpaperList::AppendTest(int howMany) {
  for (int i = 0; i < howMany; ++i)
    Append(MakeWallpaper(QStringLiteral("/test/%1.jpg").arg(LibraryEnv().RandomBelow(10000)), false));
  CountChanged();
}
