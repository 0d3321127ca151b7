#pragma once
// The desktop around us: its icon window, its panels, everyone's windows, our window's
// stacking; the monitors' power, the screen saver and the display settings. Each call returns
// an empty text when done, else why not ("not available on this desktop: …").

#include <QString>

// Hides or shows the windows that draw the desktop's icons (type DESKTOP).
QString SetDesktopIconsVisible(bool visible);
// Hides or shows the panels and docks (type DOCK).
QString SetTaskbarVisible(bool visible);
// Asks the window manager to show the desktop (every window out of the way), or to stop.
QString ShowDesktop(bool on);
// Keeps the window above the others, or not, without moving, resizing or activating it.
QString SetStayOnTop(unsigned long window, bool on);

// Powers the monitors down now (they wake on input).
QString MonitorsOff();
// Starts the screen saver now.
QString StartScreenSaver();
// Opens the desktop's own display settings.
QString OpenDisplaySettings();
// The screen saver starts after this many idle minutes; lock: it asks for the password.
QString SetScreenSaver(int minutes, bool lock);
