/*
 * Declares small keepers of user choices. A holder's public fields are both input and output: fill
 * them, call Execute, and read them again when it returns true. The swatch shows a colour and
 * reports left clicks, leaving it to its owner to open a dialog.
 */
#pragma once
// Small pieces a window keeps settings in: a colour swatch, a toggle switch, and holders
// for the choices made in colour, file and font dialogs.

#include "common/ccColors.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QObject>

class TColorSwatch : public QFrame {
  Q_OBJECT
public:
  explicit TColorSwatch(QWidget* parent = nullptr);
  TColor BrushColor() const { return FColor; }
  void SetBrushColor(TColor c);
Q_SIGNALS:
  void Clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TColor FColor = clWhite;
};

class TZenloToggleSwitch : public QCheckBox {
  Q_OBJECT
public:
  using QCheckBox::QCheckBox;
  bool IsOn() const { return isChecked(); }
};

class TColorDialogHolder : public QObject {
  Q_OBJECT
public:
  explicit TColorDialogHolder(QObject* parent = nullptr) : QObject(parent) {}
  TColor Color = clBlack;
  bool Execute(QWidget* parent);
};

class TFileDialogHolder : public QObject {
  Q_OBJECT
public:
  enum TKind { fdOpen, fdSave };
  explicit TFileDialogHolder(TKind kind, QObject* parent = nullptr) : QObject(parent), Kind(kind) {}
  TKind Kind;
  // The dialog starts from this when it is set, and InitialDir is then ignored.
  QString FileName;
  QString InitialDir;
  QString Filter;
  QString Title;
  bool Execute(QWidget* parent);
};

class TFontDialogHolder : public QObject {
  Q_OBJECT
public:
  explicit TFontDialogHolder(QObject* parent = nullptr) : QObject(parent) {}
  QFont Font;
  // Execute does not touch this; Qt's font dialog returns only a font.
  TColor Color = clBlack;
  bool Execute(QWidget* parent);
};
