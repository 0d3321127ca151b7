#pragma once
// The running program's playlist and its file. Saving takes the file's lock and first adds
// what other processes (korvexctl, a script) appended to the file since we read it, so their
// additions are not lost when we write our copy back.

#include "library/KxPlayList.h"

#include <QDateTime>
#include <QString>

class TPlaylistHolder {
public:
  TWallpaperListIO List;
  TPlayList Playlist{List};

  bool Load(const QString& file);
  // The last playlist of the previous run; false when there is none.
  bool LoadLast();
  // "Commando.Korvex" in the data folder, made anew with one image.
  bool MakeCommandLinePlaylist(const QString& image);
  bool Save();
  int Cursor() const { return List.IsEmpty() ? 0 : Playlist.CursorPosition(); }

private:
  struct TStamp {
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const TStamp&) const = default;
  };
  static TStamp StampOf(const QString& file);
  void MergeFromDisk();

  TStamp FStamp;
};
