// Every spin edit of every window keeps the range of its key in the settings table: the arrows
// stop at the table's limits, and a number past them never becomes the control's value.
#include "app/TfrmKorvex.h"
#include "common/ccAppData.h"
#include "modes/ui/TOverlayDialogs.h"
#include "render/ui/TfrmBorderEditor.h"
#include "render/ui/TfrmWallProp.h"
#include "settings/SettingsKeys.h"
#include "settings/ui/ZenloIniFileEx.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {
// The spin edits of the per-monitor dialogs, and the key each one edits.
const QHash<QString, QString> kMonitorKeys = {
    {QStringLiteral("frmHardwSpec/spnDistance"), QStringLiteral("HardwSpecs.Distance")},
    {QStringLiteral("frmBorderEditor/spnTolerance"), QStringLiteral("Border.Tolerance")},
    {QStringLiteral("frmBorderEditor/spnEdgeSmear"), QStringLiteral("Border.EdgeSmear")},
    {QStringLiteral("frmBorderEditor/spnFuzzyness"), QStringLiteral("Border.NeighborDist")},
};
// The wallpaper properties are kept in the playlist, not in the settings file.
constexpr char kPerWallpaper[] = "frmWallProp";

// "form/control" for every spin edit designed in the program's windows.
QSet<QString> DesignedSpinEdits() {
  QSet<QString> out;
  QDirIterator it(SourcePath(QStringLiteral("src")), {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file)) continue;
    const QDomElement top = doc.documentElement().firstChildElement(QStringLiteral("widget"));
    const QDomNodeList widgets = top.elementsByTagName(QStringLiteral("widget"));
    for (int i = 0; i < widgets.size(); ++i) {
      const QDomElement w = widgets.at(i).toElement();
      if (w.attribute(QStringLiteral("class")).contains(QLatin1String("SpinEdit")) && !w.attribute(QStringLiteral("class")).startsWith(QLatin1String("TFloat")))
        out << top.attribute(QStringLiteral("name")) + QLatin1Char('/') + w.attribute(QStringLiteral("name"));
      else if (w.attribute(QStringLiteral("class")) == QLatin1String("QSpinBox"))
        out << top.attribute(QStringLiteral("name")) + QLatin1Char('/') + w.attribute(QStringLiteral("name"));
    }
  }
  return out;
}

// What is wrong with the spin edit against its key; empty when nothing is.
QString RangeProblem(QSpinBox* spin, const TSettingKey& key) {
  if (!key.HasRange()) return QStringLiteral("the table gives no range");
  if (spin->minimum() != key.Min || spin->maximum() != key.Max || spin->singleStep() != key.Step)
    return QStringLiteral("range %1..%2 step %3, the table's %4..%5 step %6")
        .arg(spin->minimum()).arg(spin->maximum()).arg(spin->singleStep()).arg(key.Min).arg(key.Max).arg(key.Step);
  const int designed = spin->value();
  const QSignalBlocker quiet(spin);  // the box alone, not what its window does with a change
  QStringList wrong;
  spin->setValue(key.Max);
  spin->stepBy(1);
  if (spin->value() != key.Max) wrong << QStringLiteral("one up from the maximum gives %1").arg(spin->value());
  spin->setValue(key.Min);
  spin->stepBy(-1);
  if (spin->value() != key.Min) wrong << QStringLiteral("one down from the minimum gives %1").arg(spin->value());
  if (key.Max > key.Min) {
    spin->setValue(key.Min);
    spin->stepBy(1);
    if (spin->value() != qMin(key.Max, key.Min + key.Step)) wrong << QStringLiteral("one up from the minimum gives %1").arg(spin->value());
  }
  // Typed past the maximum: shown, perhaps, but never the value — unless the field cannot
  // even hold so many digits (the countdown's three-character fields).
  spin->setValue(designed);
  const QString past = QString::number(qint64(key.Max) + 1);
  auto* edit = spin->findChild<QLineEdit*>();
  if (edit && edit->maxLength() >= past.size()) {
    edit->setText(past);
    if (spin->value() != designed) wrong << QStringLiteral("typing %1 makes the value %2").arg(past).arg(spin->value());
  }
  spin->setValue(designed);
  return wrong.join(QStringLiteral("; "));
}
}  // namespace

TEST(EverySpinEdit, HasTheRangeOfItsKeyInTheSettingsTable) {
  TTestDir dir;
  const TScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(dir.Path(QStringLiteral("config"))));
  const TScopedEnv data("XDG_DATA_HOME", QFile::encodeName(dir.Path(QStringLiteral("data"))));
  const TScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(dir.Path(QStringLiteral("cache"))));
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  QDir().mkpath(ConfigFolder());
  // Not a first run, and nothing to change at start.
  ASSERT_TRUE(WriteWholeFile(IniFilePath(), "[Korvex Wallpaper Changer]\r\nLast_Language=English\r\n[frmSettings]\r\nradDontChange=1\r\n"));
  {
    // The main window with the windows and panels it makes at start, and the dialogs made
    // when asked for.
    TfrmKorvex main(nullptr, QString());
    ASSERT_TRUE(QTest::qWaitFor([&main] { return main.StartupDone(); }, 60000));
    RWallpaper global;
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new TfrmHardwSpec);
    dialogs.emplace_back(new TfrmBorderEditor);
    dialogs.emplace_back(new TfrmWallProp(&global, nullptr));

    QSet<QString> met;
    QStringList problems;
    for (QWidget* form : QApplication::allWidgets()) {
      if (!TZenloIniFileEx::IsForm(form)) continue;
      for (QObject* o : TZenloIniFileEx::OwnedComponents(form)) {
        auto* spin = qobject_cast<QSpinBox*>(o);
        if (!spin) continue;
        const QString name = form->objectName() + QLatin1Char('/') + spin->objectName();
        met << name;
        if (form->objectName() == QLatin1String(kPerWallpaper)) continue;
        const TSettingKey* key = kMonitorKeys.contains(name) ? FindSettingKey(QStringLiteral("@Monitor"), kMonitorKeys[name])
                                                             : FindSettingKey(form->objectName(), spin->objectName());
        if (!key) problems << name + QStringLiteral(": no key in the table");
        else if (const QString why = RangeProblem(spin, *key); !why.isEmpty()) problems << name + QStringLiteral(": ") + why;
      }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // No window was left out.
    const QSet<QString> designed = DesignedSpinEdits();
    ASSERT_FALSE(designed.isEmpty()) << "no window design found";
    QStringList unmet = (designed - met).values();
    unmet.sort();
    EXPECT_TRUE(unmet.isEmpty()) << "not walked: " << unmet.join(QStringLiteral(", ")).toStdString();
    dialogs.clear();
    main.CleanUp();
  }
}
