#pragma once
// The desktop's own background colour (shown where no wallpaper covers the screen).

#include <QString>
#include <QtGlobal>

// 0x00BBGGRR. False with the reason in *why when this desktop has no such setting or it could
// not be changed; nothing is pretended.
bool SetDesktopColor(quint32 color, QString* why = nullptr);
bool GetDesktopColor(quint32& color, QString* why = nullptr);
