#pragma once

#include <QStringList>

// korvexctl animate FILE …: the animation behind the desktop icons until stopped.
int RunAnimateCommand(const QStringList& args);
