/*
 * Saves and restores windows and their controls through an INI file, with the form's name as
 * section and the control's object name as key. SaveForm and LoadForm handle the window itself
 * first, then pass what OwnedComponents collects from the object tree to Write or Read, which pick
 * the conversion by the control's type. A panel docked in another window carries its form's name
 * in a property, and that property steers both the tree walk and the choice of section. Write and
 * Read must agree on how each type is stored. SaveFormState and LoadFormState wrap all this in a
 * short-lived object and send settings file errors to the debug output.
 */
#include "settings/ui/ZenloIniFileEx.h"

#include "common/ccAppData.h"
#include "common/ccMessages.h"
#include "common/ui/cuEdits.h"
#include "common/ui/cuFileList.h"
#include "common/ui/cuHolders.h"
#include "common/ui/cuSpinEdits.h"
#include "common/ui/cuWindowHelpers.h"
#include "settings/HotKeyCode.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMetaClassInfo>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeySequenceEdit>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kWindowState = QStringLiteral("WindowState");
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kFormFont = QStringLiteral("FormFont");

QString ClassName(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); }

// Where earlier versions filed a control: under the window it was shown in.
QString OwnerWindowName(QObject* comp) {
  // The search follows the present parents, so for a docked control it ends at the host window.
  // Menus count as windows in Qt and are passed over to reach the real window around them.
  for (QObject* o = comp; o; o = o->parent()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) return w->objectName();
  }
  return QString();
}

// Without the property the result is an empty string, which the callers take as "not a part". A
// part whose form has no name therefore counts as unmarked.
QString PartOf(const QObject* o) { return o->property(kPartOfForm).toString(); }

// The form a control belongs to: the nearest form, or form's part, around it.
QString FormNameOf(QObject* comp) {
  // The mark is tested before the form test at each level. A check box in a docked panel so meets
  // the panel's mark on its way up and never gets as far as the host window.
  for (QObject* o = comp; o; o = o->parent()) {
    if (const QString part = PartOf(o); !part.isEmpty()) return part;
    if (TZenloIniFileEx::IsForm(o)) return o->objectName();
  }
  return QString();
}

// A composite control of ours that keeps one number names the property in its class info.
const char* StoredProperty(const QObject* o) {
  const QMetaObject* meta = o->metaObject();
  // The lookup covers base classes too, so a class derived from such a control inherits its stored
  // property. The returned text belongs to the static class data and needs no freeing.
  const int index = meta->indexOfClassInfo("KorvexStoredProperty");
  return index < 0 ? nullptr : meta->classInfo(index).value();
}

// Controls that are one value: their children are their own parts, never settings.
bool IsAtomic(QObject* o) {
  // Walk does not go below these. An editable combo box, for instance, contains a line edit that
  // would otherwise be collected as a setting of its own. Tab widgets, stacked widgets and
  // splitters are left out of this test because they store a value and also hold other controls.
  return StoredProperty(o) || qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QLineEdit*>(o) ||
         qobject_cast<QAbstractItemView*>(o) || qobject_cast<TZenloPathEdit*>(o) ||
         qobject_cast<TZenloSpinEditSplit*>(o) || qobject_cast<TFloatSpinEdit*>(o) ||
         qobject_cast<QKeySequenceEdit*>(o) || qobject_cast<QAbstractButton*>(o) ||
         qobject_cast<QAbstractSlider*>(o);
}

// A fixed size is the dialog border here; a dialog whose size may change is resizable.
bool IsResizable(const QWidget* form) {
  // ReadWindow uses the stored width and height only when this returns true; otherwise the form
  // keeps its present size. Equal minimum and maximum sizes are what setFixedSize leaves behind.
  if (form->layout() && form->layout()->sizeConstraint() == QLayout::SetFixedSize) return false;
  const Qt::WindowFlags flags = form->windowFlags();
  if ((flags & Qt::WindowType_Mask) == Qt::Tool || (flags & Qt::FramelessWindowHint)) return false;
  return form->minimumSize() != form->maximumSize();
}

