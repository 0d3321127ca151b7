#pragma once
// Puts a translation file's texts on the program's windows, and writes the windows' texts
// into such a file. Captions, hints and text hints only: never a value a user typed.

#include "i18n/Translation.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QTranslator;
class QWidget;

class TTranslator : public QObject {
  Q_OBJECT
public:
  // Reads the language chosen last time from the settings.
  explicit TTranslator(QObject* parent = nullptr);
  ~TTranslator() override;

  QString Authors = kDefaultAuthors;
  // The file name (no folder) of the translation loaded; empty for the designed language.
  QString LastLanguage;
  bool DontSaveEmpty = true;
  bool ParseCtrlsWithAction = false;
  // Off for a one-off use (writing a file from the command line): the user's choice stays.
  bool RemembersChoice = true;

  // The remembered language, when its file is still there; otherwise the designed one.
  void LoadLastTranslation();
  // Every window gets the file's texts, starting from its designed ones; an empty name
  // brings the designed language back. False when the file cannot be read.
  bool LoadTranslation(const QString& fileName);
  // Overwrite: a new file replaces the old one whole, in one step (a failure keeps the old
  // one); otherwise its keys stay and ours replace theirs.
  bool SaveTranslation(const QString& fileName, bool overwrite, QString* error = nullptr);
  // One window, as LoadTranslation does for all (windows made later are done when first shown).
  void TranslateWindow(QWidget* window);

  static QString GetLangFolder();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ApplyLocale(const QString& locale);
  void Remember();

  // Section (lower case) → key (lower case) → text.
  QHash<QString, QHash<QString, QString>> FTexts;
  QString FLoadedFile;  // what windows carry as done; empty for the designed language
  QPointer<QTranslator> FQtTexts;
};

// The program's one translator, or null before the main window made it.
TTranslator* Translator();
