#include "i18n/ui/TTranslator.h"

#include "common/ccAppData.h"
#include "common/ccAtomicFile.h"
#include "common/ccErrors.h"
#include "common/ccIniFile.h"
#include "common/ccLog.h"
#include "settings/ZenloIniFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <algorithm>
#include <optional>

namespace {
TTranslator* gTranslator = nullptr;
const QString kLastLanguage = QStringLiteral("Last_Language");
// Holds the FLoadedFile a window was last translated with; eventFilter compares the two.
const char* const kDoneProperty = "kxTranslatedWith";
const char* const kProps[] = {"Caption", "Hint", "TextHint"};

QString SettingsSection() { return AppName(); }

// A window needs an object name because that name is its section in the file. Menus are left out
// here, as Walk reaches them as parts of the window that owns them.
bool IsOurWindow(const QWidget* w) {
  return w->isWindow() && !qobject_cast<const QMenu*>(w) && !w->objectName().isEmpty() &&
         !w->objectName().startsWith(QLatin1String("qt_"));
}

// The tab widget a page belongs to, and the page's index there.
QTabWidget* TabOf(QObject* page, int* index) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent. Other children of that stack have index -1 and are not pages.
  auto* stack = qobject_cast<QStackedWidget*>(page->parent());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parent()) : nullptr;
  if (!tabs) return nullptr;
  *index = tabs->indexOf(static_cast<QWidget*>(page));
  return *index >= 0 ? tabs : nullptr;
}

// An action's tool tip falls back to its text; only one set on purpose is a hint.
QString ActionHint(const QAction* a) {
  // Rebuilds the tool tip Qt derives from the text: "&Open..." gives "Open", so a tool tip of
  // "Open" counts as no hint.
  QString shown = a->text();
  shown.remove(QLatin1Char('&'));
  if (shown.endsWith(QLatin1String("..."))) shown.chop(3);
  return a->toolTip() == shown ? QString() : a->toolTip();
}

// Whether `o` publishes `prop`, and its text now.
bool Get(QObject* o, const char* prop, QString* text) {
  // The order of the tests decides which text is meant. A window gives its title even if it is a
  // label, and a tab page that is a group box gives its own title, not the tab's. `text` is
  // written only when the result is true.
  const QByteArray p(prop);
  auto* w = qobject_cast<QWidget*>(o);
  if (p == "Caption") {
    int tab = -1;
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) *text = w->windowTitle();
    else if (auto* menu = qobject_cast<QMenu*>(o)) *text = menu->title();
    else if (auto* a = qobject_cast<QAction*>(o)) *text = a->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) *text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(o)) *text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(o)) *text = g->title();
    else if (QTabWidget* tabs = TabOf(o, &tab)) *text = tabs->tabText(tab);
    else return false;
    return true;
  }
  if (p == "Hint") {
    int tab = -1;
    if (auto* a = qobject_cast<QAction*>(o)) *text = ActionHint(a);
    else if (QTabWidget* tabs = TabOf(o, &tab)) *text = tabs->tabToolTip(tab);
    else if (w) *text = w->toolTip();
    else return false;
    return true;
  }
  if (auto* e = qobject_cast<QLineEdit*>(o)) *text = e->placeholderText();
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) *text = pe->placeholderText();
  else if (auto* te = qobject_cast<QTextEdit*>(o)) *text = te->placeholderText();
  else return false;
  return true;
}

// The tests must stay in the same order as in Get, or a text would be read from one place and
// written to another. TranslateWindow stores the "kxDesigned." properties before it calls this,
// and they tell a designed text from one out of a file.
void Set(QObject* o, const char* prop, const QString& text) {
  const QByteArray p(prop);
  auto* w = qobject_cast<QWidget*>(o);
  int tab = -1;
  if (p == "Caption") {
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) w->setWindowTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(o)) menu->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
      // A shared file must not bring markup, links or pictures into our windows.
      const bool designed = l->property("kxDesigned.Caption").toString() == text;
      // The designed text gets its saved format back. The format is set before the text, so a
      // file's text is not shown as markup even for a moment.
      l->setTextFormat(designed ? Qt::TextFormat(l->property("kxDesigned.Format").toInt()) : Qt::PlainText);
      l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else if (QTabWidget* tabs = TabOf(o, &tab)) tabs->setTabText(tab, text);
  } else if (p == "Hint") {
    // Tool tips show rich text too; a translated one is shown as it is written.
    const QString safe = Qt::mightBeRichText(text) && o->property("kxDesigned.Hint").toString() != text
                             ? QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>")
                             : text;
    if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(safe);
    else if (QTabWidget* tabs = TabOf(o, &tab)) tabs->setTabToolTip(tab, safe);
    else if (w) w->setToolTip(safe);
  } else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setPlaceholderText(text);
  else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) pe->setPlaceholderText(text);
  else if (auto* te = qobject_cast<QTextEdit*>(o)) te->setPlaceholderText(text);
}