// Dialog file names keep to Latin-1, so any settings reader can take them.
QString Latin1Only(const QString& text) {
  // Replaces one UTF-16 unit at a time, so the length stays the same. A letter such as "é" (233)
  // is kept, "Ж" (1046) becomes "_", and a character stored as a surrogate pair becomes two
  // underscores.
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() > 255) c = QLatin1Char('_');
  return out;
}

// Qt's own containers that only hold the designer's controls (tab pages, a scroll area's
// contents): what is inside them belongs to the window like anything else.
bool IsTransparentContainer(const QString& name) {
  return name == QLatin1String("qt_tabwidget_stackedwidget") || name == QLatin1String("qt_scrollarea_viewport");
}

bool SameForm(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Goes depth first in child order and appends a control before the controls inside it, so a tab
// widget is saved and loaded before what lies on its pages. The flag insideInternal tells whether
// an ancestor below the starting point is one of Qt's own helper objects.
void Walk(QObject* parent, const QString& form, bool insideInternal, QList<QObject*>& out) {
  for (QObject* child : parent->children()) {
    if (TZenloIniFileEx::IsForm(child)) continue;  // another form keeps its own state
    if (const QString part = PartOf(child); !part.isEmpty() && !SameForm(part, form)) continue;  // shown here, kept there
    const QString name = child->objectName();
    // This test must come before the "qt_" prefix test below. Otherwise the contents of tab pages
    // would count as Qt internals, and a designer's control without a name would be dropped
    // silently.
    if (IsTransparentContainer(name)) {
      Walk(child, form, insideInternal, out);
      continue;
    }
    const bool internal = name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
    // Unnamed actions and unnamed pieces inside Qt's helpers are left out. Any other supported
    // control without a name is still collected, so that Write throws and the missing name is
    // noticed.
    const bool unnamedPart = name.isEmpty() && (insideInternal || qobject_cast<QAction*>(child));
    if (!internal && !unnamedPart && TZenloIniFileEx::IsSupported(child)) out << child;
    // Once set, the flag holds for the whole subtree. Named controls in it are still collected if
    // they are supported and their names lack Qt's prefixes.
    if (!IsAtomic(child)) Walk(child, form, insideInternal || internal, out);
  }
}
}  // namespace

TZenloIniFileEx::TZenloIniFileEx(const QString& sectionName, const QString& forcedPath)
    : TZenloIniFile(sectionName, forcedPath) {}

// The refusals come first because a refused control may also match one of the types below. A type
// added here needs a branch in both Write and Read, since each of them throws for a type it does
// not know. If it has inner widgets of its own, IsAtomic must know it as well.
bool TZenloIniFileEx::IsSupported(QObject* c) {
  if (c->property(kNotStored).toBool()) return false;  // a secret, or state that is not the user's choice
  if (qobject_cast<TZenloToggleSwitch*>(c)) return false;  // written only when asked for directly
  if (IsForm(c)) return false;
  return StoredProperty(c) || qobject_cast<QAction*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) ||
         qobject_cast<TZenloPathEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c) ||
         qobject_cast<TZenloSpinEditSplit*>(c) || qobject_cast<QSpinBox*>(c) || qobject_cast<QTabWidget*>(c) ||
         qobject_cast<QStackedWidget*>(c) || qobject_cast<QKeySequenceEdit*>(c) ||
         qobject_cast<QButtonGroup*>(c) || qobject_cast<QSlider*>(c) || qobject_cast<TColorSwatch*>(c) ||
         qobject_cast<TColorDialogHolder*>(c) || qobject_cast<QSplitter*>(c) || qobject_cast<TZenloFileList*>(c) ||
         qobject_cast<TFloatSpinEdit*>(c) || qobject_cast<QDoubleSpinBox*>(c) || qobject_cast<QScrollBar*>(c) ||
         qobject_cast<TFileDialogHolder*>(c) || qobject_cast<TFontDialogHolder*>(c) ||
         qobject_cast<TZenloFolderView*>(c);
}

// Naming a child panel with the "frm" prefix is enough to give it a section of its own and to take
// its controls out of the surrounding window's state. Renaming such a panel changes the section
// its controls are looked up in.
bool TZenloIniFileEx::IsForm(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  if (!w || qobject_cast<const QMenu*>(w)) return false;
  return w->isWindow() || w->objectName().startsWith(QLatin1String("frm"), Qt::CaseInsensitive);
}

