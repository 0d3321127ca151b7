#pragma once
// A form's state in the settings file: a window's position, size and font, and the value of
// each control of the form, keyed by the controls' object names in a section named after it.
// A form is a window, or a panel named "frm…" whose controls show inside another window; either
// way its controls keep the form's section wherever they are shown.

#include "settings/ZenloIniFile.h"

class QObject;
class QWidget;

// A control with this property set to true is never read from or written to the file.
inline constexpr char kNotStored[] = "korvexNotStored";
// A widget with this property (a form's name) belongs to that form wherever it is shown.
inline constexpr char kPartOfForm[] = "korvexPartOfForm";

class TZenloIniFileEx : public TZenloIniFile {
public:
  explicit TZenloIniFileEx(const QString& sectionName, const QString& forcedPath = QString());

  bool ShowPositionWarn = true;

  // The window itself, then (unless posOnly) every supported control it owns, in order.
  void SaveForm(QWidget* form, bool posOnly);
  void LoadForm(QWidget* form, bool posOnly);
  // One control, or the window itself when given the window.
  void Write(QObject* comp);
  void Read(QObject* comp);
  static bool IsSupported(QObject* comp);
  // The controls whose values a form keeps, in the order they are saved: its own, those of its
  // parts shown elsewhere, none of another form's.
  static QList<QObject*> OwnedComponents(QWidget* form);
  static bool IsForm(const QObject* o);

  using TZenloIniFile::Read;
  using TZenloIniFile::Write;

private:
  // Position and size live in the window's own section; its font in FSection.
  QString WindowSection(const QWidget* form) const;
  // The section of a control: its form's name.
  QString SectionOf(QObject* comp) const;
  void WriteWindow(QWidget* form);
  void ReadWindow(QWidget* form);
};

// `part` is a piece of the form named `formName` that lives inside another form.
void SetFormOfPart(QWidget* part, const QString& formName);
// Shows `form`'s `part` in `page` of another window; its controls stay the form's.
void DockFormPart(QWidget* form, QWidget* part, QWidget* page);

// Saving does nothing while start-up is in progress. Neither function lets an error of the
// settings file reach the user: it goes to the debug output.
void SaveFormState(QWidget* form, bool posOnly = false);
void LoadFormState(QWidget* form, bool posOnly = false);
