#pragma once

#include <QStringList>

// korvexctl info memory [--proc DIR]: the memory page's lines, one per line.
// korvexctl info report [--screens ...]: the information window's system report.
int RunInfoCommand(const QStringList& args);
