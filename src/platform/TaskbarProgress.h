#pragma once
// The countdown on the program's entry in the taskbar or dock, where the desktop draws one:
// the launcher-entry signal that Plasma, Dash to Dock, Unity and other docks read. Where
// nothing listens (plain X11) the signal costs next to nothing.

#include <QString>

// `fraction` 0..1, shown while `visible`. False with the reason when there is no session bus
// (or no such signal on this system).
bool SetTaskbarProgress(double fraction, bool visible, QString* why = nullptr);
