#pragma once
// The program's scheduling priority in three steps, as the settings store it.

#include <QString>

enum TPriorityLevel { plIdle = 1, plNormal = 2, plHigh = 3 };

// Asks for the level; the system may refuse (raising needs privilege on Linux). Returns the
// level the process really has afterwards, with the refusal's reason in *why.
TPriorityLevel SetProcessPriority(TPriorityLevel level, QString* why = nullptr);
TPriorityLevel ProcessPriority();
QString PriorityLevelName(TPriorityLevel level);
