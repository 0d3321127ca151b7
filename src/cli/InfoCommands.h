#pragma once

#include <QStringList>

// korvexctl info memory [--proc DIR]: the memory page's lines, one per line.
int RunInfoCommand(const QStringList& args);
