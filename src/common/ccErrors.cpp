/*
 * Throws EAssertionFailed, with the source file's base name as the unit.
 */
#include "common/ccErrors.h"

#include <QFileInfo>

void RaiseInternalError(const QString& check, const char* sourceFile) {
  throw EAssertionFailed(check, QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName());
}
