#pragma once
// The running program's playlist and its file. Saving takes the file's lock and first merges
// what other processes (korvexctl, a script) changed in the file since we read it: items they
// added are appended, items they removed are removed; the cursor and the counters are ours.

#include "library/KxPlayList.h"

#include <QDateTime>
#include <QSet>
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
  // The list was filled anew from somewhere else (a folder lock, the default playlist): what
  // its file held before is no base to merge against; the next save writes the list as it is.
  void Detach() {
    FStamp = {};
    FBase.clear();
  }
  int Cursor() const { return List.IsEmpty() ? 0 : Playlist.CursorPosition(); }

private:
  // Size and time can match after a change within the same moment; every save of the file
  // is a new file (written aside, then renamed), so its identity tells too.
  struct TStamp {
    qint64 Size = -1;
    QDateTime Modified;
    quint64 Identity = 0;  // the inode where there are inodes
    bool operator==(const TStamp&) const = default;
  };
  static TStamp StampOf(const QString& file);
  void MergeFromDisk();
  void RememberBase();

  TStamp FStamp;
  QSet<QString> FBase;  // the file's items when we last read or wrote it
};
