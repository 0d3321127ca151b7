// Saving and loading a window of 200 controls: our settings store against QSettings in INI
// format writing and reading the same keys and values. One value changes every round, so
// both really write the file.

#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "settings/ui/ZenloIniFileEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {
// A form with 70 + 70 + 60 = 200 controls. Each control is a child of `form`, which deletes it;
// the lists only hold pointers for the QSettings loops. The object names serve as keys there, so
// they have to be distinct.
struct TBigForm {
  QWidget form;
  QList<QCheckBox*> checks;
  QList<QSpinBox*> spins;
  QList<QLineEdit*> edits;
  TBigForm() {
    form.setObjectName(QStringLiteral("frmBig"));
    for (int i = 0; i < 70; ++i) {
      auto* c = new QCheckBox(&form);
      c->setObjectName(QStringLiteral("chkOption%1").arg(i));
      c->setChecked(i % 2);
      checks << c;
    }
    for (int i = 0; i < 70; ++i) {
      auto* s = new QSpinBox(&form);
      s->setObjectName(QStringLiteral("spnValue%1").arg(i));
      // The range comes before the value: a spin box starts with a maximum of 99 and would clamp
      // larger values, such as 69 * 37 = 2553 for the last one.
      s->setRange(0, 100000);
      s->setValue(i * 37);
      spins << s;
    }
    for (int i = 0; i < 60; ++i) {
      auto* e = new QLineEdit(&form);
      e->setObjectName(QStringLiteral("edtText%1").arg(i));
      e->setText(QStringLiteral("/home/user/Pictures/folder %1").arg(i));
      edits << e;
    }
  }
};

void BM_OurStore(benchmark::State& state) {
  TBigForm big;
  int round = 0;
  for (auto _ : state) {
    big.spins[0]->setValue(++round);  // something changed: the file must really be written
    // Saving and loading the same form in one round makes the figure cover both directions, as in
    // BM_QSettingsIni.
    SaveFormState(&big.form);
    LoadFormState(&big.form);
  }
}

void BM_QSettingsIni(benchmark::State& state) {
  TBigForm big;
  const QString file = IniFilePath();
  int round = 0;
  for (auto _ : state) {
    big.spins[0]->setValue(++round);
    {
      // The inner block ends the writer's life before `in` opens the same file.
      QSettings out(file, QSettings::IniFormat);
      out.beginGroup(big.form.objectName());
      out.setValue(QStringLiteral("Top"), big.form.y());
      out.setValue(QStringLiteral("Left"), big.form.x());
      out.setValue(QStringLiteral("Width"), big.form.width());
      out.setValue(QStringLiteral("Height"), big.form.height());
      // Check boxes are stored as 1 or 0 and read back with != 0, so a missing key would leave the
      // box unchecked.
      for (auto* c : big.checks) out.setValue(c->objectName(), c->isChecked() ? 1 : 0);
      for (auto* s : big.spins) out.setValue(s->objectName(), s->value());
      for (auto* e : big.edits) out.setValue(e->objectName(), e->text());
      out.endGroup();
      // Writes the pending changes now, within the timed round, instead of leaving them to the
      // destructor or the event loop.
      out.sync();
    }
    QSettings in(file, QSettings::IniFormat);
    // Must be the group used for writing, or none of the keys would be found.
    in.beginGroup(big.form.objectName());
    big.form.move(in.value(QStringLiteral("Left")).toInt(), in.value(QStringLiteral("Top")).toInt());
    for (auto* c : big.checks) c->setChecked(in.value(c->objectName()).toInt() != 0);
    for (auto* s : big.spins) s->setValue(in.value(s->objectName()).toInt());
    for (auto* e : big.edits) e->setText(in.value(e->objectName()).toString());
  }
}
}  // namespace

BENCHMARK(BM_OurStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSettingsIni)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  // Set before anything asks for the configuration folder, so that the settings land in the
  // temporary one and not among the user's own.
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  // Has to exist before a benchmark builds its TBigForm, since widgets need a QApplication.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
