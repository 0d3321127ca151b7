/*
 * Compares the controls of a window with the table of settings keys and collects the differences
 * as text. Controls come from the list the settings store itself uses, so one that would be saved
 * elsewhere is noticed. For each key the control's current value is written the way the table
 * writes that kind, then value, range and step are compared. The form must still be as designed:
 * settings loaded beforehand would be reported as wrong defaults. An empty result means that no
 * difference was found.
 */
#include "support/FormKeyCheck.h"

#include "common/ui/cuEdits.h"
#include "common/ui/cuFileList.h"
#include "common/ui/cuHolders.h"
#include "settings/HotKeyCode.h"
#include "settings/SettingsKeys.h"
#include "settings/ui/ZenloIniFileEx.h"

#include <QAction>
#include <QMetaClassInfo>
#include <QSet>
#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

namespace {
// Puts section and key in front, as in "section/key: what", so that a line can be traced to its
// row in the table.
QString Problem(const TSettingKey& k, const QString& what) {
  return QString::fromUtf8(k.Section) + QLatin1Char('/') + QString::fromUtf8(k.Key) + QStringLiteral(": ") + what;
}
}  // namespace

QStringList CheckFormAgainstSettingsKeys(QWidget* form) {
  QStringList problems;
  // What the store files under this form's name, as it saves and loads it.
  const QList<QObject*> owned = TZenloIniFileEx::OwnedComponents(form);
  // Upper and lower case are not told apart; the first match wins, and null means that the store
  // does not keep such a control under this form.
  auto ownedNamed = [&](const QString& key) -> QObject* {
    for (QObject* o : owned)
      if (o->objectName().compare(key, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
  };
  for (const TSettingKey& k : SettingsKeysOf(form->objectName())) {
    // Rows that are not tied to a control have nothing on the form to compare with.
    if (!k.IsControl) continue;
    const QString key = QString::fromUtf8(k.Key);
    QObject* control = ownedNamed(key);
    if (!control) {
      // A control the window keeps out of the file on purpose is still checked for its design.
      control = form->findChild<QObject*>(key);
      // Found on the form but not in the store's list: only the kNotStored mark makes that
      // acceptable, and then the checks below still run.
      if (control && !control->property(kNotStored).toBool()) {
        problems << Problem(k, QStringLiteral("the control of that name is kept in another section"));
        continue;
      }
    }
    if (!control) {
      problems << Problem(k, QStringLiteral("no control of that name"));
      continue;
    }
    const QString def = QString::fromUtf8(k.Default);
    QString designed;
    bool kindOk = true;
    int min = 0, max = 0, step = 1;
    bool hasRange = false;
    switch (k.Kind) {
      case skCheckState:
        // The stored numbers differ from Qt's own: unchecked is 0, checked is 1 and partially
        // checked is 2, while Qt counts partial as 1 and checked as 2.
        if (auto* c = qobject_cast<QCheckBox*>(control)) designed = QString::number(int(c->checkState()) == 1 ? 2 : c->isChecked() ? 1 : 0);
        else kindOk = false;
        break;
      case skBoolean:
        if (auto* a = qobject_cast<QAction*>(control)) designed = a->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* b = qobject_cast<QAbstractButton*>(control)) designed = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else kindOk = false;
        break;
      case skInteger:
        if (auto* s = qobject_cast<QSpinBox*>(control)) {
          designed = QString::number(s->value());
          min = s->minimum(), max = s->maximum(), step = s->singleStep(), hasRange = true;
        } else if (auto* sl = qobject_cast<QAbstractSlider*>(control)) {
          designed = QString::number(sl->value());
          // A control of another type can name the property that holds its value in its class
          // info; the range then comes from its minimum and maximum properties.
          min = sl->minimum(), max = sl->maximum(), hasRange = true;
        } else if (const int i = control->metaObject()->indexOfClassInfo("KorvexStoredProperty"); i >= 0) {
          designed = control->property(control->metaObject()->classInfo(i).value()).toString();
          min = control->property("minimum").toInt(), max = control->property("maximum").toInt(), hasRange = true;
        } else {
          kindOk = qobject_cast<QWidget*>(control) != nullptr;  // splitters and the like: position only
          // There is no designed value to read, so the default is copied and the comparison below
          // cannot fail.
          designed = def;
        }
        break;
      case skText:
        if (auto* e = qobject_cast<QLineEdit*>(control)) designed = e->text();
        else if (qobject_cast<TFileDialogHolder*>(control)) designed = def;
        else if (auto* f = qobject_cast<TZenloFileList*>(control)) designed = f->FileName();
        else kindOk = false;
        break;
      case skPath:
        if (auto* p = qobject_cast<TZenloPathEdit*>(control)) designed = p->Edit()->text();
        else kindOk = false;
        break;
      case skPageIndex:
        if (auto* t = qobject_cast<QTabWidget*>(control)) designed = QString::number(t->currentIndex());
        else kindOk = false;
        break;
      case skShortcut:
        if (auto* h = qobject_cast<QKeySequenceEdit*>(control)) designed = QString::number(KeySequenceToHotKeyCode(h->keySequence()));
        else kindOk = false;
        break;
      case skColor:
        // Eight hexadecimal digits, padded with zeros and in capitals: 0xff00 becomes "$0000FF00".
        // The table's text must have the same form, since strings are compared.
        if (auto* c = qobject_cast<TColorDialogHolder*>(control)) designed = QStringLiteral("$%1").arg(c->Color, 8, 16, QLatin1Char('0')).toUpper();
        else if (auto* s = qobject_cast<TColorSwatch*>(control)) designed = QStringLiteral("$%1").arg(s->BrushColor(), 8, 16, QLatin1Char('0')).toUpper();
        else kindOk = false;
        break;
      case skFont:
        if (auto* f = qobject_cast<TFontDialogHolder*>(control)) designed = f->Font.family();
        else kindOk = false;
        break;
      default:
        // Kinds without a case of their own count as matching, whatever the control is.
        designed = def;
        break;
    }
    if (!kindOk) {
      problems << Problem(k, QStringLiteral("control kind does not fit: ") + QString::fromLatin1(control->metaObject()->className()));
      // Goes on to the next key, as a control of the wrong kind has no value worth comparing.
      continue;
    }
    // An empty default in the table means that the value is not checked.
    if (!def.isEmpty() && designed != def)
      problems << Problem(k, QStringLiteral("designed value %1, expected %2").arg(designed, def));
    // Compared only when both the table and the control have a range.
    if (k.HasRange() && hasRange && (min != k.Min || max != k.Max))
      problems << Problem(k, QStringLiteral("range %1-%2, expected %3-%4").arg(min).arg(max).arg(k.Min).arg(k.Max));
    // Only spin boxes take part: for sliders the step was not read and still has its initial 1.
    if (k.HasRange() && hasRange && qobject_cast<QAbstractSpinBox*>(control) && step != k.Step)
      problems << Problem(k, QStringLiteral("step %1, expected %2").arg(step).arg(k.Step));
  }
  // Where the table says so, every other action is stored and designed unchecked.
  if (KeepsAllActions(form->objectName())) {
    // Holds every key of this form, so that the loop below looks only at actions the table does
    // not list.
    QSet<QString> listed;
    for (const TSettingKey& k : SettingsKeysOf(form->objectName())) listed.insert(QString::fromUtf8(k.Key));
    for (QObject* o : owned)
      if (auto* a = qobject_cast<QAction*>(o); a && a->isCheckable() && !listed.contains(a->objectName()) && a->isChecked())
        problems << form->objectName() + QLatin1Char('/') + a->objectName() + QStringLiteral(": designed checked, expected false");
  }
  return problems;
}
