#pragma once
// What a file is, judged by its extension (compared without regard to case).

#include <QByteArrayView>
#include <QString>

bool IsJpeg(const QString& file);
bool IsJpeg2000(const QString& file);
bool IsBmp(const QString& file);
bool IsGif(const QString& file);
bool IsPng(const QString& file);
bool IsWB1(const QString& file);
// A playlist (".Korvex").
bool IsPlaylistFile(const QString& file);
// JPEG, JPEG 2000, BMP, GIF or PNG (not WB1).
bool IsImage(const QString& file);
// Videos that can play as wallpaper.
bool IsVideo(const QString& file);
// The wider list of video extensions, used to pass over videos.
bool IsVideoWide(const QString& file);
// The extension with its dot, in upper case ("" when none).
QString UpperExt(const QString& file);
// An address on the web: "http://", "https://" at the start, or "www." within the first 9
// characters (an absolute local path never is).
bool IsWebAddress(const QString& address);
bool IsWebAddress(QByteArrayView utf8);
