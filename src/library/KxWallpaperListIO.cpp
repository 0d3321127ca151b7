#include "library/KxWallpaperListIO.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccCachedStream.h"
#include "common/ccCursor.h"
#include "common/ccFolders.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "common/ccText.h"
#include "online/Links.h"
#include "settings/SystemValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
const QString kReport = QStringLiteral("\nPlease report the steps that led to this error.");
constexpr int kSmallestRecord = 63;  // a record without properties and with empty strings

// Raised inside the reader when a file cannot be what it claims.
struct ECorrupted {};
}  // namespace

QString CleanPlaylistPath(const QString& path) {
#ifndef _WIN32
  return path;  // every character but NUL is legal in a name here
#endif
  QString clean = path;
  for (QChar& c : clean) {
    const ushort u = c.unicode();
    if (u < 32 || u == '"' || u == '*' || u == '<' || u == '>' || u == '?' || u == '|') c = QLatin1Char(' ');
  }
  return clean;
}

void TWallpaperListIO::NewPlaylist(const QString& fileName) {
  Clear();
  FileName = fileName;
}

QString TWallpaperListIO::GetScreenName() const {
  const QString name = QFileInfo(FileName).fileName();
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  return dot < 0 ? name : name.left(dot);
}

bool TWallpaperListIO::Load(const QString& fileName, int& lastCursPos) {
  Clear();
  FileName.clear();
  lastCursPos = 0;
  bool ok = false;
  try {
    ok = ReadFile(fileName, lastCursPos);
  } catch (const ECorrupted&) {
  } catch (const EAssertionFailed&) {  // a count or string that cannot be right
  }
  if (!ok) {
    const bool wasCorrupted = !FileName.isEmpty();  // ReadFile names the file only when it got that far
    Clear();
    FileName.clear();
    lastCursPos = 0;
    if (wasCorrupted)
      ShowErrorBox(QStringLiteral("This playlist file seems to be corrupted. File size: ") +
                   QString::number(FileSizeOf(fileName)) + sLineBreak + fileName);
    return false;
  }
  CountChanged();
  if (OnLoaded) OnLoaded();
  if (RememberAsLast) WriteLastPlaylistValue(FileName);
  return true;
}

bool TWallpaperListIO::ReadFile(const QString& fileName, int& lastCursPos) {
  TReadCachedStream s(fileName);  // a missing or locked file raises EStreamError
  const qint64 size = s.Size();
  if (size < 70) {
    ShowErrorBox(QStringLiteral("This playlist file seems to be corrupted. File size: ") + QString::number(size) +
                 sLineBreak + fileName);
    return false;
  }
  if (!s.ReadMagicNo(QByteArray(Magic))) return false;  // not ours: no message
  sVersion = s.ReadChars(8);
  const bool current = sVersion == "12.37.00" || sVersion == "11.40.00";
  const bool old = sVersion == "11.13.00";
  if (!current && !old) {
    if (AppLog())
      AppLog()->AddWarn(QStringLiteral("This playlist was generated with Korvex v10 (or lower) and is not longer supported.") +
                        sLineBreak + fileName);
    return false;
  }
  FileName = fileName;  // from here on a failure means a damaged file
  s.ReadStringU();      // category
  s.ReadInteger();      // reserved
  const qint32 count = s.ReadInteger();
  FMinPlayed = s.ReadInteger();
  qint32 cursor = s.ReadInteger();
  Shuffle = s.ReadBoolean();
  s.ReadPadding(1023);
  // Every record takes at least 63 bytes: a count that cannot fit is a damaged file, not a
  // reason to allocate.
  // The oldest files store a cursor they never use: only the others are checked for it.
  if (count < 0 || (!old && cursor < 0) || s.Position() > size || qint64(count) > (size - s.Position()) / kSmallestRecord)
    throw ECorrupted();
  if (old) cursor = 0;
  else if (count > 0 && cursor >= count) cursor = count - 1;

  RWallpaper& def = *DefaultWallpaper();
  if (old) {
    def.LoadFromStream1113(s);
  } else {
    def.LoadFromStream(s);
  }
  if (sVersion < QByteArray("12.37.00")) {
    if (def.InheritProp) def.GraphProp.Reset();
    def.IsDefault = true;
    def.InheritProp = false;
  } else if (def.InheritProp) {
    throw ECorrupted();  // "Header wallpaper should not inherit!"
  }
  def.IsDefault = true;
  def.LocalFile = QStringLiteral("<DEFAULT>");
  if (s.Position() > size) throw ECorrupted();

  for (qint32 i = 0; i < count; ++i) {
    auto* w = new RWallpaper;
    w->Reset();
    Append(w);
    if (old) w->LoadFromStream1113(s);
    else w->LoadFromStream(s);
    w->IsDefault = false;
    if (s.Position() > size) throw ECorrupted();  // the file ended inside a record
  }
  lastCursPos = cursor;
  return true;
}

