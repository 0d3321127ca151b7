#pragma once
// A wallpaper list bound to a playlist file (".Korvex"): reads versions 12.37.00, 11.40.00
// and 11.13.00, writes 12.37.00.

#include "library/KxWallpaperList.h"

class TWallpaperListIO : public TWallpaperList {
public:
  static constexpr const char* Magic = "*KorvexPlaylist";
  static constexpr const char* CurrentVersion = "12.37.00";
  static constexpr int HeaderSize = 1078;

  QByteArray sVersion;
  QString FileName;
  // Loading and saving remember the file as the last playlist for the next start; tools that
  // only look at a playlist turn this off.
  bool RememberAsLast = true;

  void NewPlaylist(const QString& fileName = QString());
  bool Load(const QString& fileName, int& lastCursPos);
  bool Save(int lastCursorPos);
  bool SaveAs(const QString& fileName, int lastCursorPos);
  QString GetScreenName() const;
  void LoadDefaultPlaylist(bool loadMyPictures);
  void LoadFromMyPictures();
  bool LoadFolder(const QString& folder, const QString& saveAs);
  // Empty, or why only part of the folder was read.
  QString LockOnFolder(const QString& folder, const QString& playlistName);
  void BuildPredefinedPlaylist(const QString& txtFile);

private:
  bool ReadFile(const QString& fileName, int& lastCursPos);
};

// Every character of a path that is invalid in paths becomes a blank (the folder
// separators stay).
QString CleanPlaylistPath(const QString& path);