QList<QObject*> TZenloIniFileEx::OwnedComponents(QWidget* form) {
  const QString name = form->objectName();
  QList<QObject*> out;
  Walk(form, name, false, out);
  // An unnamed form has to stop here: an empty name would match every widget that lacks the part
  // property, and the loop below would collect them all.
  if (name.isEmpty()) return out;
  // Its parts shown in other windows, in a stable order.
  QList<QWidget*> parts;
  // Parts still inside the form were found by the walk above, so the isAncestorOf test keeps them
  // from being listed twice.
  for (QWidget* w : QApplication::allWidgets())
    if (w != form && !form->isAncestorOf(w) && SameForm(PartOf(w), name)) parts << w;
  // allWidgets promises no order, so the parts are sorted by object name to make the saving order
  // repeatable.
  std::sort(parts.begin(), parts.end(), [](QWidget* a, QWidget* b) { return a->objectName() < b->objectName(); });
  for (QWidget* part : parts) {
    // The part may itself be a control with a value, not just a panel, and Walk looks only at
    // children.
    if (IsSupported(part)) out << part;
    if (!IsAtomic(part)) Walk(part, name, false, out);
  }
  return out;
}

// Write throws for a control without a name or of an unknown type. The catch block closes the
// update begun above before passing the exception on, so BeginUpdate and EndUpdate stay paired.
void TZenloIniFileEx::SaveForm(QWidget* form, bool posOnly) {
  BeginUpdate();
  try {
    WriteWindow(form);
    if (!posOnly)
      for (QObject* comp : OwnedComponents(form)) Write(comp);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TZenloIniFileEx::LoadForm(QWidget* form, bool posOnly) {
  BeginUpdate();  // one look at the file for the whole window
  ReadWindow(form);
  // The controls follow the window in the order OwnedComponents gives. Setting one may fire its
  // change signals, so connected slots can run while later controls still hold their old values.
  if (!posOnly) {
    for (QObject* comp : OwnedComponents(form)) {
      try {
        Read(comp);
      } catch (const EIniFileError& e) {
        // One unreadable value leaves that control as it was; the others still load.
        qDebug().noquote() << e.Message();
      }
    }
  }
  EndUpdate();
}

// A window without a name falls back to the section this object was created with.
QString TZenloIniFileEx::WindowSection(const QWidget* form) const {
  return form->objectName().isEmpty() ? FSection : form->objectName();
}

QString TZenloIniFileEx::SectionOf(QObject* comp) const {
  const QString form = FormNameOf(comp);
  return form.isEmpty() ? FSection : form;
}

// Positions are the window's inner rectangle both ways, normal or maximised, so a window
// reopens exactly where it was whatever its frame. A panel has neither place nor font of its own.
void TZenloIniFileEx::WriteWindow(QWidget* form) {
  // Only real windows pass. For a panel that is a form by its name alone, nothing is written here,
  // though its controls are still saved.
  if (!form->isWindow()) return;
  const QString section = WindowSection(form);
  // Only 0 and 1 are written. ReadWindow also takes 2 as maximised, a value this method does not
  // produce.
  TIniFile::WriteInteger(section, kWindowState, form->isMinimized() ? 1 : 0);
  // A maximised window is stored with its normal bounds, so it reopens normal.
  const QRect normal = form->isMaximized() || form->isMinimized() ? form->normalGeometry() : form->geometry();
  TIniFile::WriteInteger(section, kTop, normal.top());
  TIniFile::WriteInteger(section, kLeft, normal.left());
  TIniFile::WriteInteger(section, kWidth, normal.width());
  TIniFile::WriteInteger(section, kHeight, normal.height());
  Write(kFormFont, form->font(), QColorToTColor(form->palette().color(QPalette::WindowText)));
}

void TZenloIniFileEx::ReadWindow(QWidget* form) {
  if (!form->isWindow()) return;
  const QString section = WindowSection(form);
  const QScreen* screen = form->screen();
  // The screen's rectangle centres a window without a stored position and stands in when the
  // desktop area is empty. With no screen at all, 1024 by 768 is assumed.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // Stored numbers are anyone's: no window larger than the desktop, none far outside it.
  QRect desktop = AvailableDesktop();
  if (desktop.isEmpty()) desktop = area;
  auto stored = [&](const QString& key) { return TIniFile::ValueExists(section, key); };
  auto read = [&](const QString& key, int def) { return TIniFile::ReadInteger(section, key, def); };
  QSize size = form->size();
  if (IsResizable(form)) {
    if (stored(kWidth)) size.setWidth(read(kWidth, size.width()));
    if (stored(kHeight)) size.setHeight(read(kHeight, size.height()));
    // A stored zero or negative width or height discards both numbers, and the form keeps the size
    // it has now.
    if (size.width() <= 0 || size.height() <= 0) size = form->size();
  }
  // The size is limited before the position because the limits for left and top below are worked
  // out from it.
  size = size.boundedTo(desktop.size());
  // On a desktop 1920 wide starting at 0, a window 400 wide may have a left edge from -400 to
  // 1920, so a stored 50000 becomes 1920. QRect's right() is 1919 there, hence the added 1. With
  // nothing stored and a screen of the same width, the window is centred at (1920 - 400) / 2 =
  // 760.
  const int left = stored(kLeft) ? std::clamp(read(kLeft, 0), desktop.left() - size.width(), desktop.right() + 1)
                                 : area.left() + (area.width() - size.width()) / 2;
  const int top = stored(kTop) ? std::clamp(read(kTop, 0), desktop.top() - size.height(), desktop.bottom() + 1)
                               : area.top() + (area.height() - size.height()) / 2;
  form->setGeometry(left, top, size.width(), size.height());
  // The limits above still allow a place just off the desktop, so KeepOnScreen follows once the
  // geometry is set.
  KeepOnScreen(form);
  // The state comes after the geometry, so the restored rectangle is the one a minimised or
  // maximised window returns to. Numbers other than 1 and 2 mean a normal window.
  if (stored(kWindowState)) {
    const int state = read(kWindowState, 0);
    form->setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
  }
  // The present font and text colour serve as starting values and are applied again only if a
  // stored font is found.
  QFont font = form->font();
  TColor colour = QColorToTColor(form->palette().color(QPalette::WindowText));
  bool found = Read(kFormFont, font, &colour);
  // When both sections are the same, a second look would give the same answer. The rollback object
  // points FSection at the window's section for one read and restores it on leaving the block,
  // even after an exception.
  if (!found && section != FSection) {
    // Earlier versions kept the font beside the position.
    const QScopedValueRollback<QString> beside(FSection, section);
    found = Read(kFormFont, font, &colour);
  }
  if (found) {
    form->setFont(font);
    QPalette palette = form->palette();
    palette.setColor(QPalette::WindowText, TColorToQColor(colour));
    form->setPalette(palette);
  }
}

// The object name is the key, so a control without one cannot be stored and raises an error that
// names its class and parent. The branches below are tried from the top and the first match wins,
// so a derived class must stand before its base.
void TZenloIniFileEx::Write(QObject* comp) {
  if (comp->objectName().isEmpty()) {
    QString message = QStringLiteral("TZenloIniFileEx. The control has no name! Class: ") + ClassName(comp);
    if (auto* w = qobject_cast<QWidget*>(comp); w && w->parentWidget())
      message += QStringLiteral(". Parent: ") + w->parentWidget()->objectName();
    throw EKorvexError(message);
  }
  if (IsForm(comp)) {
    WriteWindow(static_cast<QWidget*>(comp));
    return;
  }
  const QString section = SectionOf(comp);
  const QString key = comp->objectName();
  // These helpers name the section explicitly. The colour and font branches call WriteColor and
  // Write with a key alone, which use FSection, and Read looks there for the same types.
  auto writeInt = [&](int v) { TIniFile::WriteInteger(section, key, v); };
  auto writeBool = [&](bool v) { TIniFile::WriteBool(section, key, v); };
  auto writeText = [&](const QString& v) { TIniFile::WriteString(section, key, v); };

  // Combo boxes, tabs and stacked pages are stored by index, so inserting or reordering entries
  // changes what an old number means. A button group stores the position of the checked button in
  // its list, not its id; with none checked that is -1, which Read ignores. A check box gives 0,
  // 1, or 2 for partially checked.
  if (const char* stored = StoredProperty(comp)) writeInt(comp->property(stored).toInt());
  else if (auto* a = qobject_cast<QAction*>(comp)) writeBool(a->isChecked());
  else if (auto* t = qobject_cast<TZenloToggleSwitch*>(comp)) writeBool(t->IsOn());
  else if (auto* c = qobject_cast<QCheckBox*>(comp)) writeInt(int(c->checkState()) == Qt::PartiallyChecked ? 2 : c->isChecked() ? 1 : 0);
  else if (auto* r = qobject_cast<QRadioButton*>(comp)) writeBool(r->isChecked());
  else if (auto* p = qobject_cast<TZenloPathEdit*>(comp)) writeText(p->Path());
  else if (auto* cb = qobject_cast<QComboBox*>(comp)) writeInt(cb->currentIndex());
  else if (auto* e = qobject_cast<QLineEdit*>(comp)) writeText(e->text());
  else if (auto* sp = qobject_cast<TZenloSpinEditSplit*>(comp)) writeInt(sp->Value());
  else if (auto* s = qobject_cast<QSpinBox*>(comp)) writeInt(s->value());
  else if (auto* tw = qobject_cast<QTabWidget*>(comp)) writeInt(tw->currentIndex());
  else if (auto* sw = qobject_cast<QStackedWidget*>(comp)) writeInt(sw->currentIndex());
  else if (auto* k = qobject_cast<QKeySequenceEdit*>(comp)) writeInt(KeySequenceToHotKeyCode(k->keySequence()));
  else if (auto* g = qobject_cast<QButtonGroup*>(comp)) writeInt(int(g->buttons().indexOf(g->checkedButton())));
  else if (auto* sl = qobject_cast<QSlider*>(comp)) writeInt(sl->value());
  else if (auto* sh = qobject_cast<TColorSwatch*>(comp)) WriteColor(key, sh->BrushColor());
  else if (auto* cd = qobject_cast<TColorDialogHolder*>(comp)) WriteColor(key, cd->Color);
  else if (auto* spl = qobject_cast<QSplitter*>(comp)) {
    // Only the first pane's size is kept, and Read works out the second from it. With fewer than
    // two panes nothing is written.
    if (spl->count() >= 2) writeInt(spl->sizes().value(0));
  }
  else if (auto* fl = qobject_cast<TZenloFileList*>(comp)) writeText(fl->FileName());
  else if (auto* f = qobject_cast<TFloatSpinEdit*>(comp)) TIniFile::WriteFloat(section, key, f->Value());
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(comp)) TIniFile::WriteFloat(section, key, d->value());
  else if (auto* sb = qobject_cast<QScrollBar*>(comp)) writeInt(sb->value());
  else if (auto* fd = qobject_cast<TFileDialogHolder*>(comp)) {
    // An empty name is not written, so a name stored earlier survives a session in which the
    // dialog was not used.
    const QString name = Latin1Only(fd->FileName);
    if (!name.isEmpty()) writeText(name);
  }
  else if (auto* fo = qobject_cast<TFontDialogHolder*>(comp)) Write(key, fo->Font, fo->Color);
  else if (auto* fv = qobject_cast<TZenloFolderView*>(comp)) writeText(fv->CurrentFolder());
  else throw EKorvexError(QStringLiteral("Unsupported control: ") + ClassName(comp) + QStringLiteral(", ") + key);
}

void TZenloIniFileEx::Read(QObject* comp) {
  KX_ASSERT(!comp->objectName().isEmpty(),
            QStringLiteral("TZenloIniFileEx-The control has no name! Class: ") + ClassName(comp));
  if (IsForm(comp)) {
    ReadWindow(static_cast<QWidget*>(comp));
    return;
  }
  // Not const, because the fallback below may redirect the read to the window that shows the
  // control.
  QString section = SectionOf(comp);
  const QString key = comp->objectName();
  // Colours, shapes and fonts live in this object's own section; everything else in the form's.
  const bool ownSection = qobject_cast<TColorSwatch*>(comp) || qobject_cast<TColorDialogHolder*>(comp) ||
                          qobject_cast<TFontDialogHolder*>(comp);
  if (ownSection) {
    // With nothing stored, the control keeps the value it already has. The older window sections
    // are not searched for these three types.
    if (!TIniFile::ValueExists(FSection, key)) return;
  } else if (!TIniFile::ValueExists(section, key)) {
    // Earlier versions filed a panel's controls under the window that showed them; a user's
    // choice made then still counts until the form's own section has one.
    const QString earlier = OwnerWindowName(comp);
    // Neither section has the key, so the designer's value or the present one stays.
    if (earlier.isEmpty() || !TIniFile::ValueExists(earlier, key)) return;
    section = earlier;
  }
  // The helpers capture section by reference and are created after the fallback has settled it, so
  // every branch below reads from the section that holds the key.
  auto readInt = [&](int def) { return TIniFile::ReadInteger(section, key, def); };
  auto readBool = [&](bool def) { return TIniFile::ReadBool(section, key, def); };
  auto readText = [&](const QString& def) { return TIniFile::ReadString(section, key, def); };

  if (auto* fv = qobject_cast<TZenloFolderView*>(comp)) {
    const QString folder = readText(QString());
    // A folder that has since been removed is ignored, and the view stays where it is.
    if (QFileInfo(folder).isDir()) fv->SetCurrentFolder(folder);
  }
  else if (const char* stored = StoredProperty(comp)) comp->setProperty(stored, readInt(comp->property(stored).toInt()));
  else if (auto* a = qobject_cast<QAction*>(comp)) a->setChecked(readBool(false));
  else if (auto* t = qobject_cast<TZenloToggleSwitch*>(comp)) t->setChecked(readBool(false));
  else if (auto* c = qobject_cast<QCheckBox*>(comp)) {
    // A stored 2 restores the partial state, 1 checks the box, and every other number, such as 0
    // or 7, clears it.
    const int state = readInt(0);
    if (state == 2) {
      c->setTristate(true);
      c->setCheckState(Qt::PartiallyChecked);
    } else {
      c->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
    }
  }
  else if (auto* r = qobject_cast<QRadioButton*>(comp)) r->setChecked(readBool(false));
  else if (auto* sd = qobject_cast<TZenloSpinEditD*>(comp)) {
    // This branch must stand before the QSpinBox one, or a plain setValue could be chosen instead.
    // The timer is stopped after the value is set, since setting it is what could start the delay.
    sd->SetTypedValue(readInt(sd->value()));
    sd->StopTimer();  // loading is not an edit: no delayed change
  }
  // A stored number outside the range is shown as a typed one: red, and not used.
  else if (auto* z = qobject_cast<TZenloSpinBase*>(comp)) z->SetTypedValue(readInt(z->value()));
  else if (auto* s = qobject_cast<QSpinBox*>(comp)) s->setValue(readInt(s->value()));
  else if (auto* p = qobject_cast<TZenloPathEdit*>(comp)) p->SetPath(readText(ProgramFolder()));
  else if (auto* e = qobject_cast<QLineEdit*>(comp)) e->setText(readText(e->text()));
  else if (auto* tw = qobject_cast<QTabWidget*>(comp)) tw->setCurrentIndex(readInt(tw->currentIndex()));
  else if (auto* sw = qobject_cast<QStackedWidget*>(comp)) sw->setCurrentIndex(readInt(sw->currentIndex()));
  else if (auto* k = qobject_cast<QKeySequenceEdit*>(comp)) k->setKeySequence(HotKeyCodeToKeySequence(readInt(0)));
  else if (auto* cb = qobject_cast<QComboBox*>(comp)) cb->setCurrentIndex(readInt(cb->currentIndex()));
  else if (auto* g = qobject_cast<QButtonGroup*>(comp)) {
    // The index counts buttons in the group's own order. With -1, or a number past the last
    // button, the present choice is left alone.
    const int index = readInt(-1);
    const auto buttons = g->buttons();
    if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
  }
  else if (auto* sl = qobject_cast<QSlider*>(comp)) sl->setValue(readInt(sl->value()));
  else if (auto* spl = qobject_cast<QSplitter*>(comp)) {
    QList<int> sizes = spl->sizes();
    if (sizes.size() >= 2) {
      // Only the first two panes share the space, and their sum stays the same. With sizes 200,
      // 600, 100 a stored 300 gives 300, 500, 100, while a stored 5000 is cut to 800, 0, 100.
      const int total = sizes[0] + sizes[1];
      const int first = qBound(0, readInt(sizes[0]), total);
      sizes[1] = total - first;
      sizes[0] = first;
      spl->setSizes(sizes);
    }
  }
  else if (auto* sh = qobject_cast<TColorSwatch*>(comp)) sh->SetBrushColor(ReadColor(key, clBlack));
  else if (auto* cd = qobject_cast<TColorDialogHolder*>(comp)) cd->Color = ReadColor(key, clBlack);
  else if (auto* f = qobject_cast<TFloatSpinEdit*>(comp)) f->SetValue(TIniFile::ReadFloat(section, key, 0));
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(comp)) d->setValue(TIniFile::ReadFloat(section, key, 0));
  else if (auto* sp = qobject_cast<TZenloSpinEditSplit*>(comp)) sp->SpinEdit()->SetTypedValue(readInt(sp->Value()));
  else if (auto* fl = qobject_cast<TZenloFileList*>(comp)) fl->SetFileName(readText(QString()));
  else if (auto* fd = qobject_cast<TFileDialogHolder*>(comp)) {
    // Only the folder of the stored name comes back, as the place where the dialog opens:
    // "/pictures/a.png" gives "/pictures", provided that folder still exists.
    const QString folder = QFileInfo(readText(QString())).absolutePath();
    if (QFileInfo(folder).isDir()) fd->InitialDir = folder;
  }
  else if (auto* fo = qobject_cast<TFontDialogHolder*>(comp)) Read(key, fo->Font, &fo->Color);
  else if (auto* sb = qobject_cast<QScrollBar*>(comp)) sb->setValue(readInt(sb->value()));
  else throw EKorvexError(QStringLiteral("Unsupported control: ") + ClassName(comp) + QStringLiteral(", ") + key);
}

