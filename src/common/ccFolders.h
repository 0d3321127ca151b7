#pragma once
// Folder and file checks. Each check reports its own failure in a message box and
// returns false; none throws except where noted.

#include <QByteArray>
#include <QString>
#include <QStringList>

bool DirectoryExistsNoBlank(const QString& path, bool followLinks = true);
bool DirectoryExistMsg(const QString& path);
// 0: existed already, 1: created with all missing parents, -1: could not be created.
// An empty path is an internal error.
int ForceDirectories(const QString& path);
bool ForceDirectoriesMsg(const QString& path);
bool FileExistsMsg(const QString& file);
// The folder part (with a trailing '/') of a valid path; for an invalid one an empty text
// when quiet, else an EKorvexError.
QString PathCheck(const QString& path, bool quiet);
bool CanWriteToFolder(const QString& path);
// The folder lies where removable media are mounted (/media, /run/media, /mnt) and no medium
// is mounted there now: the counterpart of a drive that is not ready.
bool RemovableMediumMissing(const QString& path);
QString CannotWriteMessage(const QString& path);
qint64 FileSizeOf(const QString& file);
void StringToFile(const QString& file, const QString& text, bool overwrite, bool withBom);
QString StringFromFile(const QString& file);
// The first `maxBytes` of a small file such as the kernel's value files, with plain system
// calls (read every second by the power tick); empty when it cannot be read.
QByteArray ReadSmallFile(const QByteArray& path, int maxBytes);
