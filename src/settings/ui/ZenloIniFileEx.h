#pragma once
// A window's state in the settings file: its position, size and font, and the value of each
// of its controls, keyed by the controls' object names in a section named after the window.

#include "settings/ZenloIniFile.h"

class QObject;
class QWidget;

// A control with this property set to true is never read from or written to the file.
inline constexpr char kNotStored[] = "korvexNotStored";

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
  // The controls whose values a window keeps, in the order they are saved.
  static QList<QObject*> OwnedComponents(QWidget* form);

  using TZenloIniFile::Read;
  using TZenloIniFile::Write;

private:
  // Position and size live in the window's own section; its font in FSection.
  QString WindowSection(const QWidget* form) const;
  void WriteWindow(QWidget* form);
  void ReadWindow(QWidget* form);
};

// Saving does nothing while start-up is in progress. Neither function lets an error of the
// settings file reach the user: it goes to the debug output.
void SaveFormState(QWidget* form, bool posOnly = false);
void LoadFormState(QWidget* form, bool posOnly = false);