// A form saved before its values were loaded would overwrite the stored ones with its defaults, so
// nothing is written during start-up. Only EIniFileError is held back; other exceptions, such as
// the one for a control without a name, reach the caller.
void SaveFormState(QWidget* form, bool posOnly) {
  if (StartupInProgress()) {
    // An ended session (a signal, a logout, --quit-after) asks nothing on its way out.
    if (IsDeveloperMachine() && !ForcedExit()) ShowErrorBox(QStringLiteral("Closing application while still initializing!"));
    return;
  }
  // Declared outside the try block so that the handler can name the file. It stays empty if
  // creating the object already failed.
  QString file;
  try {
    TZenloIniFileEx ini(form->objectName());
    file = ini.FileName();
    ini.SaveForm(form, posOnly);
  } catch (const EIniFileError&) {
    qDebug().noquote() << QStringLiteral("Cannot save INI file to disk: ") + file + QLatin1Char('\t');
  }
}

// Unlike saving, loading is allowed during start-up. Errors in single controls are already caught
// in LoadForm, so what arrives here comes from opening the file or from the window's own values.
void LoadFormState(QWidget* form, bool posOnly) {
  QString file;
  try {
    TZenloIniFileEx ini(form->objectName());
    file = ini.FileName();
    ini.LoadForm(form, posOnly);
  } catch (const EIniFileError&) {
    qDebug().noquote() << QStringLiteral("Cannot save INI file to disk: ") + file + QLatin1Char('\t');
  }
}

void SetFormOfPart(QWidget* part, const QString& formName) { part->setProperty(kPartOfForm, formName); }

// The mark is set before the part moves, so the host's walk passes over its controls from the
// start. Adding the part to the layout makes the page its parent and owner, so the form must take
// it back if it is to outlive the page. With a null page the part is only marked and stays where
// it is.
void DockFormPart(QWidget* form, QWidget* part, QWidget* page) {
  SetFormOfPart(part, form->objectName());
  if (!page) return;
  if (!page->layout()) new QVBoxLayout(page);
  page->layout()->addWidget(part);
}
