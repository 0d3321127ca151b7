#pragma once
// A short message from the desktop's notification service (the bubble most desktops show in a
// corner), for things the user should see even with the program's windows hidden.

#include <QString>

// False with the reason when no notification service answers; the caller shows the text its
// own way then.
bool ShowDesktopNotification(const QString& title, const QString& text, int timeoutMs, QString* why = nullptr);
