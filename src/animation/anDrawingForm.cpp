/*
 * Places the window that animations are drawn into, and makes it again when its place changes.
 * FollowDesktop compares the rectangle wanted now with the open one and, when they differ, closes
 * the window and goes through AttachToDesktop, which leaves it hidden until Show is called.
 */
#include "animation/anDrawingForm.h"

#include "common/ccLog.h"

#include <QGuiApplication>
#include <QScreen>

QRect DrawingFormRect(bool expandOnAllMon) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return QRect();
  return expandOnAllMon ? primary->virtualGeometry() : primary->geometry();
}

bool TDrawingForm::AttachToDesktop(QString* why) {
  QString reason;
  const QRect rect = Area.isEmpty() ? DrawingFormRect(ExpandOnAllMon) : Area;
  if (!FWindow.Open(rect, &reason, false)) {
    if (why) *why = reason;
    return false;
  }
  FShown = false;
  if (!FWindow.BehindIcons()) {
    if (why) *why = FWindow.AttachNote();
    return false;
  }
  return true;
}

bool TDrawingForm::FollowDesktop(QString* why) {
  if (!Exists()) return false;
  const QRect rect = Area.isEmpty() ? DrawingFormRect(ExpandOnAllMon) : Area;
  // An unchanged rectangle keeps the window as it is, shown or hidden.
  if (rect == FWindow.Rect()) return true;
  FWindow.Close();
  return AttachToDesktop(why);
}

void TDrawingForm::Show() {
  FShown = true;
  FWindow.SetMapped(true);
}

void TDrawingForm::Hide() {
  FShown = false;
  FWindow.SetMapped(false);
}

void TDrawingForm::ClearBkg() { FWindow.Fill(Color); }
