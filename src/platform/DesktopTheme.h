#pragma once
// The desktop's colours and fonts for a program on the offscreen platform.

#ifndef _WIN32
// The offscreen platform takes no theme, so "clBtnFace" and the default font would read
// differently than in the windows. This loads the theme an X11 session gives the toolkit (KDE's
// colours, a theme plug-in named by QT_QPA_PLATFORMTHEME, …) and makes its palette and font the
// application's. Needs the QGuiApplication; once per process.
void AdoptDesktopTheme();
#endif
