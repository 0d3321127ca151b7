#pragma once
// Putting the computer to sleep or switching it off, as the user could from the desktop's
// menu: through logind on Linux, never hibernating and never overriding what other programs
// block (unsaved work). polkit may ask the user.

#include <QString>

enum TSessionRequest { srSuspend, srPowerOff };

// True when the system accepted the request. Otherwise *why says why: not available on this
// computer, or the system's refusal with the programs that block it.
bool RequestSessionPower(TSessionRequest request, QString* why);