// Texts the program fills in as it runs (a folder, a file name) are neither written nor
// applied: they would carry one user's paths into another's windows.
bool FilledAtRunTime(const QObject* o, const char* prop) {
  return o->property("kxFilledAtRunTime").toString().split(QLatin1Char(',')).contains(QLatin1String(prop));
}

bool Skipped(QObject* o, bool withActions) {
  // An object without a tag reads as 0 and is not skipped.
  if (o->property("tag").toInt() == 128) return true;
  auto* tool = qobject_cast<QToolButton*>(o);
  // A tool button with a default action shows that action's text, so it is left to the action
  // unless the caller asks for both.
  return !withActions && tool && tool->defaultAction();
}

// The window's named parts in the order they were made; other windows keep their own.
void Walk(QObject* parent, QList<QObject*>& out) {
  for (QObject* child : parent->children()) {
    // Nested windows have sections of their own. A menu also counts as a window in Qt but belongs
    // to its parent's section, so it is let through.
    if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    const QString name = child->objectName();
    // The toolkit's own parts carry no texts of ours, but may hold ours (a tab widget's pages).
    const bool internal = name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
    // Unnamed parts have no key and are not listed, yet the walk still goes into them to reach
    // named ones below. The parent itself is not added; callers put the window in the list first.
    if (!name.isEmpty() && !internal) out << child;
    Walk(child, out);
  }
}

QList<QWidget*> Windows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsOurWindow(w)) out << w;
  // The toolkit keeps windows in no particular order; files written twice must be the same.
  std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
    return QString::compare(a->objectName(), b->objectName(), Qt::CaseInsensitive) < 0;
  });
  return out;
}
}  // namespace

TTranslator* Translator() { return gTranslator; }

TTranslator::TTranslator(QObject* parent) : QObject(parent) {
  try {
    // A failed read of the settings must not stop the program from starting; it then begins with
    // the designed language.
    LastLanguage = TZenloIniFile(SettingsSection()).Read(kLastLanguage, QString());
  } catch (const EKorvexError&) {
    LastLanguage.clear();
  }
  gTranslator = this;
  // On the application object the filter sees the events of all its widgets, so new windows need
  // no registration. The QApplication must therefore exist before the translator.
  qApp->installEventFilter(this);
}

TTranslator::~TTranslator() {
  // Only the current translator clears the pointer, so destroying an older one leaves a newer one
  // reachable.
  if (gTranslator == this) gTranslator = nullptr;
}

QString TTranslator::GetLangFolder() { return UserLanguageFolder(); }

void TTranslator::Remember() {
  // Failure to write is only logged: the language is already on the windows and stays there for
  // this run.
  if (!RemembersChoice) return;
  try {
    TZenloIniFile(SettingsSection()).Write(kLastLanguage, LastLanguage);
  } catch (const EKorvexError& e) {
    LogIfReady(lvWarnings, QStringLiteral("The language chosen is not remembered: ") + e.Message());
  }
}

void TTranslator::LoadLastTranslation() {
  // Only the base name is used, so "German.ini" is looked up as "German" and the user's copy is
  // found before the shipped one. If the file is gone or cannot be loaded, the remembered name is
  // cleared as well, so the next start does not try it again.
  const QString file = LanguageFile(QFileInfo(LastLanguage).completeBaseName());
  if (!LastLanguage.isEmpty() && !file.isEmpty() && LoadTranslation(file)) return;
  if (!LastLanguage.isEmpty()) {
    LastLanguage.clear();
    Remember();
  }
}

bool TTranslator::LoadTranslation(const QString& fileName) {
  FTexts.clear();
  QString locale;
  if (fileName.isEmpty()) {
    Authors = kDefaultAuthors;
    LastLanguage.clear();
  } else {
    if (!QFileInfo(fileName).isFile()) return false;
    ForgetIniCache();  // the translator's editor may have saved it a moment ago
    const TIniFile ini(fileName);
    if (ini.ReadAsLegacyEncoding())
      LogIfReady(lvWarnings, QStringLiteral("The translation is not UTF-8; read as Windows-1252: ") + fileName);
    for (const QString& section : ini.ReadSections()) {
      // Sections and keys are stored in lower case to make lookups ignore case: "btnOK.Caption"
      // under "[frmSettings]" is found as "btnok.caption" in "frmsettings".
      QHash<QString, QString>& texts = FTexts[section.toLower()];
      for (const QString& key : ini.ReadSection(section)) texts.insert(key.toLower(), TextFromValue(ini.ReadString(section, key, QString())));
    }
    Authors = ini.ReadString(QStringLiteral("Authors"), QStringLiteral("Name"), kDefaultAuthors);
    locale = ini.ReadString(QStringLiteral("Authors"), QStringLiteral("Locale"), QString()).trimmed();
    // Without the folder, the name stays usable when the folders move; LanguageFile finds the
    // place again.
    LastLanguage = QFileInfo(fileName).fileName();
  }
  // Must be set before the windows are translated, because TranslateWindow marks each one with it.
  FLoadedFile = fileName;
  ApplyLocale(locale);
  for (QWidget* w : Windows()) TranslateWindow(w);
  Remember();
  return true;
}

