#pragma once

#include <QStringList>

// korvexctl image info FILE | image thumb FILE --width N --out OUT.jpg; returns the exit code.
int RunImageCommand(const QStringList& args);