bool TWallpaperListIO::Save(int lastCursorPos) { return SaveAs(FileName, lastCursorPos); }

bool TWallpaperListIO::SaveAs(const QString& fileName, int lastCursorPos) {
  KX_ASSERT(!fileName.isEmpty(), QStringLiteral("TImgPlaylist.SaveAs - No playlist name!") + kReport);
  KX_ASSERT(lastCursorPos <= Count(), QStringLiteral("TImgPlaylist.SaveAs - Invalid cursor position!") + kReport);
  const QString path = CleanPlaylistPath(fileName);
  // A linked playlist is written through to its target; the link stays a link.
  const QString target = ResolveWriteTarget(path);
  const QString folder = QFileInfo(target).absolutePath();
  if (!ForceDirectoriesMsg(folder)) return false;
  if (!CanWriteToFolder(target)) {
    ShowErrorBox(CannotWriteMessage(path));
    return false;
  }
  RWallpaper& def = *DefaultWallpaper();
  KX_ASSERT(!def.InheritProp, QStringLiteral("Header wallpaper should not inherit!"));
  KX_ASSERT(def.IsDefault, QStringLiteral("Header wallpaper should be 'default'!"));

  // Written beside the old file and swapped in at the end: a failed save keeps the old one.
  // What saves killed half-way left goes first; a save going on in another process stays.
  const QString tempPrefix = QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".saving-");
  RemoveStaleTempFiles(folder, tempPrefix);
  const QString temp = folder + QLatin1Char('/') + tempPrefix + TempFileTag();
  std::unique_ptr<TTempFileHold> hold;
  try {
    TWriteCachedStream s(temp, DefaultCacheSize, DefaultCacheSize, false, true);
    hold = std::make_unique<TTempFileHold>(temp);
    s.WriteMagicNo(QByteArray(Magic));
    s.WriteChars(QByteArray(CurrentVersion));
    s.WriteStringU(QStringLiteral("No category"));
    s.WriteInteger(0);
    s.WriteInteger(Count());
    s.WriteInteger(FMinPlayed);
    s.WriteInteger(qMax(0, lastCursorPos));
    s.WriteBoolean(Shuffle);
    s.WritePadding(1023);
    def.SaveToStream(s);
    for (int i = 0; i < Count(); ++i) Items(i)->SaveToStream(s);
    s.FlushToDisk();
  } catch (const EStreamError& e) {
    QFile::remove(temp);
    ShowErrorBox(CannotWriteMessage(path) + sLineBreak + sLineBreak + e.Message());
    return false;
  }
#ifndef _WIN32
  // The new file gets the old one's permission bits: a private playlist stays private.
  ::chmod(QFile::encodeName(temp).constData(), mode_t(ReplacementMode(target)));
#endif
  if (!ReplaceFile(temp, target)) {
    QFile::remove(temp);
    ShowErrorBox(CannotWriteMessage(path));
    return false;
  }
  FileName = path;
  if (RememberAsLast) WriteLastPlaylistValue(FileName);
  return true;
}

void TWallpaperListIO::LoadDefaultPlaylist(bool loadMyPictures) {
  const QString shipped = SystemFolder() + QStringLiteral("DefaultPlaylist.Korvex");
  int cursor = 0;
  if (QFileInfo(shipped).isFile()) Load(shipped, cursor);
  else if (loadMyPictures) LoadFromMyPictures();
  SaveAs(DataFolder() + QStringLiteral("DefaultPlaylist.Korvex"), 0);
}

void TWallpaperListIO::LoadFromMyPictures() {
  FileName = DataFolder() + QStringLiteral("DefaultPlaylist.Korvex");
  LoadFolder(MyPicturesFolder(), FileName);
}

bool TWallpaperListIO::LoadFolder(const QString& folder, const QString& saveAs) {
  TBusyCursor busy;
  if (!QFileInfo(folder).isDir()) return false;
  Clear();
  AppendFolder(folder, true);
  SaveAs(saveAs, 0);
  if (OnLoaded) OnLoaded();
  return true;
}

QString TWallpaperListIO::LockOnFolder(const QString& folder, const QString& playlistName) {
  int cursor = 0;
  if (QFileInfo(playlistName).isFile() && Load(playlistName, cursor)) ClearOnlyList();
  else Clear();
  const QString cut = AppendFolder(folder, true);
  FileName = playlistName;
  if (OnLoaded) OnLoaded();
  return cut;
}

void TWallpaperListIO::BuildPredefinedPlaylist(const QString& txtFile) {
  if (!FileExistsMsg(txtFile)) return;
  QStringList names = ReadOnlineList(txtFile).Addresses;
  if (!names.isEmpty()) AppendFiles(names, false);
}