void TTranslator::ApplyLocale(const QString& locale) {
  // The previous Qt texts go first, so that standard buttons and dialogs do not keep the last
  // language when the new one has none.
  if (FQtTexts) {
    QCoreApplication::removeTranslator(FQtTexts);
    delete FQtTexts;
  }
  // QLocale turns a name it does not know into the C locale, so an unknown name is treated like an
  // empty one: left to right, with Qt's built-in texts. "ar" gives right to left, and "de" looks
  // for the qtbase file for German.
  const bool valid = !locale.isEmpty() && QLocale(locale).language() != QLocale::C;
  QGuiApplication::setLayoutDirection(valid ? QLocale(locale).textDirection() : Qt::LeftToRight);
  if (!valid) return;
  auto* qt = new QTranslator(this);
  if (qt->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
    FQtTexts = qt;
  } else {
    delete qt;
  }
}

void TTranslator::TranslateWindow(QWidget* window) {
  window->setProperty(kDoneProperty, FLoadedFile);
  if (Skipped(window, ParseCtrlsWithAction)) return;
  const QHash<QString, QString> none;
  const auto section = FTexts.constFind(window->objectName().toLower());
  const QHash<QString, QString>& texts = section == FTexts.constEnd() ? none : *section;
  QList<QObject*> parts{window};
  Walk(window, parts);
  for (QObject* o : parts) {
    if (Skipped(o, ParseCtrlsWithAction)) continue;
    for (const char* prop : kProps) {
      QString now;
      if (FilledAtRunTime(o, prop) || !Get(o, prop, &now)) continue;
      // Every load starts from the designed text, so a missing key never keeps another language.
      const QByteArray designedKey = QByteArray("kxDesigned.") + prop;
      QVariant designed = o->property(designedKey.constData());
      if (!designed.isValid()) {
        designed = now;
        o->setProperty(designedKey.constData(), now);
        if (auto* l = qobject_cast<QLabel*>(o); l && QByteArray(prop) == "Caption")
          l->setProperty("kxDesigned.Format", int(l->textFormat()));
      }
      const QString text = texts.value((o->objectName() + QLatin1Char('.') + QLatin1String(prop)).toLower());
      const QString wanted = text.isEmpty() ? designed.toString() : text;
      if (wanted != now) Set(o, prop, wanted);
    }
  }
}

bool TTranslator::SaveTranslation(const QString& fileName, bool overwrite, QString* error) {
  try {
    // A new file is made on its own first and then replaces the old one in one step: a full
    // disk must not leave the translator without either.
    std::optional<QTemporaryDir> fresh;
    if (overwrite) {
      fresh.emplace();
      if (!fresh->isValid()) {
        if (error) *error = QStringLiteral("Cannot replace ") + fileName + QStringLiteral(": ") + fresh->errorString();
        return false;
      }
    }
    const QString target = fresh ? fresh->filePath(QStringLiteral("translation.ini")) : fileName;
    ForgetIniCache();
    TIniFile ini(target);
    ini.BeginUpdate();
    ini.WriteString(QStringLiteral("Authors"), QStringLiteral("Name"), Authors);
    for (QWidget* window : Windows()) {
      if (Skipped(window, ParseCtrlsWithAction)) continue;
      QList<QObject*> parts{window};
      Walk(window, parts);
      for (QObject* o : parts) {
        if (Skipped(o, ParseCtrlsWithAction)) continue;
        for (const char* prop : kProps) {
          QString text;
          if (FilledAtRunTime(o, prop) || !Get(o, prop, &text)) continue;
          const auto* action = qobject_cast<QAction*>(o);
          if ((text.isEmpty() && DontSaveEmpty) || text.startsWith(QLatin1Char('@')) ||
              (action && (action->isSeparator() || text.trimmed() == QLatin1String("-"))))
            continue;
          ini.WriteString(window->objectName(), o->objectName() + QLatin1Char('.') + QLatin1String(prop), ValueFromText(text));
        }
      }
    }
    ini.EndUpdate();
    if (!fresh) return true;
    QFile made(target);
    QString why;
    if (!made.open(QIODevice::ReadOnly) || !WriteFileAtomically(fileName, made.readAll(), &why)) {
      if (error) *error = QStringLiteral("Cannot replace ") + fileName + QStringLiteral(": ") + (why.isEmpty() ? made.errorString() : why);
      return false;
    }
    ForgetIniCache();
    return true;
  } catch (const EKorvexError& e) {
    if (error) *error = e.Message();
    return false;
  }
}

bool TTranslator::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because the filter also sees objects that are not widgets, for which
  // the cast would be invalid.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // A window made after the last load gets its texts the first time it shows.
    if (IsOurWindow(w) && w->property(kDoneProperty).toString() != FLoadedFile) TranslateWindow(w);
  }
  // The event is passed on, so the window still shows as usual, now with its new texts. With the
  // designed language loaded, a new window has no mark and FLoadedFile is empty; both compare
  // equal and nothing is done.
  return QObject::eventFilter(watched, event);
}
