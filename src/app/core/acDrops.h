#pragma once
// What the user dropped on the main window, and what becomes of it.

#include <QImage>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "online/PageImage.h"

class QMimeData;
class QObject;

struct TDropData {
  QStringList Files;  // local files and folders
  QUrl Address;       // a web address (the first one)
  QString Title;
  QImage Picture;     // a picture a browser handed along
};
// From a drop's data: file lists, browser links (with their titles) and pictures.
TDropData DropDataFrom(const QMimeData& mime);

enum TDropAction { daUnsupported, daLoadPlaylist, daAppendFiles, daSavePicture, daAppendAddress, daPageImage, daPickFromGallery };

struct TDropPlan {
  TDropAction Action = daUnsupported;
  QString Playlist;   // daLoadPlaylist
  QString Warning;    // shown after the playlist was loaded
  QStringList Folders;  // daAppendFiles: appended with their subfolders
  QStringList Files;
};
TDropPlan PlanDrop(const TDropData& drop);

class TPlaylistHolder;

struct TDropResult {
  QString Warning;  // for a box
  QString Error;    // for the log
  bool Changed = false;
};
// Carries out a plan, all but the page download (that one waits on the network: run
// FetchPageImage on a worker, then AppendDownloaded). Dragged pictures go to folder.
TDropResult RunDrop(const TDropPlan& plan, const TDropData& drop, TPlaylistHolder& playlist, const QString& folder);
// FetchPageImage on a worker thread; done runs on context's thread (not when context is gone)
// with the file, or with an empty file and why.
void FetchPageImageLater(QObject* context, const QUrl& page, const QString& folder,
                         std::function<void(const QString& file, const QString& why)> done);
// A file that arrived: appended, the cursor on it.
void AppendDownloaded(TPlaylistHolder& playlist, const QString& file);
