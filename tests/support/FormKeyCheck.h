#pragma once
// Checks a window's designed controls against the table of settings keys: every key of the
// window's section must be a control of the right kind whose designed value is the default
// and whose range is the table's. Returns one line per problem.

#include <QStringList>

class QWidget;

QStringList CheckFormAgainstSettingsKeys(QWidget* form);
