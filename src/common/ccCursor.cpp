/*
 * Keeps at most one wait cursor on the application's override stack, however often it is
 * requested; clearing empties the whole stack, other overrides included.
 */
#include "common/ccCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

void CursorBusy() {
  if (HasGui() && !QGuiApplication::overrideCursor()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CursorNotBusy() {
  if (!HasGui()) return;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}
